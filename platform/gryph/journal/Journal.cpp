/*
 * Records calls as statements of a script function, `runtest()`, that can replay them. Enabling
 * writes the function's head and disabling writes its end, a check against the model of that
 * moment. In between, `Journal::Enter` and `Leave` count the open calls of the journaling thread,
 * so that callers can tell an outermost call from a nested one. While a `JournalGroup` is open,
 * lines wait in `held`, and are written or thrown away with the group. One mutex guards the shared
 * state; depth, suspensions and held lines belong to each thread.
 */
#include "gryph/journal/Journal.h"
#include "gryph/journal/JournalGroup.h"

#include "gryph/Measures.h"
#include "gryph/ObjectData.h"
#include "gryph/Objects.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cmath>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Gryph {
namespace {

constexpr char kIndent[] = "    ";

struct JournalState {
    std::mutex mutex;
    // Atomic so that it can be tested without the mutex; code that goes on to write tests it again
    // under the lock.
    std::atomic<bool> on = false;
    // The thread that enabled the journal; `Enter` turns down calls from others.
    std::thread::id thread;
    HistoryID history = INVALID_ID;
    std::string path;
    std::ofstream file;
    std::bitset<kJournalTypeCount> types = 1; // "Gryph"
};

JournalState& State() {
    static JournalState state;
    return state;
}

/// Journaled calls open on this thread. Calls of types that are off do not count.
thread_local int depth = 0;
/// Suspensions of each type on this thread.
thread_local std::array<int, kJournalTypeCount> suspended{};
/// The lines held back by the open groups of this thread, and how many groups are open.
thread_local std::vector<std::string> held;
thread_local int groups = 0;

// The caller holds the mutex. Flushing each time hands the lines over to the system, so they
// survive if the program ends abruptly.
void Write(JournalState& state, const std::string& text) {
    state.file << text;
    state.file.flush();
}

/// Object types whose ids the check compares.
constexpr nObjectType kCheckedTypes[] = {nObjectType::Body, nObjectType::Face, nObjectType::Edge, nObjectType::Vertex};

/// The end of `runtest()`: the history must have the same objects and sizes as now.
std::string DescribeCheck(HistoryID history) {
    // If a query fails, the check becomes a plain `return true`.
    const std::string id = std::to_string(history);
    std::string check = std::string(kIndent) + "// The model as it was when the journal stopped.\n";
    std::string condition;
    for (const nObjectType type : kCheckedTypes) {
        ObjectIDs objects;
        if (!APIGetAllObjectsByTypeReadOnly(history, type, objects))
            return std::string(kIndent) + "return true;\n";
        // Compares the lists as text, so ids and their order must match exactly: objects 3 and 5
        // give `== "[3,5]"`.
        condition += " &&\n" + std::string(kIndent) + kIndent + "JSON.stringify(Gryph.APIGetAllObjectsByTypeReadOnly(" +
                     id + ", " + std::to_string(static_cast<int>(type)) + ")) == \"" + json(objects).dump() + "\"";
    }
    Measurement measure;
    if (!APIMeasureReadOnly(history, INVALID_ID, measure))
        return std::string(kIndent) + "return true;\n";
    check += std::string(kIndent) + "var measure = Gryph.APIMeasureReadOnly(" + id + ", Gryph.INVALID_ID);\n";
    // The tolerance is relative above 1 and absolute below: 2000 may be off by 2e-6, and 0.5 by
    // 1e-9.
    check += std::string(kIndent) +
             "var near = function(value, expected) { return Math.abs(value - expected) <= 1e-9 * Math.max(1, "
             "Math.abs(expected)); };\n";
    check += std::string(kIndent) + "return near(measure.volume, " + json(measure.volume).dump() +
             ") && near(measure.area, " + json(measure.area).dump() + ") && near(measure.length, " +
             json(measure.length).dump() + ")" + condition + ";\n";
    return check;
}

} // namespace

Result APIEnableJournaling(HistoryID history, const std::string& path) {
    JournalState& state = State();
    const std::lock_guard lock(state.mutex);
    if (state.on)
        return Result::Bad("A journal is being written already, to " + state.path + ".");
    // Opened as a local first, so a failure leaves the state untouched.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return Result::Bad("The journal cannot be written to " + path + ".");
    state.file = std::move(file);
    state.path = path;
    state.history = history;
    state.thread = std::this_thread::get_id();

    ObjectIDs objects;
    // Runs while `on` is still false, so that `Enter` returns before it tries to lock the mutex
    // held here. A failed query counts as not empty.
    const bool empty = APIGetAllNonOwnedReadOnly(history, objects) && objects.empty();
    Write(state, "// A journal of Velmo. Run it as a test: it makes the same calls again and checks the model.\n");
    if (!empty)
        Write(state, "// It was started on a model that was not empty, so it replays only onto that model.\n");
    Write(state, "function runtest() {\n");
    state.on = true;
    return {};
}

Result APIDisableJournaling(std::string* path) {
    JournalState& state = State();
    const std::lock_guard lock(state.mutex);
    if (!state.on)
        return Result::Bad("No journal is being written.");
    // It also keeps `Enter` from locking the mutex that is already held.
    state.on = false; // The check's own queries are not journaled.
    Write(state, DescribeCheck(state.history) + "}\n");
    // Must be read before closing; it covers every write since the file was opened.
    const bool written = state.file.good();
    state.file.close();
    if (path)
        *path = state.path;
    if (!written)
        return Result::Bad("The journal could not be written completely to " + state.path + ".");
    return {};
}

