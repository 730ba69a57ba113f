/*
 * Keeps undo states in the order they were made and works out which must be rolled together. Add()
 * derives a state's id from its place in the row and enters it under each history in byHistory;
 * extending and removing states keep that index in step with their deltas. An empty delta list
 * marks a gap, so a live state must have at least one. Plans rest on State::Overlaps(): a state is
 * pulled in only when it shares a history, or a change of groups, with those already planned.
 */
#include "core/undo/StateTable.h"

#include "gryph/Result.h"

#include <algorithm>

namespace Velmo::UndoManagement {

// A missing history is appended and then rotated into its sorted place, since Find() is a binary
// search. With entries for 2 and 9, asking for 5 leaves 2, 5, 9. Use the reference before the list
// changes again.
Gryph::DeltaID& StateDeltas::operator[](HistoryID history) {
    const std::size_t at = std::size_t(Find(history) - begin());
    if (at == entries.size() || entries[at].first != history) {
        entries.push_back({history, Gryph::kStartDelta});
        std::rotate(entries.begin() + at, entries.end() - 1, entries.end());
    }
    return entries[at].second;
}

Gryph::DeltaID StateDeltas::at(HistoryID history) const {
    if (!contains(history))
        throw std::out_of_range("The state has not changed that history.");
    return Find(history)->second;
}

void StateDeltas::erase(HistoryID history) {
    if (!contains(history))
        return;
    const auto at = entries.begin() + (Find(history) - begin());
    std::move(at + 1, entries.end(), at);
    entries.resize(entries.size() - 1);
    entries.shrink_to_fit();
}

bool State::Overlaps(const State& other) const {
    return (changesGroups && other.changesGroups) ||
           std::ranges::any_of(deltas, [&](const auto& delta) { return other.deltas.contains(delta.first); });
}

void State::Absorb(const State& later) {
    for (const auto& [history, delta] : later.deltas) {
        // A history new to this state begins at kStartDelta, and then the larger delta wins: 8 and
        // 5 give 8 whichever side is absorbed. Merge() relies on this when it adds earlier states
        // to the last one.
        Gryph::DeltaID& mine = deltas[history];
        mine = std::max(mine, delta);
    }
    changesGroups |= later.changesGroups;
    if (Words().name.empty() && !later.Words().name.empty())
        SetName(later.Words().name);
}

const StateWords& State::Words() const {
    static const StateWords none;
    return words ? words->words : none;
}

void State::SetWords(StateWords said) {
    // Other states may share the old words, so they are replaced and not edited; a rename reaches
    // this state alone.
    words = new SharedWords(std::move(said));
}

void State::SetName(std::string name) {
    StateWords renamed = Words();
    renamed.name = std::move(name);
    SetWords(std::move(renamed));
}

// The words, the one delta in place with its count and room, and the flag.
static_assert(sizeof(State) <= 5 * sizeof(void*));

StateID StateTable::Add(State state, bool isDone) {
    Gryph::Require(!state.deltas.empty(), "A state without edits cannot be added.");
    // Gaps count as slots: with firstId 4 and three slots, the new id is 7.
    const StateID id = firstId + row.size();
    if (state.words && lastWords && state.words->words == lastWords->words)
        state.words = lastWords;
    else
        lastWords = state.words;
    for (const auto& [history, delta] : state.deltas)
        byHistory[history].insert(id);
    row.push_back(std::move(state));
    ++count;
    SetDone(id, isDone);
    return id;
}

void StateTable::Extend(StateID id, const State& later) {
    Get(id).Absorb(later);
    for (const auto& [history, delta] : later.deltas)
        byHistory[history].insert(id);
}

void StateTable::Remove(StateID id) {
    for (const auto& [history, delta] : Get(id).deltas)
        byHistory[history].erase(id);
    Vacate(id);
}

void StateTable::RemoveFromHistory(StateID id, HistoryID history) {
    State& state = Get(id);
    byHistory[history].erase(id);
    state.deltas.erase(history);
    if (state.deltas.empty())
        Vacate(id);
}

void StateTable::Vacate(StateID id) {
    // An empty State turns the slot into a gap. The slot itself must stay, because the ids of
    // later states follow from their positions.
    row[id - firstId] = {};
    undone.erase(id);
    // With the last state gone the whole row is dropped, and firstId moves past it so that no id
    // is used twice: firstId 1 and five slots make the next id 6.
    if (--count == 0) {
        firstId += row.size();
        row.clear();
        lastWords = nullptr;
    }
    while (!row.empty() && row.front().deltas.empty()) {
        row.pop_front();
        ++firstId;
    }
}

bool StateTable::Merge(const std::set<StateID>& ids) {
    // The first id is read only inside the check, after the test for an empty set.
    const auto isLikeFirst = [&](StateID id) { return Find(id) && IsDone(id) == IsDone(*ids.begin()); };
    if (ids.empty() || !std::ranges::all_of(ids, isLikeFirst))
        return false;

    // The merged state takes the place of the last, so the others must be free to move up to it.
    const StateID last = *ids.rbegin();
    State earlier;
    // Nothing is changed until this walk has succeeded. When merging 1 and 3, both in history A,
    // an unlisted 2 that also touches A makes it fail, while a 2 that touches only B may stay
    // where it is.
    for (StateID id = *ids.begin(); id != last; ++id) {
        const State* state = Find(id);
        if (!state)
            continue;
        if (ids.contains(id))
            earlier.Absorb(*state);
        else if (state->Overlaps(earlier))
            return false;
    }
    // The last state keeps its own name, and takes one from the earlier states only if it has
    // none.
    Extend(last, earlier);
    for (const StateID id : ids)
        if (id != last)
            Remove(id);
    return true;
}

State& StateTable::Get(StateID id) {
    State* state = Find(id);
    if (!state)
        throw std::out_of_range("There is no such state.");
    return *state;
}

State* StateTable::Find(StateID id) {
    return const_cast<State*>(std::as_const(*this).Find(id));
}

const State* StateTable::Find(StateID id) const {
    const State* slot = Slot(id);
    return slot && !slot->deltas.empty() ? slot : nullptr;
}

const StateIDs& StateTable::InHistory(HistoryID history) const {
    static const StateIDs none;
    const auto found = byHistory.find(history);
    return found == byHistory.end() ? none : found->second;
}

void StateTable::SetDone(StateID id, bool isDone) {
    if (isDone)
        undone.erase(id);
    else
        undone.insert(id);
}

StateID StateTable::LastDone(HistoryID history) const {
    if (history == kAllHistories) {
        // The test comes before the decrement, so slot 0 is still visited and an empty row falls
        // through to kNoState.
        for (std::size_t i = row.size(); i-- > 0;)
            if (const StateID id = firstId + i; !row[i].deltas.empty() && !undone.contains(id))
                return id;
        return kNoState;
    }
    const StateIDs& ids = InHistory(history);
    const auto found = std::find_if(ids.rbegin(), ids.rend(), [this](StateID id) { return IsDone(id); });
    return found == ids.rend() ? kNoState : *found;
}

StateID StateTable::FirstUndone(HistoryID history) const {
    const auto found = std::ranges::find_if(
        undone, [&](StateID id) { return history == kAllHistories || Find(id)->deltas.contains(history); });
    return found == undone.end() ? kNoState : *found;
}

// Takes the first state, then each further one that overlaps what has been taken so far, so the
// reach grows on the way. To undo 1 in A, with 2 in A and B, 3 in B and 4 in C, it takes 1, 2 and
// 3, skips 4, and reverses to 3, 2, 1. Each id passed in must be in the table.
template <class Iterator>
std::vector<StateID> StateTable::Plan(Iterator first, Iterator last) const {
    std::vector<StateID> plan;
    State reach;
    for (; first != last; ++first)
        if (const State& state = *Find(*first); plan.empty() || state.Overlaps(reach)) {
            plan.push_back(*first);
            reach.Absorb(state);
        }
    std::ranges::reverse(plan);
    return plan;
}

std::vector<StateID> StateTable::PlanUndo(StateID id) const {
    if (!IsDone(id))
        return {};
    std::vector<StateID> done;
    for (StateID later = id; later < firstId + row.size(); ++later)
        if (Find(later) && !undone.contains(later))
            done.push_back(later);
    return Plan(done.begin(), done.end());
}

std::vector<StateID> StateTable::PlanRedo(StateID id) const {
    if (!undone.contains(id))
        return {};
    // The reversed upper bound starts at `id` itself and walks down to the oldest undone state.
    // With 3, 4 and 6 undone, a redo of 4 looks at 4 and then at 3.
    return Plan(std::make_reverse_iterator(undone.upper_bound(id)), undone.rend());
}

// The state must have touched the history. If the history's states ended at deltas 3 and 5, the
// second gives 3 and the first gives kStartDelta.
Gryph::DeltaID StateTable::DeltaBefore(StateID id, HistoryID history) const {
    const StateIDs& ids = InHistory(history);
    const auto position = ids.find(id);
    return position == ids.begin() ? Gryph::kStartDelta : Find(*std::prev(position))->deltas.at(history);
}

} // namespace Velmo::UndoManagement
