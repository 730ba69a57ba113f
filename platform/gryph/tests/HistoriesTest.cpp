#include "gryph/model/Elements.h"
#include "gryph/storage/Serialization.h"
#include "gryph/tests/KernelFixture.h"

#include <map>
#include <random>
#include <ranges>

namespace Gryph {
namespace {

class Histories : public KernelTest {
protected:
    std::vector<ChangeKind> TakeKinds() {
        std::vector<ChangeKind> kinds;
        for (const ModelChangeData& change : std::exchange(heard, {}))
            kinds.push_back(change.kind);
        return kinds;
    }

    std::vector<ModelChangeData> heard;
    ModelObserver observer{[this](const auto& changes) { heard.insert(heard.end(), changes.begin(), changes.end()); }};
};

using enum ChangeKind;

TEST_F(Histories, NestedEditsMakeOneDeltaAndAFailedOneOnlyUndoesItself) {
    Transaction outer;
    const ObjectID first = Box(), second = Box();
    EXPECT_FALSE(Edit(kRoot, [&](History&) {
        Require(APIDeleteObject(kRoot, first));
        throw Error("Changed my mind.");
    }));
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(APIUndoOrRedoHistoryToDelta(kRoot, kStartDelta, false));
    outer.Commit();
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].touched, (ObjectIDs{first, second}));
    EXPECT_EQ(Root().Deltas().size(), 1);
}

// An edit changes in place only the records that its own transaction made; any other it copies first, so that a
// rollback or an undo finds it as it was.
TEST_F(Histories, AnEditChangesInPlaceOnlyWhatItsOwnTransactionMade) {
    const auto name = [](ObjectID layer) { return Root().DataOf<LayerData>(layer).name; };
    const auto rename = [](ObjectID layer, const std::string& to) { Root().Modify(layer).Set(LayerData{to}); };
    ObjectID committed = INVALID_ID;
    EXPECT_GOOD(Edit(kRoot, [&](History& history) { committed = history.Add(MakeRecord(LayerData{"A"})); }));
    const DeltaID first = Root().ActiveDelta();
    ObjectID made = INVALID_ID, later = INVALID_ID;
    {
        Transaction outer;
        made = Root().Add(MakeRecord(LayerData{"B"}));
        const Record* madeRecord = Root().Find(made);
        rename(made, "B2");
        EXPECT_EQ(Root().Find(made), madeRecord);
        rename(committed, "A2");
        {
            Transaction inner;
            rename(made, "B3");
            Root().Add(MakeRecord(LayerData{"C"}));
            Transaction innermost;
            Root().Add(MakeRecord(LayerData{"D"}));
            innermost.Commit();
            inner.Rollback();
        }
        EXPECT_EQ(name(made), "B2");
        // The outer one writes again where the entries of the inner ones were taken back.
        later = Root().Add(MakeRecord(LayerData{"E"}));
        {
            Transaction inner;
            rename(later, "E2");
            rename(committed, "A3");
            inner.Rollback();
        }
        EXPECT_EQ(name(later), "E");
        EXPECT_EQ(name(committed), "A2");
        outer.Commit();
    }
    const DeltaID second = Root().ActiveDelta();
    EXPECT_GOOD(Edit(kRoot, [&](History&) { rename(made, "B4"); }));
    CurrentModel().RollTo(kRoot, second);
    EXPECT_EQ(name(made), "B2");
    CurrentModel().RollTo(kRoot, first);
    EXPECT_EQ(name(committed), "A");
    EXPECT_EQ(Root().Find(made), nullptr);
}

