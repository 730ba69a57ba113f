/*
 * Keeps the status, project id and two tokens of the energy analysis in one record behind one
 * mutex. Each accessor holds the lock for its own call only, so two calls in a row are not one
 * atomic step. The area at the end ties the record to the document: it saves the id and tokens but
 * not the status, and loads by parsing first and applying later.
 */
#include "core/energy/EnergyAnalysis.h"

#include "core/app/Area.h"
#include "gryph/Result.h"

#include <QUuid>

#include <mutex>

namespace Velmo::Analysis::CLM {
namespace {

// The member defaults are the state after a reset, so a new field needs a default that means there
// is no project.
struct State {
    int status = Idle;
    std::int64_t projectId = -1;
    std::string clientToken;
    std::string dashboardToken;
};

std::mutex mutex;
State state;

std::string NewToken() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// The pointer to member lets both tokens share this code. Renewal and copy happen under one lock,
// so a caller gets the very token it asked for, even when another thread renews at the same time.
std::string GetToken(std::string State::*token, bool renew) {
    const std::lock_guard lock(mutex);
    if (renew)
        state.*token = NewToken();
    return state.*token;
}

} // namespace

int GetAnalysisStatus() {
    const std::lock_guard lock(mutex);
    return state.status;
}

void SetAnalysisStatus(int status) {
    const std::lock_guard lock(mutex);
    state.status = status;
}

std::int64_t GetProjectId() {
    const std::lock_guard lock(mutex);
    return state.projectId;
}

void SetProjectId(std::int64_t id) {
    const std::lock_guard lock(mutex);
    state.projectId = id;
}

std::string GetClientToken(bool renew) {
    return GetToken(&State::clientToken, renew);
}

std::string GetDashboardToken(bool renew) {
    return GetToken(&State::dashboardToken, renew);
}

void ResetDashboardData() {
    const std::lock_guard lock(mutex);
    state = {};
}

} // namespace Velmo::Analysis::CLM

namespace Velmo::Analysis::CLM {

Area GetArea() {
    return {
        .name = "energy",
        .reset = ResetDashboardData,
        .save = []() -> json {
            const std::lock_guard lock(mutex);
            // Null stands for no project. An id of 0 is a project and is saved.
            if (state.projectId < 0)
                return nullptr;
            return {{"projectId", state.projectId},
                    {"clientToken", state.clientToken},
                    {"dashboardToken", state.dashboardToken}};
        },
        .load = [](const json& entry) -> std::function<void()> {
            // Filled without the lock, as it is local. Its status stays Idle, so applying the
            // entry also ends a Running or Complete status.
            State loaded;
            loaded.projectId = entry.at("projectId").get<std::int64_t>();
            loaded.clientToken = entry.at("clientToken").get<std::string>();
            loaded.dashboardToken = entry.at("dashboardToken").get<std::string>();
            if (loaded.projectId < 0)
                throw Gryph::Error("The energy project id is negative.");
            return [loaded] {
                const std::lock_guard lock(mutex);
                state = loaded;
            };
        },
    };
}

} // namespace Velmo::Analysis::CLM
