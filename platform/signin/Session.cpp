#include "signin/Session.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Velmo::SignIn {
namespace {

constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
constexpr mode_t kOwnerOnlyFolder = S_IRWXU;

nlohmann::json ToJson(const Session& session) {
    return {{"accessToken", session.accessToken},
            {"refreshToken", session.refreshToken},
            {"expiry", session.expiry},
            {"userId", session.userId},
            {"email", session.email},
            {"firstName", session.firstName},
            {"lastName", session.lastName},
            {"userName", session.userName},
            {"pictureUrl", session.pictureUrl}};
}

bool WriteAll(int file, const std::string& text) {
    for (size_t written = 0; written < text.size();) {
        const ssize_t size = write(file, text.data() + written, text.size() - written);
        if (size <= 0)
            return false;
        written += size;
    }
    return true;
}

} // namespace

SessionStore::SessionStore(std::string folder) : folder(std::move(folder)) {}

std::string SessionStore::GetPath(const std::string& environment) const {
    return folder + "/" + environment + ".json";
}

std::optional<Session> SessionStore::Load(const std::string& environment) const {
    std::ifstream file(GetPath(environment));
    if (!file)
        return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    Session session;
    const auto text = [&json](const char* key) { return json.value(key, std::string()); };
    try {
        session = {text("accessToken"), text("refreshToken"), json.value("expiry", std::int64_t(0)),
                   text("userId"),      text("email"),        text("firstName"),
                   text("lastName"),    text("userName"),     text("pictureUrl")};
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    if (session.accessToken.empty() && session.refreshToken.empty())
        return std::nullopt;
    return session;
}

bool SessionStore::Save(const std::string& environment, const Session& session) const {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    chmod(folder.c_str(), kOwnerOnlyFolder);
    const std::string path = GetPath(environment);
    const std::string temporary = path + ".new";
    const int file = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kOwnerOnly);
    if (file < 0)
        return false;
    // The file may have existed with wider rights.
    bool written = fchmod(file, kOwnerOnly) == 0 && WriteAll(file, ToJson(session).dump()) && fsync(file) == 0;
    written = close(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void SessionStore::Remove(const std::string& environment) const {
    std::remove(GetPath(environment).c_str());
}

} // namespace Velmo::SignIn