TEST_F(Histories, WholeElementsThatOnlyMovedAreToldAsMotions) {
    const ObjectID first = Box(), second = Box({20, 0, 0}, {30, 10, 10}), third = Box({40, 0, 0}, {50, 10, 10});
    const Transf3d step = Transf3d::translation({5, 0, 0});
    const auto motions = [&] { return std::exchange(heard, {}).at(0).motions; };
    const DeltaID made = Root().ActiveDelta();
    heard.clear();
    EXPECT_GOOD(APITransformObjects(kRoot, {first, second}, step));
    EXPECT_EQ(heard.at(0).touched, (ObjectIDs{first, second}));
    EXPECT_EQ(motions(), (std::vector<Motion>{{step, {first, second}}}));
    const DeltaID moved = Root().ActiveDelta();
    CurrentModel().RollTo(kRoot, made);
    EXPECT_EQ(motions(), (std::vector<Motion>{{step.invert(), {first, second}}}));
    CurrentModel().RollTo(kRoot, moved);
    EXPECT_EQ(motions(), (std::vector<Motion>{{step, {first, second}}}));

    // Moves noted out of the order of ids are told in that order, and an element moved twice, though not twice in
    // turn, has moved by neither.
    {
        Transaction again;
        EXPECT_GOOD(APITransformObjects(kRoot, {third}, step));
        EXPECT_GOOD(APITransformObjects(kRoot, {first, second}, step));
        EXPECT_GOOD(APITransformObjects(kRoot, {first}, step));
        again.Commit();
    }
    EXPECT_EQ(motions(), (std::vector<Motion>{{step, {second, third}}}));
    EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, moved, false));
    heard.clear();

    // Another edit of a moved element in the same transaction makes it no motion; nor does a move taken back.
    ObjectIDs faces;
    EXPECT_GOOD(APIGetObjectsByTypeReadOnly(kRoot, third, nObjectType::Face, faces, false));
    {
        Transaction both;
        EXPECT_GOOD(APITransformObjects(kRoot, {second}, step));
        both.Rollback();
        EXPECT_GOOD(APITransformObjects(kRoot, {first, third}, step));
        EXPECT_GOOD(APIDeleteObject(kRoot, faces.at(0)));
        EXPECT_GOOD(APITransformObjects(kRoot, {second}, step * step));
        both.Commit();
    }
    EXPECT_EQ(heard.at(0).touched, (ObjectIDs{first, second, third}));
    EXPECT_EQ(motions(), (std::vector<Motion>{{step, {first}}, {step * step, {second}}}));
    // Undo tells what the delta touched beyond its motions as well as the motions' elements.
    const DeltaID both = Root().ActiveDelta();
    CurrentModel().RollTo(kRoot, Root().Deltas()[Root().AppliedCount() - 2].id);
    EXPECT_EQ(heard.at(0).touched, (ObjectIDs{first, second, third}));
    CurrentModel().RollTo(kRoot, both);
    heard.clear();
    // Motions that an inner transaction takes back leave those before them as they were, and those after them are
    // told by their own transform, though they follow on from the ones before as the ones taken back did.
    {
        Transaction outer;
        EXPECT_GOOD(APITransformObjects(kRoot, {first}, step));
        {
            Transaction inner;
            EXPECT_GOOD(APITransformObjects(kRoot, {second}, step));
            EXPECT_GOOD(APITransformObjects(kRoot, {third}, step * step));
            inner.Rollback();
        }
        EXPECT_GOOD(APITransformObjects(kRoot, {third}, step * step));
        outer.Commit();
    }
    EXPECT_EQ(motions(), (std::vector<Motion>{{step, {first}}, {step * step, {third}}}));
    // Nor is a run of deltas rolled at once.
    CurrentModel().RollTo(kRoot, made);
    EXPECT_EQ(motions(), std::vector<Motion>());
}

TEST_F(Histories, EachChangedPartTouchesItsOwnElement) {
    const ObjectID first = Box(), second = Box({20, 0, 0}, {30, 10, 10}), third = Box({40, 0, 0}, {50, 10, 10});
    const auto changed = [&](ObjectID body, nObjectType type) {
        std::vector<Change> changes;
        for (const ObjectID part : Below(Root(), body, type))
            changes.push_back({Root().Share(part), Root().Share(part)});
        return changes;
    };
    // One part of another body between the parts of the first, at each depth of the climb.
    for (const nObjectType type : {nObjectType::Vertex, nObjectType::Edge, nObjectType::Loop, nObjectType::Face}) {
        SCOPED_TRACE(int(type));
        std::vector<Change> changes = changed(first, type);
        const std::vector<Change> others = changed(second, nObjectType::Vertex);
        ASSERT_GE(changes.size(), 2);
        changes.insert(changes.begin() + 1, others.front());
        changes.push_back(changed(third, type).back());
        EXPECT_EQ(TouchedBy(Root(), changes), (ObjectIDs{first, second, third}));
    }
}

