/*
 * Walks a sketch at random and compares the undo states with the kernel after each step. A seeded
 * generator picks an edit or a roll, Disagreements then looks for states whose done mark doesn't
 * fit the active deltas, and the log of steps is printed when something is found. At the end
 * everything undone is redone, which must leave no undone state and no notification.
 */
#include "core/undo/Session.h"
#include "core/undo/UndoManagement.h"
#include "gryph/Histories.h"
#include "gryph/Objects.h"
#include "testing/ModelFixture.h"

#include <random>

using namespace Velmo;
using namespace Velmo::UndoManagement;

namespace {

/// Each seed walks its own sketch.
class UndoWalkTest : public ModelFixture, public ::testing::WithParamInterface<unsigned> {
protected:
    /// The states whose done mark disagrees with where the kernel's histories stand.
    static std::string Disagreements() {
        std::string found;
        GetSession().table.ForEach([&](StateID id, const State& state) {
            for (const auto& [history, delta] : state.deltas) {
                Gryph::DeltaID active = 0;
                const bool known = Gryph::APIGetIdOfActiveDeltaReadOnly(history, active).IsGood();
                // A state is done when the active delta has reached its own: with 5 active, delta
                // 5 is done and delta 7 is not. A history that the kernel can't read counts as a
                // disagreement too.
                if (!known || (delta <= active) != GetSession().table.IsDone(id))
                    found += " state " + std::to_string(id) + " in history " + std::to_string(history);
            }
        });
        return found;
    }

    static Gryph::ObjectIDs All(Gryph::HistoryID history, Gryph::nObjectType type) {
        Gryph::ObjectIDs objects;
        Gryph::ReadOrDefault(Gryph::APIGetAllObjectsByTypeReadOnly(history, type, objects));
        return objects;
    }

    /// Makes, edits, copies and rolls groups at random; answers what it did.
    std::string Step(std::mt19937& random) {
        // Histories, objects and states are read afresh at each step, because the step before may
        // have added or removed some.
        std::vector<HistoryID> histories;
        Gryph::ReadOrDefault(Gryph::APIGetAllHistoriesReadOnly(histories));
        const HistoryID history = histories[random() % histories.size()];
        const HistoryID other = histories[random() % histories.size()];
        const Gryph::ObjectIDs bodies = All(history, Gryph::nObjectType::Body);
        const Gryph::ObjectIDs instances = All(history, Gryph::nObjectType::Instance);
        const std::vector<StateID> states = GetHistoryStates(history);
        const std::string in = " in " + std::to_string(history);
        Gryph::ObjectID made = Gryph::INVALID_ID;
        // The numbers 10 and 11 both fall to the default, so a roll to a chosen state comes up
        // twice as often as any other step.
        switch (random() % 12) {
        case 0: AddCube(1, random() % 5, history); return "cube" + in;
        // Results are dropped here and below, since an edit may be refused. The states must agree
        // with the kernel either way.
        case 1: (void)Gryph::APICreateGroup(history, bodies, made); return "group" + in;
        case 2:
            if (other != root)
                (void)Gryph::APIAddInstance(history, other, {}, made);
            return "instance of " + std::to_string(other) + in;
        case 3:
            if (!instances.empty())
                (void)Gryph::APIMakeInstancesUnique(history, {instances[random() % instances.size()]});
            return "unique" + in;
        case 4:
            if (!instances.empty())
                (void)Gryph::APIDeleteObject(history, instances[random() % instances.size()]);
            else if (!bodies.empty())
                (void)Gryph::APIDeleteObject(history, bodies[random() % bodies.size()]);
            return "delete" + in;
        case 5:
            // With a single state the modulo below would divide by zero. The pair are neighbours
            // in this history, and a refused merge is fine.
            if (states.size() > 1) {
                const std::size_t first = random() % (states.size() - 1);
                MergeStates({states[first], states[first + 1]});
            }
            return "merge" + in;
        case 6: Undo(); return "undo";
        case 7: Redo(); return "redo";
        case 8: Undo(history); return "undo" + in;
        case 9: Redo(history); return "redo" + in;
        default:
            if (!states.empty())
                RollTo(history, states[random() % states.size()], random() % 2);
            return "roll" + in;
        }
    }
};

// Undo, Redo and the Undo Manager's rolls, among edits in the main sketch and in groups made, copied and made unique,
// leave every state done exactly when the kernel's histories have its deltas, and all that is undone can be redone.
TEST_P(UndoWalkTest, StatesFollowTheKernelAndAllCanBeRedone) {
    std::mt19937 random(GetParam());
    std::string steps;
    for (int step = 0; step < 50; ++step) {
        steps += Step(random) + "; ";
        const std::string disagreements = Disagreements();
        ASSERT_TRUE(disagreements.empty()) << steps << "\n" << disagreements;
    }
    // Redo also answers false when it fails, so the two checks below tell a finished run from a
    // broken one.
    while (Redo()) {
    }
    EXPECT_TRUE(GetSession().table.Undone().empty()) << steps;
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(notifications.empty()) << steps << "\n" << notifications.front();
}

// The end of the range is exclusive: seeds 1 to 200. A failing seed repeats the same random
// numbers.
INSTANTIATE_TEST_SUITE_P(UndoTest, UndoWalkTest, ::testing::Range(1u, 201u));

} // namespace
