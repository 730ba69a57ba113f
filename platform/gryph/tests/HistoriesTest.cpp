#include "gryph/tests/KernelFixture.h"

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

TEST_F(Histories, IdsComeFromTheRangeUntilItRunsOut) {
    CurrentModel().SetIdRange(1000, 1100);
    EXPECT_EQ(Box(), 1000);
    ObjectID body;
    EXPECT_FALSE(APIAddBox(kRoot, {}, {1, 1, 1}, body));
}

} // namespace
} // namespace Gryph