// Enough changes for the commit to read them in several pieces, whose ends fall inside bodies: the edges and vertices
// of every other box smoothed, some boxes gone and one made.
TEST_F(Histories, ALargeEditTouchesEachElementThatItChangedMadeOrDeleted) {
    ObjectIDs boxes;
    for (int i = 0; i < 3600; ++i)
        boxes.push_back(Box({12.0 * i, 0, 0}, {12.0 * i + 10, 10, 10}));
    ObjectIDs expected;
    heard.clear();
    {
        Transaction edit;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (i % 2 == 0) {
                for (ObjectID edge : Below(Root(), boxes[i], nObjectType::Edge))
                    Root().SetData(edge, EdgeData{.smooth = true});
                for (ObjectID vertex : Below(Root(), boxes[i], nObjectType::Vertex))
                    Root().SetData(vertex, VertexData{Root().DataOf<VertexData>(vertex).point, true});
                expected.push_back(boxes[i]);
            } else if (i % 7 == 1) {
                EXPECT_GOOD(APIDeleteObject(kRoot, boxes[i]));
                expected.push_back(boxes[i]);
            }
        expected.push_back(Box({0, 20, 0}));
        std::ranges::sort(expected);
        const std::vector<Change> changes = CurrentModel().PendingChanges().at(kRoot);
        ASSERT_GT(changes.size(), 40'000);
        EXPECT_EQ(TouchedBy(Root(), changes), expected);
        edit.Commit();
    }
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].touched, expected);
}

TEST_F(Histories, APreviewLeavesNoTrace) {
    const ObjectID box = Box();
    const auto before = Snapshot();
    const ObjectID nextId = CurrentModel().NextId();
    heard.clear();
    {
        Transaction preview;
        Group({box});
        preview.ShowPreview();
        EXPECT_EQ(TakeKinds(), (std::vector{Transient, Transient}));
    }
    EXPECT_EQ(heard.at(0).touched.at(0), box);
    EXPECT_EQ(TakeKinds(), (std::vector{Transient, HistoryDeleted}));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(CurrentModel().NextId(), nextId);
    EXPECT_EQ(Root().Deltas().size(), 1);
}

TEST_F(Histories, ATransactionMayOutliveItsModel) {
    Transaction preview;
    Box();
    ReplaceCurrentModel(std::make_unique<Model>());
    preview.Commit();
    EXPECT_EQ(TakeKinds(), (std::vector{ModelEmptying, ModelReplaced}));
    EXPECT_TRUE(Snapshot().empty());
}

TEST_F(Histories, SettingWhatIsAlreadySetMakesNoDelta) {
    const ObjectID box = Box(), material = Painted({box}), layer = Layered({box});
    EXPECT_GOOD(APISetObjectProperties(kRoot, box, "Tower", true));
    heard.clear();
    EXPECT_GOOD(APISetObjectProperties(kRoot, box, "Tower", true));
    EXPECT_GOOD(APISetObjectsMaterial(kRoot, {box}, material));
    EXPECT_GOOD(APISetMaterialData(kRoot, material, {"Brick"}, {{.bytes = {'p', 'n', 'g'}}}));
    EXPECT_GOOD(APISetObjectsLayer(kRoot, {box}, layer));
    EXPECT_GOOD(APITransformObjects(kRoot, {box}, {}));
    EXPECT_TRUE(heard.empty());
}

TEST_F(Histories, RangesAndMergesGiveTheNetEffect) {
    const ObjectID kept = Box(), dropped = Box();
    const auto start = Snapshot();
    const DeltaID base = Root().ActiveDelta();
    const ObjectID passing = Box();
    const DeltaID first = Root().ActiveDelta();
    const ObjectID added = Box();
    EXPECT_GOOD(APISetObjectProperties(kRoot, kept, "Kept", false));
    EXPECT_GOOD(APIDeleteObjects(kRoot, {passing, dropped}));
    const DeltaID last = Root().ActiveDelta();

    ObjectIDs created{7}, changed, deleted;
    EXPECT_GOOD(APIGetCreatedChangedAndDeletedInDeltaRangeReadOnly(kRoot, first, last, created, changed, deleted,
                                                                   {nObjectType::Body}));
    EXPECT_EQ(std::tie(created, changed, deleted),
              std::tuple(ObjectIDs{7, added}, ObjectIDs{kept}, ObjectIDs{dropped}));

    CurrentModel().MergeDeltas(kRoot, first, last);
    EXPECT_EQ(Root().Deltas().size(), 3);
    EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, base, false));
    EXPECT_EQ(Snapshot(), start);
    EXPECT_GT(Box(), added) << "ids are not used again";
    EXPECT_FALSE(APIUndoOrRedoHistoryToDelta(kRoot, last, false)) << "a new edit ends the redo";
}

