#include "core/undo/UndoRecorder.h"

#include "core/app/CoreAreas.h"
#include "core/commands/Commands.h"
#include "core/document/Document.h"
#include "core/undo/Session.h"
#include "gryph/scripting/ScriptInstance.h"

#include <QtGlobal>
#include <ranges>

namespace Velmo::UndoManagement {
namespace {

using Gryph::ChangeKind;
using Batch = std::vector<Gryph::ModelChangeData>;

std::optional<Gryph::ModelObserver> observer;

const Gryph::Delta* FindDelta(const Gryph::History& history, Gryph::DeltaID id) {
    const auto found = std::ranges::lower_bound(history.Deltas(), id, {}, &Gryph::Delta::id);
    return found != history.Deltas().end() && found->id == id ? &*found : nullptr;
}

bool ChangesGroups(const Gryph::History& history, const Gryph::Delta* delta) {
    if (!delta)
        return false;
    const auto isGroup = [](const Gryph::RecordPtr& record) {
        return record && record->type == Gryph::nObjectType::Group;
    };
    // An object keeps its type, so only the objects that came or went need their other side.
    bool groups = false;
    Gryph::ObjectIDs cameOrWent;
    delta->changes.ForEach([&](Gryph::ObjectID object, const Gryph::RecordPtr& side) {
        groups = groups || isGroup(side);
        if (!side)
            cameOrWent.push_back(object);
    });
    return groups || std::ranges::any_of(history.OtherSides(*delta, cameOrWent), isGroup);
}

/// Whether the change may have made, changed or deleted a group. Such a group is among what it touched, and the
/// elements that it only moved are none, so a move of many elements needs no look at the records of its delta.
bool MayChangeGroups(const Gryph::History& history, const Gryph::ModelChangeData& change) {
    // A motion's elements are ascending, each once, and among those touched: as many as were touched are all of them.
    if (change.motions.size() == 1 && change.motions.front().elements.size() == change.touched.size())
        return false;
    Gryph::ObjectIDs moved;
    for (const Gryph::Motion& motion : change.motions)
        moved.insert(moved.end(), motion.elements.begin(), motion.elements.end());
    if (!std::ranges::is_sorted(moved))
        std::ranges::sort(moved);
    auto next = moved.begin();
    for (const Gryph::ObjectID object : change.touched) {
        next = std::lower_bound(next, moved.end(), object);
        if (next != moved.end() && *next == object)
            continue;
        if (const Gryph::nObjectType type = history.TypeOf(object);
            type == Gryph::nObjectType::Group || type == Gryph::nObjectType::Unspecified)
            return true;
    }
    return false;
}

State MakeState(const Batch& batch) {
    State state;
    for (const auto& change : batch)
        if (change.kind == ChangeKind::NewDelta && Document::IsDocumentHistory(change.history)) {
            state.deltas[change.history] = change.lastDelta;
            const Gryph::History& history = Gryph::CurrentModel().Get(change.history);
            state.changesGroups |=
                MayChangeGroups(history, change) && ChangesGroups(history, FindDelta(history, change.lastDelta));
        }
    return state;
}

/// A new edit ends every way forward. Answers the histories that lost states.
std::set<HistoryID> ForgetUndoneStates() {
    StateTable& table = GetSession().table;
    std::set<HistoryID> histories;
    while (!table.Undone().empty()) {
        const StateID id = *table.Undone().begin();
        for (const auto& [history, delta] : table.Find(id)->deltas)
            histories.insert(history);
        table.Remove(id);
    }
    return histories;
}

/// The state that an edit should join rather than make its own, if any.
StateID FindStateToJoin(const std::optional<StateLabel>& label) {
    Session& session = GetSession();
    const StateID last = session.table.LastDone(kAllHistories);
    if (last == kNoState)
        return kNoState;
    const bool joins = label ? label->mergeWithPrevious && session.table.Find(last)->Words().name == label->name
                             : session.suspensions > 0 && session.suspendedState == last;
    return joins ? last : kNoState;
}

void Record(State state) {
    Session& session = GetSession();
    const auto label = std::exchange(session.label, std::nullopt);
    StateWords words{.user = session.user, .time = std::time(nullptr)};
    if (label) {
        words.name = label->name;
        words.description = label->description;
    } else {
        // An edit of a script, a plug-in or another process is named after the call that made it.
        words.name = Gryph::ScriptInstance::GetOutermostCallName();
    }
    state.SetWords(std::move(words));
    const std::set<HistoryID> cleared = ForgetUndoneStates();
    const StateID joined = FindStateToJoin(label);
    const StateID id = joined == kNoState ? session.table.Add(state) : joined;
    if (joined != kNoState)
        session.table.Extend(joined, state);
    if (!label)
        session.suspendedState = id;

    for (const HistoryID history : cleared) {
        if (!state.deltas.contains(history))
            Gryph::CurrentModel().DiscardRedo(history);
        kUndoManagerDeleteAllRedo.Broadcast(history);
    }
    if (joined == kNoState)
        kUndoManagerStateAdded.Broadcast(id);
    else
        for (const auto& [history, delta] : state.deltas)
            kUndoManagerUpdate.Broadcast(history);
}

/// Follows a history that somebody else has rolled, rewritten or deleted.
void Resynchronize(HistoryID id) {
    StateTable& table = GetSession().table;
    const Gryph::History* history = Gryph::CurrentModel().Find(id);
    // From the newest, so that forgetting many takes each from the end of its history's list.
    const StateIDs states = table.InHistory(id);
    for (const StateID state : std::views::reverse(states)) {
        const Gryph::DeltaID delta = table.Find(state)->deltas.at(id);
        if (history && FindDelta(*history, delta))
            table.SetDone(state, delta <= history->ActiveDelta());
        else
            table.RemoveFromHistory(state, id);
    }
    kUndoManagerUpdate.Broadcast(id);
}

void OnModelChanged(const Batch& batch) {
    Session& session = GetSession();
    if (batch.front().kind == ChangeKind::ModelReplaced)
        session.table = {};
    if (Document::IsLoading())
        return;

    if (State state = MakeState(batch); !state.deltas.empty())
        Record(std::move(state));
    for (const auto& change : batch) {
        const bool rolled = change.kind == ChangeKind::Undo || change.kind == ChangeKind::Redo;
        const bool deleted = change.kind == ChangeKind::HistoryDeleted;
        if ((rolled && !session.rolling) || deleted || change.kind == ChangeKind::HistoryRewritten)
            Resynchronize(change.history);
        if (deleted)
            for (const auto& function : std::vector(session.deletionFunctions))
                function(change.history);
    }
    if (!session.rolling)
        UpdateAvailability();
}

void Start() {
    GetSession().user = qEnvironmentVariable("USER").toStdString();
    observer.emplace(OnModelChanged);
    // A roll that fails tells the user why itself; a false answer alone means there was nothing to roll.
    Commands::Register(kEditUndo, [] { Undo(); });
    Commands::Register(kEditRedo, [] { Redo(); });
}

void Stop() {
    observer.reset();
    GetSession() = {};
}

void AnnounceAvailability() {
    kUndoRedoAvailabilityChanged.Broadcast(GetSession().announcedAvailability = {CanUndo(), CanRedo()});
}

/// Reads one saved state. Its deltas must exist, come after those in `reached`, and be all done or all undone.
std::pair<State, bool> ReadState(const json& saved, const Gryph::Model& model, State& reached) {
    State state;
    StateWords words;
    saved.at("name").get_to(words.name);
    saved.at("description").get_to(words.description);
    saved.at("user").get_to(words.user);
    saved.at("time").get_to(words.time);
    state.SetWords(std::move(words));
    // Saved as a list of pairs, as a map of number keys is.
    const auto deltas = saved.at("deltas").get<std::map<HistoryID, Gryph::DeltaID>>();
    for (const auto& [history, delta] : deltas)
        state.deltas[history] = delta;
    saved.at("changesGroups").get_to(state.changesGroups);

    std::set<bool> done;
    for (const auto& [id, delta] : state.deltas) {
        const Gryph::History& history = model.Get(id);
        Gryph::Require(FindDelta(history, delta) && delta > reached.deltas[id], "An undo step is out of place.");
        done.insert(delta <= history.ActiveDelta());
    }
    Gryph::Require(done.size() == 1, "An undo step is incomplete.");
    reached.Absorb(state);
    return {state, *done.begin()};
}

} // namespace

Session& GetSession() {
    static Session session;
    return session;
}

void UpdateAvailability() {
    if (GetSession().announcedAvailability != std::pair(CanUndo(), CanRedo()))
        AnnounceAvailability();
}

json SaveStates() {
    json states = json::array();
    GetSession().table.ForEach([&](StateID, const State& state) {
        std::map<HistoryID, Gryph::DeltaID> deltas;
        for (const auto& [history, delta] : state.deltas)
            deltas.emplace(history, delta);
        states.push_back({{"name", state.Words().name},
                          {"description", state.Words().description},
                          {"user", state.Words().user},
                          {"time", state.Words().time},
                          {"deltas", deltas},
                          {"changesGroups", state.changesGroups}});
    });
    return states;
}

std::function<void()> LoadStates(const json& entry, const Gryph::Model& model) {
    StateTable table;
    State reached;
    for (const json& saved : entry) {
        auto [state, isDone] = ReadState(saved, model, reached);
        table.Add(std::move(state), isDone);
    }
    return [table] { GetSession().table = table; };
}

void FinishLoading() {
    if (GetSession().table.Empty())
        Gryph::CurrentModel().ClearDeltas();
}

} // namespace Velmo::UndoManagement

Velmo::Area Velmo::UndoArea() {
    using namespace UndoManagement;
    return {.name = "undo", .initialize = Start, .terminate = Stop, .loaded = AnnounceAvailability};
}