Result APIIsJournalingReadOnly(bool& on) {
    on = State().on;
    return {};
}

Result APIEnableJournalingTypes(const std::vector<std::string>& types, bool add) {
    // Collected before the state is touched, so one unknown name changes nothing. An empty list
    // without `add` turns all types off.
    std::bitset<kJournalTypeCount> chosen;
    for (const std::string& name : types) {
        const std::optional<JournalType> type = FindJournalType(name);
        if (!type)
            return Result::Bad("There is no journaling type " + name + ".");
        chosen.set(static_cast<std::size_t>(*type));
    }
    JournalState& state = State();
    const std::lock_guard lock(state.mutex);
    state.types = add ? state.types | chosen : chosen;
    return {};
}

Result APIGetJournalingTypesReadOnly(std::vector<std::string>& types) {
    JournalState& state = State();
    const std::lock_guard lock(state.mutex);
    types.clear();
    for (int type = 0; type < kJournalTypeCount; ++type)
        if (state.types.test(type))
            types.push_back(GetJournalTypeNames()[type]);
    return {};
}

// Takes the text as it is: indentation and line ends are up to the caller.
Result WriteToJournal(const std::string& text) {
    JournalState& state = State();
    const std::lock_guard lock(state.mutex);
    if (!state.on)
        return Result::Bad("No journal is being written.");
    if (groups > 0)
        held.push_back(text);
    else
        Write(state, text);
    return {};
}

JournalGroup::JournalGroup() {
    JournalState& state = State();
    // Within a journaled call the group stays inactive, and its other methods then do nothing.
    if (depth > 0 || !state.on.load(std::memory_order_relaxed))
        return;
    const std::lock_guard lock(state.mutex);
    if (!state.on || state.thread != std::this_thread::get_id())
        return;
    active = true;
    outermost = groups++ == 0;
    // Nested groups share `held`; this marks where the group's own lines begin.
    start = held.size();
}

JournalGroup::~JournalGroup() {
    if (!active)
        return;
    --groups;
    // Drops only what came after `start`: if the outer group held 2 lines and this one added 3, 2
    // remain. A kept inner group leaves its lines to the outer one.
    if (!kept && held.size() > start)
        held.resize(start);
}

void JournalGroup::Keep(const std::string& opening, const std::string& closing) {
    if (!active || kept)
        return;
    kept = true;
    if (!outermost)
        return;
    // The outermost group is done with: what follows is written as it comes.
    active = false;
    // Done here because the destructor skips a group that is no longer active; counting down twice
    // would upset later groups.
    --groups;
    const std::vector<std::string> lines = std::exchange(held, {});
    JournalState& state = State();
    const std::lock_guard lock(state.mutex);
    if (!state.on)
        return;
    // A single line needs no opening and closing around it.
    const bool several = lines.size() > 1;
    if (several)
        Write(state, kIndent + opening + "\n");
    for (const std::string& line : lines)
        Write(state, line);
    if (several)
        Write(state, kIndent + closing + "\n");
}

// A count rather than a flag, so suspensions can nest. It belongs to the thread, so the object
// must be destroyed on the thread that made it.
GryphJournalingSuspend::GryphJournalingSuspend(JournalType type) : type(type) {
    ++suspended[static_cast<std::size_t>(type)];
}

GryphJournalingSuspend::~GryphJournalingSuspend() {
    --suspended[static_cast<std::size_t>(type)];
}

namespace Journal {

// Each true must be matched by one `Leave`. False leaves the depth alone, so a call inside one of
// a type that is off can still be outermost.
bool Enter(JournalType type) {
    JournalState& state = State();
    if (!state.on.load(std::memory_order_relaxed) || suspended[static_cast<std::size_t>(type)] > 0)
        return false;
    const std::lock_guard lock(state.mutex);
    if (!state.on || state.thread != std::this_thread::get_id() || !state.types.test(static_cast<std::size_t>(type)))
        return false;
    ++depth;
    return true;
}

void Leave() {
    --depth;
}

// Meaningful only between a successful `Enter` and its `Leave`.
bool IsOutermost() {
    return depth == 1;
}

bool WouldWrite(JournalType type) {
    if (depth > 0 || !Enter(type))
        return false;
    // Undoes the count, as this was only a question.
    Leave();
    return true;
}

void WriteCall(const std::string& name, const json& inputs) {
    std::string arguments;
    // Invalid UTF-8 is replaced rather than thrown on. `F` with inputs 1 and "a" becomes `F(1,
    // "a");`.
    for (const json& input : inputs)
        arguments += (arguments.empty() ? "" : ", ") + input.dump(-1, ' ', false, json::error_handler_t::replace);
    WriteLine(name + "(" + arguments + ");");
}

void WriteLine(const std::string& statement) {
    JournalState& state = State();
    const std::lock_guard lock(state.mutex);
    // The journal may have been stopped since `Enter`; the line is then dropped silently.
    if (!state.on)
        return;
    if (groups > 0 && state.thread == std::this_thread::get_id())
        held.push_back(kIndent + statement + "\n");
    else
        Write(state, kIndent + statement + "\n");
}

} // namespace Journal
} // namespace Gryph