// A delta holds one side of each change, the one that the history is not at, and the other comes from the table or
// from the deltas in between. Random edits, undo, redo and merges must give every run of deltas the net effect that a
// plain list of the states has, wherever the history stands, also while an edit is open; and a saved history must
// read back every state.
TEST_F(Histories, EveryRunOfDeltasGivesWhatItChangedWhereverTheHistoryStands) {
    using State = std::map<ObjectID, const Record*>;
    using Changes = std::vector<std::pair<const Record*, const Record*>>;
    const auto now = [] {
        State state;
        for (const Record* record : Root().Records())
            state[record->id] = record;
        return state;
    };
    const auto difference = [](const State& from, const State& to) {
        std::map<ObjectID, std::pair<const Record*, const Record*>> both;
        for (const auto& [id, record] : from)
            both[id].first = record;
        for (const auto& [id, record] : to)
            both[id].second = record;
        Changes changes;
        for (const auto& [id, sides] : both)
            if (sides.first != sides.second)
                changes.push_back(sides);
        return changes;
    };
    const auto combined = [](std::size_t first, std::size_t end) {
        Changes changes;
        for (const Change& change : CombineChanges(Root(), std::span(Root().Deltas()).subspan(first, end - first)))
            changes.emplace_back(change.before.get(), change.after.get());
        return changes;
    };
    std::mt19937 random(7);
    const auto below = [&](std::size_t end) { return std::size_t(random() % end); };
    // The states of the history, with the first k deltas applied.
    std::vector<State> states{now()};
    const auto checkRanges = [&](const char* when) {
        const std::size_t count = Root().Deltas().size();
        for (int round = 0; round < 4 && count > 0; ++round) {
            const std::size_t first = below(count), end = first + 1 + below(std::min<std::size_t>(count - first, 6));
            ASSERT_EQ(combined(first, end), difference(states[first], states[end]))
                << when << ": deltas " << first << " to " << end << " of " << count << ", " << Root().AppliedCount()
                << " applied";
        }
    };

    for (int step = 0; step < 400; ++step) {
        const ObjectIDs bodies = Root().AllOfType(nObjectType::Body);
        const auto body = [&] { return bodies[below(bodies.size())]; };
        const std::size_t deltas = Root().Deltas().size(), applied = Root().AppliedCount();
        const std::size_t what = below(10);
        if (what < 3 && deltas > 0) {
            const std::size_t to = below(deltas + 1);
            CurrentModel().RollTo(kRoot, to == 0 ? kStartDelta : Root().Deltas()[to - 1].id);
        } else if (what == 3 && deltas >= 2) {
            // A run on one side of the current state.
            const bool done = applied >= 2 && (deltas - applied < 2 || random() % 2);
            const std::size_t low = done ? 0 : applied, high = done ? applied : deltas;
            if (high - low < 2)
                continue;
            const std::size_t first = low + below(high - low - 1), end = first + 2 + below(high - first - 1);
            CurrentModel().MergeDeltas(kRoot, Root().Deltas()[first].id, Root().Deltas()[end - 1].id);
            states.erase(states.begin() + first + 1, states.begin() + end);
        } else {
            if (what < 6 || bodies.empty()) {
                const double x = double(below(50)) * 20;
                Box({x, 0, 0}, {x + 10, 10, 10});
            } else if (what == 6) {
                EXPECT_GOOD(APITransformObjects(kRoot, {body(), body()}, Shift(0, 1 + double(below(3)))));
            } else if (what == 7) {
                EXPECT_GOOD(APIDeleteObjects(kRoot, {body()}));
            } else if (what == 8) {
                EXPECT_GOOD(APISetObjectProperties(kRoot, body(), "Step " + std::to_string(step), false));
            } else if (bodies.size() >= 2) {
                Transaction one;
                Group({bodies[0], bodies[1]});
                one.Commit();
            }
            if (Root().AppliedCount() == applied)
                continue;
            states.resize(applied + 1);
            states.push_back(now());
        }
        ASSERT_EQ(states.size(), Root().Deltas().size() + 1) << "step " << step;
        ASSERT_TRUE(now() == states[Root().AppliedCount()]) << "step " << step;
        checkRanges("committed");
        if (const ObjectIDs live = Root().AllOfType(nObjectType::Body); step % 20 == 0 && live.size() >= 2) {
            Transaction open;
            EXPECT_GOOD(APIDeleteObjects(kRoot, {live.front()}));
            EXPECT_GOOD(APITransformObjects(kRoot, {live.back()}, Shift(3)));
            Box({0, 50, 0}, {10, 60, 10});
            checkRanges("with an edit open");
        }
    }

    std::vector<std::vector<Record>> values;
    for (std::size_t k = 0; k <= Root().Deltas().size(); ++k) {
        CurrentModel().RollTo(kRoot, k == 0 ? kStartDelta : Root().Deltas()[k - 1].id);
        values.push_back(Snapshot());
    }
    const std::size_t saved = Root().Deltas().size() / 2;
    CurrentModel().RollTo(kRoot, Root().Deltas()[saved].id);
    std::unique_ptr<Model> read;
    ASSERT_EQ(ReadModel(WriteModel(CurrentModel(), true), read).GetErrorString(), "");
    ReplaceCurrentModel(std::move(read));
    ASSERT_EQ(Root().AppliedCount(), saved + 1);
    for (std::size_t k = 0; k <= Root().Deltas().size(); ++k) {
        CurrentModel().RollTo(kRoot, k == 0 ? kStartDelta : Root().Deltas()[k - 1].id);
        ASSERT_EQ(Snapshot(), values[k]) << "state " << k << " read back";
    }
}

