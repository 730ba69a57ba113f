#pragma once

#include "core/undo/UndoManagement.h"
#include "gryph/Ids.h"
#include "gryph/model/SmallList.h"

#include <boost/container/flat_set.hpp>
#include <boost/smart_ptr/intrusive_ptr.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>

#include <ctime>
#include <deque>
#include <map>
#include <set>

namespace Velmo::UndoManagement {

/// What a state tells the user of itself.
struct StateWords {
    std::string name;
    std::string description;
    std::string user;
    /// When it was made, in seconds.
    std::time_t time = 0;

    bool operator==(const StateWords&) const = default;
};

/// The words of one or more states, counted in themselves, so that a state holds one word for them.
struct SharedWords : boost::intrusive_ref_counter<SharedWords> {
    explicit SharedWords(StateWords words) : words(std::move(words)) {}
    const StateWords words;
};
using SharedWordsPtr = boost::intrusive_ptr<const SharedWords>;

/// The last delta that a state made in each history, sorted by history. A state mostly touches one history, and a
/// script makes one for each of its calls, so that one lies in place, and the state takes three words for it.
class StateDeltas {
public:
    struct Entry {
        HistoryID first;
        Gryph::DeltaID second;

        bool operator==(const Entry&) const = default;
    };

    const Entry* begin() const { return entries.begin(); }
    const Entry* end() const { return entries.end(); }
    bool empty() const { return entries.empty(); }
    std::size_t size() const { return entries.size(); }
    bool contains(HistoryID history) const {
        const auto found = Find(history);
        return found != end() && found->first == history;
    }
    /// The delta of the history; a new one is the start.
    Gryph::DeltaID& operator[](HistoryID history);
    /// Throws `std::out_of_range` for a history that the state has not touched.
    Gryph::DeltaID at(HistoryID history) const;
    void erase(HistoryID history);
    bool operator==(const StateDeltas&) const = default;

private:
    const Entry* Find(HistoryID history) const { return std::ranges::lower_bound(entries, history, {}, &Entry::first); }

    Gryph::SmallList<Entry> entries;
};
/// The ids of states, ascending. New states come last.
using StateIDs = boost::container::flat_set<StateID>;

/// One step for the user. A script makes one for each of its calls, so it takes five words.
struct State {
    /// Null for none. A script makes a state for each call, mostly of the same name within a second, so states that
    /// follow each other and say the same share their words (`StateTable::Add`).
    SharedWordsPtr words;
    StateDeltas deltas;
    /// Such states keep their order among themselves, or rolling could make a group contain itself.
    bool changesGroups = false;

    /// Whether the order of the two matters.
    bool Overlaps(const State& other) const;
    /// Takes in the edits of a later state.
    void Absorb(const State& later);

    const StateWords& Words() const;
    void SetWords(StateWords words);
    void SetName(std::string name);
};

/// The states of a document and which of them are done. It only keeps the books, and never touches the model.
/// Within a history, ids rise with time and the done states come first.
///
/// The states lie in a row by id, without nodes around them: a state that goes leaves a gap, which is given back once
/// the states before it have gone too, or all of them.
class StateTable {
public:
    /// Adds a state after all others. It shares the words of the state that was added last if it says the same.
    StateID Add(State state, bool isDone = true);
    /// Adds later edits to a state.
    void Extend(StateID id, const State& later);
    void Remove(StateID id);
    /// Forgets what a state did to one history, and the state when nothing is left of it.
    void RemoveFromHistory(StateID id, HistoryID history);
    /// False, changing nothing, when another state stands between them or only some are done.
    bool Merge(const std::set<StateID>& ids);

    State* Find(StateID id);
    const State* Find(StateID id) const;
    std::size_t Count() const { return count; }
    bool Empty() const { return count == 0; }
    /// Calls `visit(id, state)` for each state, ascending.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (std::size_t i = 0; i < row.size(); ++i)
            if (!row[i].deltas.empty())
                visit(firstId + i, row[i]);
    }
    const StateIDs& InHistory(HistoryID history) const;

    bool IsDone(StateID id) const { return Find(id) && !undone.contains(id); }
    void SetDone(StateID id, bool isDone);
    const std::set<StateID>& Undone() const { return undone; }
    /// Of one history, or of kAllHistories; kNoState when there is none.
    StateID LastDone(HistoryID history) const;
    StateID FirstUndone(HistoryID history) const;

    /// The states to undo (or redo) so that `id` is, in order: those that stand in its way, then itself.
    std::vector<StateID> PlanUndo(StateID id) const;
    std::vector<StateID> PlanRedo(StateID id) const;
    /// Where a history stands when the state is undone.
    Gryph::DeltaID DeltaBefore(StateID id, HistoryID history) const;

private:
    template <class Iterator>
    std::vector<StateID> Plan(Iterator first, Iterator last) const;
    /// Throws `std::out_of_range` for a state that is not in the table.
    State& Get(StateID id);
    /// Makes the state's slot a gap, and gives back the gaps that begin the row.
    void Vacate(StateID id);
    /// The state's slot, which may be a gap; null beyond the row.
    const State* Slot(StateID id) const {
        return id >= firstId && id - firstId < row.size() ? &row[id - firstId] : nullptr;
    }

    /// The state of id `firstId + i` in slot i; a gap has no deltas. The first slot is no gap.
    std::deque<State> row;
    StateID firstId = 1;
    std::size_t count = 0;
    std::map<HistoryID, StateIDs> byHistory;
    /// The states that are not in here are done.
    std::set<StateID> undone;
    SharedWordsPtr lastWords;
};

} // namespace Velmo::UndoManagement