/// Undo and redo of a delta of many records, each changed to another of its type as by a move, swap them with the
/// table's on several threads; one whose records were deleted, or a run that made some, goes the plain way. Each state
/// must come back exactly, and the index of faces must follow, as it does for one record.
TEST_F(Histories, LargeDeltasRollBackAndForthExactly) {
    // Enough records for several threads.
    constexpr int kBoxes = 3000;
    ObjectIDs boxes;
    for (int i = 0; i < kBoxes; ++i)
        boxes.push_back(Box({i % 40 * 20.0, i / 40 * 20.0, 0}, {i % 40 * 20.0 + 10, i / 40 * 20.0 + 10, 10}));
    const Interval3d nearOrigin = Interval3d{{0, 0, 0}, {0, 0, 0}}.inflated(1);
    const auto facesNearOrigin = [&] {
        std::vector<ObjectID> faces = Root().Faces().FacesMeeting(Root(), boxes.front(), nearOrigin);
        std::ranges::sort(faces);
        return faces;
    };
    // Every box is indexed, so that the index follows the records that a move or its undo stores rather than starting
    // again.
    for (ObjectID box : boxes)
        Root().Faces().FacesMeeting(Root(), box, nearOrigin);
    ASSERT_EQ(facesNearOrigin().size(), 3u);
    const struct {
        const char* name;
        std::function<void()> edit;
        bool faces;
    } cases[] = {
        {"moved", [&] { EXPECT_GOOD(APITransformObjects(kRoot, boxes, Shift(5, 0, 1))); }, true},
        {"moved back and forth",
         [&] {
             EXPECT_GOOD(APITransformObjects(kRoot, boxes, Shift(0, 7, 1)));
             EXPECT_GOOD(APITransformObjects(kRoot, boxes, Shift(0, -7, -1)));
         },
         true},
        {"deleted", [&] { EXPECT_GOOD(APIDeleteObjects(kRoot, boxes)); }, false},
    };
    for (const auto& [name, edit, faces] : cases) {
        SCOPED_TRACE(name);
        const std::vector<Record> start = Snapshot();
        const std::vector<ObjectID> startFaces = facesNearOrigin();
        const DeltaID before = Root().ActiveDelta();
        edit();
        const std::vector<Record> end = Snapshot();
        const DeltaID after = Root().ActiveDelta();
        const std::vector<ObjectID> endFaces = faces ? facesNearOrigin() : std::vector<ObjectID>{};
        for (int round = 0; round < 2; ++round) {
            CurrentModel().RollTo(kRoot, before);
            ASSERT_TRUE(Snapshot() == start);
            EXPECT_EQ(facesNearOrigin(), startFaces);
            CurrentModel().RollTo(kRoot, after);
            ASSERT_TRUE(Snapshot() == end);
            if (faces)
                EXPECT_EQ(facesNearOrigin(), endFaces);
        }
        CurrentModel().RollTo(kRoot, before);
        CurrentModel().DiscardRedo(kRoot);
    }
}

/// An edit that writes each record once and in the order of ids, as a move does, has its changes read straight from the
/// log; records that it wrote as they were must still be left out of the delta, in one piece of the log or several.
TEST_F(Histories, AnEditInOrderKeepsOnlyTheRecordsThatReallyChanged) {
    for (const int count : {30, 6000}) {
        SCOPED_TRACE(count);
        ReplaceCurrentModel(std::make_unique<Model>());
        ObjectIDs boxes, moved;
        for (int i = 0; i < count; ++i)
            boxes.push_back(Box({i * 20.0, 0, 0}, {i * 20.0 + 10, 10, 10}));
        // A box made from nothing, whose records were all null before, costs its delta no pointers.
        EXPECT_EQ(Root().Deltas().back().changes.HeldCount(), 0u);
        const std::vector<Record> start = Snapshot();
        const DeltaID before = Root().ActiveDelta();
        {
            Transaction edit;
            for (std::size_t i = 0; i < boxes.size(); ++i)
                if (i % 3 == 0) {
                    TransformElement(Root(), boxes[i], Shift(1, 2, 3));
                    moved.push_back(boxes[i]);
                } else {
                    for (ObjectID part : BodyRecords(Root(), boxes[i]))
                        if (Root().TypeOf(part) == nObjectType::Vertex)
                            Root().Modify(part);
                }
            edit.Commit();
        }
        const std::vector<Record> end = Snapshot();
        ObjectIDs differ;
        for (std::size_t i = 0; i < start.size(); ++i)
            if (!(start[i] == end[i]))
                differ.push_back(start[i].id);
        const Delta& delta = Root().Deltas().back();
        EXPECT_EQ(delta.changes.Ids(), differ);
        EXPECT_EQ(delta.changes.HeldCount(), differ.size());
        EXPECT_EQ(delta.Touched(), moved);
        CurrentModel().RollTo(kRoot, before);
        EXPECT_TRUE(Snapshot() == start);
        CurrentModel().RollTo(kRoot, delta.id);
        EXPECT_TRUE(Snapshot() == end);
    }
}

/// A history deleted inside an edit drops out of the log, wherever its entries lie among another's: the edit must then
/// commit or roll back the other history's entries alone.
TEST_F(Histories, AHistoryDeletedInsideAnEditDropsOutOfItsLog) {
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        ReplaceCurrentModel(std::make_unique<Model>());
        const ObjectID kept = Box();
        const std::vector<Record> start = Snapshot();
        const DeltaID before = Root().ActiveDelta();
        HistoryID scratch = INVALID_ID;
        std::vector<Record> end;
        {
            Transaction edit;
            EXPECT_GOOD(APICreateHistory(scratch, false));
            Box({}, {1, 1, 1}, scratch);
            EXPECT_GOOD(APITransformObjects(kRoot, {kept}, Shift(5)));
            Box({}, {2, 2, 2}, scratch);
            EXPECT_GOOD(APIDeleteHistory(scratch));
            Box({20, 0, 0}, {30, 10, 10});
            end = Snapshot();
            if (commit)
                edit.Commit();
        }
        EXPECT_EQ(CurrentModel().Find(scratch), nullptr);
        EXPECT_EQ(CurrentModel().HistoryIds(), std::vector<HistoryID>{kRoot});
        if (!commit) {
            EXPECT_TRUE(Snapshot() == start);
            EXPECT_EQ(Root().ActiveDelta(), before);
            continue;
        }
        EXPECT_TRUE(Snapshot() == end);
        const DeltaID after = Root().ActiveDelta();
        ASSERT_NE(after, before);
        CurrentModel().RollTo(kRoot, before);
        EXPECT_TRUE(Snapshot() == start);
        CurrentModel().RollTo(kRoot, after);
        EXPECT_TRUE(Snapshot() == end);
    }
}

// The table keeps pages of 32 ids in blocks of 64 pages, in sections of 2^28 ids; a map says what it must hold. The
// ids lie at the edges of each, in a collaborator's range and at the top of the ids, and whole pages and blocks are
// emptied and filled again, by edits and by undo and redo.
TEST_F(Histories, TheTableHoldsWhatAMapHoldsThroughRandomEdits) {
    constexpr ObjectID kBlock = 32 * 64, kSection = ObjectID{1} << 28, kCollaborator = ObjectID{5} << 36;
    ObjectIDs pool;
    for (const ObjectID base : {ObjectID{1}, 3 * kBlock, kSection, 7 * kSection, kCollaborator, kIdLimit - kBlock})
        for (const ObjectID near :
             {ObjectID{0}, ObjectID{31}, ObjectID{32}, ObjectID{33}, kBlock - 1, kBlock, kBlock + 1})
            for (const ObjectID id : {base + near, base + near + 7 * 32, base - near - 1})
                if (id >= 1 && id < kIdLimit && id != kScriptInvalidID)
                    pool.push_back(id);
    std::ranges::sort(pool);
    pool.erase(std::unique(pool.begin(), pool.end()), pool.end());

    std::mt19937 random(3);
    std::map<ObjectID, std::string> expected;
    std::vector<std::pair<DeltaID, std::map<ObjectID, std::string>>> states{{Root().ActiveDelta(), expected}};
    std::size_t largest = 0;
    const auto check = [&](const char* after) {
        SCOPED_TRACE(after);
        ASSERT_EQ(Root().RecordCount(), expected.size());
        ObjectIDs ids;
        for (const Record* record : Root().Records()) {
            ids.push_back(record->id);
            EXPECT_EQ(record->As<StringAttributeData>().value, expected.at(record->id));
        }
        EXPECT_EQ(ids, ObjectIDs(std::views::keys(expected).begin(), std::views::keys(expected).end()));
        EXPECT_EQ(Root().AllOfType(nObjectType::StringAttribute), ids);
        for (const ObjectID id : pool)
            ASSERT_EQ(Root().Find(id) != nullptr, expected.contains(id)) << id;
        const std::size_t size = random() % 100 + 1;
        const std::vector<History::Run> runs = Root().Runs(size);
        ObjectIDs walked;
        for (const History::Run& run : runs) {
            std::size_t count = 0;
            run.ForEach([&](const Record& record) {
                walked.push_back(record.id);
                ++count;
            });
            EXPECT_EQ(run.Count(), count);
            EXPECT_EQ(run.Last(), count ? walked.back() : INVALID_ID);
            if (&run != &runs.back())
                EXPECT_GE(run.Count(), size);
        }
        EXPECT_EQ(walked, ids);
    };
    for (int round = 0; round < 60; ++round) {
        const int action = int(random() % 6);
        if (action == 0 && states.size() > 1) {
            // Back a few edits and forth again, or not.
            const std::size_t back = states.size() - 2 - random() % std::min<std::size_t>(states.size() - 1, 3);
            CurrentModel().RollTo(kRoot, states[back].first);
            expected = states[back].second;
            check("undo");
            if (random() % 2) {
                CurrentModel().RollTo(kRoot, states.back().first);
                expected = states.back().second;
                check("redo");
            } else {
                CurrentModel().DiscardRedo(kRoot);
                states.resize(back + 1);
            }
            continue;
        }
        EXPECT_GOOD(Edit(kRoot, [&](History& history) {
            for (int change = 0, changes = int(random() % 200); change < changes; ++change) {
                // Mostly ids of the pool, and some runs of neighbours, as a body's are.
                const ObjectID id = pool[random() % pool.size()] + (random() % 3 == 0 ? random() % 100 : 0);
                if (id >= kIdLimit || id == kScriptInvalidID)
                    continue;
                if (expected.contains(id) && random() % 2) {
                    history.Erase(id);
                    expected.erase(id);
                } else {
                    const std::string value = std::to_string(random());
                    Record record = MakeRecord(StringAttributeData{.key = "k", .value = value});
                    record.id = id;
                    if (expected.contains(id))
                        history.Erase(id);
                    history.Put(std::move(record));
                    expected[id] = value;
                }
            }
            // Now and then the records of a whole block or more go.
            if (action == 1) {
                const ObjectID from = pool[random() % pool.size()] / kBlock * kBlock;
                for (auto at = expected.lower_bound(from); at != expected.end() && at->first < from + 2 * kBlock;) {
                    history.Erase(at->first);
                    at = expected.erase(at);
                }
            }
        }));
        if (Root().ActiveDelta() != states.back().first)
            states.emplace_back(Root().ActiveDelta(), expected);
        check("an edit");
        largest = std::max(largest, expected.size());
    }
    EXPECT_GT(states.size(), 20u);
    EXPECT_GT(largest, 500u);
}

TEST_F(Histories, IdsComeFromTheRangeUntilItRunsOut) {
    CurrentModel().SetIdRange(1000, 1100);
    EXPECT_EQ(Box(), 1000);
    ObjectID body;
    EXPECT_FALSE(APIAddBox(kRoot, {}, {1, 1, 1}, body));
}

// The log, a move's copies waiting to be written and its motions keep the lower 32 bits of each id, and where the
// upper ones change. Edits whose ids cross such a bound, a move of many bodies among them, must commit, undo, redo and
// roll back exactly, and the move must tell its bodies as moved.
TEST_F(Histories, EditsOfIdsAcrossA32BitBoundUndoRedoAndRollBackExactly) {
    constexpr ObjectID kBound = ObjectID{1} << 32;
    // More bodies on each side than a move writes at once.
    CurrentModel().SetIdRange(kBound - 5000);
    ObjectIDs bodies;
    for (int i = 0; i < 200; ++i)
        bodies.push_back(Box({i * 20.0, 0, 0}, {i * 20.0 + 10, 10, 10}));
    ASSERT_LT(bodies.front(), kBound);
    ASSERT_GT(bodies.back(), kBound);
    const auto points = [] {
        std::vector<Point3d> at;
        for (ObjectID vertex : Root().AllOfType(nObjectType::Vertex))
            at.push_back(Root().DataOf<VertexData>(vertex).point);
        return at;
    };
    const std::vector<Point3d> start = points();
    const std::vector<Record> made = Snapshot();
    const DeltaID before = Root().ActiveDelta();
    const Vector3d shift{0, 5, 0};
    EXPECT_GOOD(APITransformObjects(kRoot, bodies, Transf3d::translation(shift)));
    const Delta& delta = Root().Deltas().back();
    EXPECT_EQ(std::vector(delta.motions.begin(), delta.motions.end()),
              (std::vector<Motion>{{Transf3d::translation(shift), bodies}}));
    const std::vector<Point3d> now = points();
    ASSERT_EQ(now.size(), start.size());
    for (std::size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i], start[i] + shift) << "vertex " << i;
    // Undo to an earlier step shows its records as they were, and redo the present ones; answers the present step.
    const auto undoesAndRedoes = [](DeltaID back, const std::vector<Record>& then) {
        const std::vector<Record> now = Snapshot();
        const DeltaID here = Root().ActiveDelta();
        EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, back, false));
        EXPECT_TRUE(Snapshot() == then);
        EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, here, false));
        EXPECT_TRUE(Snapshot() == now);
        return here;
    };
    const std::vector<Record> moved = Snapshot();
    const DeltaID after = undoesAndRedoes(before, made);
    {
        Transaction taken;
        EXPECT_GOOD(APITransformObjects(kRoot, bodies, Transf3d::translation(shift)));
        EXPECT_GOOD(APIDeleteObject(kRoot, bodies.front()));
        EXPECT_GOOD(APIDeleteObject(kRoot, bodies.back()));
        Box();
        taken.Rollback();
    }
    EXPECT_TRUE(Snapshot() == moved);
    // An inner edit taken back leaves the outer one to go on where it was, on either side of the bound.
    {
        Transaction outer;
        EXPECT_GOOD(APIDeleteObject(kRoot, bodies.front()));
        {
            Transaction inner;
            EXPECT_GOOD(
                APITransformObjects(kRoot, ObjectIDs(bodies.begin() + 1, bodies.end()), Transf3d::translation(shift)));
            EXPECT_GOOD(APIDeleteObject(kRoot, bodies.back()));
            inner.Rollback();
        }
        Box();
        EXPECT_GOOD(APIDeleteObject(kRoot, bodies[1]));
        outer.Commit();
    }
    undoesAndRedoes(after, moved);
}

} // namespace
} // namespace Gryph
