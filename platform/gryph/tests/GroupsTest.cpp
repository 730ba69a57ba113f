/*
 * Checks groups, that is definitions in histories of their own and the instances that place them:
 * sharing and making unique, grouping, flattening, nesting, and what becomes of paint, layers and
 * strings on the way. The tests make groups from boxes and cylinders in the root, then look at the
 * root and at the definition, often comparing the measure and the box before and after. Undo works
 * on one history at a time, so a test that takes a definition back as well does so separately.
 */
#include "gryph/model/Elements.h"
#include "gryph/model/Placements.h"
#include "gryph/tests/KernelFixture.h"

namespace Gryph {
namespace {

using Groups = KernelTest;

// Volumes show who shares what: the box counts 1000 and each small one, added to a definition, 1.
TEST_F(Groups, InstancesShareTheirDefinitionUntilMadeUnique) {
    const ObjectID first = Group({Box()}), second = Copy(first, Shift(20));
    Box({}, {1, 1, 1}, Definition(first));
    // One small box in the shared definition shows up in both instances: 2 * 1001.
    EXPECT_DOUBLE_EQ(Measure().volume, 2002);

    EXPECT_GOOD(APIMakeInstancesUnique(kRoot, {second}));
    // The only instance of its group is unique already, and keeps it.
    const HistoryID own = Definition(second);
    EXPECT_GOOD(APIMakeInstancesUnique(kRoot, {second}));
    EXPECT_EQ(Definition(second), own);
    // Now only the second instance may grow: the first stays at 1001 and the second comes to 1002.
    Box({}, {1, 1, 1}, Definition(second));
    EXPECT_DOUBLE_EQ(Measure(first).volume, 1001);
    EXPECT_DOUBLE_EQ(Measure(second).volume, 1002);

    // Refused, since an instance still uses the definition.
    EXPECT_FALSE(APIDeleteHistory(Definition(second)));
    EXPECT_GOOD(APIDeleteObjects(kRoot, {first, second}));
    EXPECT_TRUE(Root().Records().empty());
}

/// Grouping copies bodies record by record and erases them whole, under a placement that must be undone inside.
TEST_F(Groups, GroupedBodiesKeepTheirLookAndSharedCurvesAndUndoLeavesNoTrace) {
    ObjectID cylinder = INVALID_ID;
    EXPECT_GOOD(APIAddCylinder(kRoot, {0, 0, 0}, 2, 5, 12, cylinder));
    const ObjectID block = Box({20, 0, 0}, {30, 10, 10});
    const ObjectID material = Painted({Root().AllOfType(nObjectType::Face)[0]});
    const ObjectID layer = Layered({block});
    EXPECT_GOOD(Utils::SetOrCreateStringAttributeForObject(kRoot, cylinder, "use", "column"));
    const Measurement before = Measure();
    // Copies the records rather than keeping pointers, because the edits that follow replace what
    // the root holds.
    const auto rootRecords = [] {
        std::vector<Record> records;
        for (const Record* record : Root().Records())
            records.push_back(*record);
        return records;
    };
    const std::vector<Record> start = rootRecords();
    const DeltaID ungrouped = Root().ActiveDelta();

    ObjectID group = INVALID_ID;
    // The group is placed with a turn and a shift, so its definition must hold the bodies moved
    // the opposite way for them to stay where they are in the world. The measures and the box
    // below check this.
    EXPECT_GOOD(
        APICreateGroup(kRoot, {cylinder, block}, group, {Shift(5, 0, 0) * Transf3d::rotation({{}, {0, 0, 1}}, 1)}));
    const History& definition = CurrentModel().Get(Definition(Root().Get(group).Children().front()));
    EXPECT_EQ(Root().AllOfType(nObjectType::Body), ObjectIDs{});
    // With 12 sides, one circle for each edge would make 24.
    EXPECT_EQ(definition.AllOfType(nObjectType::Circle).size(), 2) << "each rim's edges share one circle";
    EXPECT_EQ(definition.AllOfType(nObjectType::Cylinder).size(), 1);
    ObjectIDs used;
    EXPECT_GOOD(APIGetUsedMaterialsReadOnly(definition.Id(), used));
    EXPECT_EQ(used, ObjectIDs{material});
    EXPECT_EQ(definition.AllOfType(nObjectType::LayerAttribute).size(), 1);
    EXPECT_EQ(Utils::GetStringAttributeForObject(definition.Id(), definition.Elements().at(0), "use"), "column");
    std::vector<Result> problems;
    EXPECT_GOOD(APICheckHistoryValidityReadOnly(kRoot, problems));
    // The message is evaluated only when the check fails, so `front()` is not called on an empty
    // list.
    EXPECT_TRUE(problems.empty()) << problems.front().GetErrorString();
    EXPECT_NEAR(Measure().volume, before.volume, 1e-9);
    EXPECT_NEAR(Measure().area, before.area, 1e-9);
    const Interval3d box = BoxOf(Root(), INVALID_ID);
    // With 12 sides, corners of the cylinder fall on both axes, so its box reaches exactly -2 in x
    // and y. The sum of the two distances is small only when both corners of the box are right.
    EXPECT_LT(box.min.distanceTo({-2, -2, 0}) + box.max.distanceTo({30, 10, 10}), 1e-9);

    EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, ungrouped, true));
    // Compares whole records, so ids, links and attributes must be back too, not just the shapes.
    EXPECT_TRUE(rootRecords() == start);
    EXPECT_EQ(LayerOf(Root(), Root().Get(block)), layer);
}

/// Without a placement the definition takes each body over as it was, ids and links, paint, layer, curves and strings.
TEST_F(Groups, GroupingInPlaceKeepsEachBodyRecordForRecordAndUndoAndRedoSwapItBack) {
    ObjectID cylinder = INVALID_ID;
    EXPECT_GOOD(APIAddCylinder(kRoot, {0, 0, 0}, 2, 5, 12, cylinder));
    const ObjectID block = Box({20, 0, 0}, {30, 10, 10});
    Painted({Below(Root(), block, nObjectType::Face).at(2)});
    Layered({block});
    EXPECT_GOOD(Utils::SetOrCreateStringAttributeForObject(kRoot, cylinder, "use", "column"));
    std::map<ObjectID, Record> bodies;
    // Keeps by id the records that belong to either body; the material and the layer belong to
    // neither.
    for (const Record* record : Root().Records())
        if (const ObjectID element = ElementOf(Root(), record->id); element == cylinder || element == block)
            bodies.emplace(record->id, *record);
    const Measurement before = Measure();
    const std::vector<Record> start = Snapshot();
    const DeltaID ungrouped = Root().ActiveDelta();

    const ObjectID instance = Group({cylinder, block});
    const History& definition = CurrentModel().Get(Definition(instance));
    std::map<ObjectID, Record> grouped;
    // The material and the layer in the definition have no owner and are no elements, so they are
    // left out, to match what `bodies` holds.
    for (const Record* record : definition.Records())
        if (!record->Owners().empty() || IsElement(record->type))
            grouped.emplace(record->id, *record);
    // Equal maps mean equal ids as well: the bodies were taken over, not copied.
    EXPECT_TRUE(grouped == bodies);
    EXPECT_EQ(Root().AllOfType(nObjectType::Body), ObjectIDs{});
    std::vector<Result> problems;
    EXPECT_GOOD(APICheckHistoryValidityReadOnly(definition.Id(), problems));
    EXPECT_TRUE(problems.empty()) << problems.front().GetErrorString();
    EXPECT_NEAR(Measure().area, before.area, 1e-9);
    const DeltaID made = Root().ActiveDelta();

    // The root goes back first, so the instance is gone before its definition is emptied. The redo
    // below runs the other way: the definition is filled again before the instance returns.
    EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, ungrouped, false));
    EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(definition.Id(), kStartDelta, false));
    EXPECT_TRUE(Snapshot() == start);
    EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(definition.Id(), definition.Deltas().back().id, false));
    EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, made, false));
    EXPECT_EQ(Root().AllOfType(nObjectType::Body), ObjectIDs{});
    EXPECT_NEAR(Measure().volume, before.volume, 1e-9);
}

/// A body is all that it owns, in order, unless something outside owns a part of it too: then grouping copies it.
TEST_F(Groups, ABodyThatSharesARecordIsCopiedIntoTheGroupAndKeepsItsLook) {
    ObjectID cylinder = INVALID_ID;
    EXPECT_GOOD(APIAddCylinder(kRoot, {0, 0, 0}, 2, 5, 12, cylinder));
    ObjectIDs all;
    for (const Record* record : Root().Records())
        all.push_back(record->id);
    // The root holds nothing but the cylinder yet, so its records, in order, must be those of the
    // body.
    EXPECT_EQ(BodyRecords(Root(), cylinder), all) << "its faces, edges, vertices, circles and the cylinder";

    const ObjectID block = Box({20, 0, 0}, {30, 10, 10}), other = Box({40, 0, 0}, {50, 10, 10});
    const ObjectID face = Below(Root(), block, nObjectType::Face).at(0);
    const ObjectID otherFace = Below(Root(), other, nObjectType::Face).at(0);
    const ObjectID material = Painted({face});
    const ObjectID paint = Root().Get(face).Attributes().front();
    // Makes the paint of one box belong to a face of the other too. The link is entered on both
    // sides, as owner and as owned, so the model stays consistent and the body is merely shared in
    // part.
    EXPECT_GOOD(Edit(kRoot, [&](History& h) {
        h.Modify(otherFace).AddOwned(paint, h.TypeOf(paint));
        h.Modify(paint).Owners().push_back(otherFace);
    }));
    // An empty list says that the body cannot be taken as a whole, for the other box just as for
    // the one that had the paint first.
    EXPECT_EQ(BodyRecords(Root(), block), ObjectIDs{});
    EXPECT_EQ(BodyRecords(Root(), other), ObjectIDs{});
    // Enough boxes besides for the bodies to be read on several threads.
    ObjectIDs grouped{cylinder, block, other};
    for (int i = 0; i < 100; ++i)
        grouped.push_back(Box({0, 20.0 + 12 * i, 0}, {10, 30.0 + 12 * i, 10}));
    const Measurement before = Measure();

    const History& definition = CurrentModel().Get(Definition(Group(grouped)));
    EXPECT_EQ(definition.Elements().size(), grouped.size());
    // Once the block is copied, the other body is all its own, and moves as it is.
    for (ObjectID kept : grouped)
        EXPECT_EQ(definition.Find(kept) != nullptr, kept != block) << kept;
    EXPECT_EQ(Root().AllOfType(nObjectType::Body), ObjectIDs{});
    ObjectIDs used;
    EXPECT_GOOD(APIGetUsedMaterialsReadOnly(definition.Id(), used));
    // Both painted faces lead to one material, also after one of them was copied and the other
    // moved.
    EXPECT_EQ(used, ObjectIDs{material});
    std::vector<Result> problems;
    EXPECT_GOOD(APICheckHistoryValidityReadOnly(definition.Id(), problems));
    EXPECT_TRUE(problems.empty()) << problems.front().GetErrorString();
    EXPECT_NEAR(Measure().volume, before.volume, 1e-9);
    EXPECT_NEAR(Measure().area, before.area, 1e-9);
}

TEST_F(Groups, NestedPlacementsAreFoundAndFlattened) {
    const ObjectID inner = Group({Box()});
    const HistoryID definition = Definition(inner);
    const ObjectID outer = Group({inner, Copy(inner, Shift(20))});
    // The scaling applies first and the shift after it, so the second outer instance is twice as
    // large and 100 further along y.
    Copy(outer, Shift(0, 100) * Transf3d::scaling({}, 2));

    std::vector<Transf3d> transforms;
    GroupInstancePaths paths;
    EXPECT_GOOD(APIGetAllAggregateTransf3dsReadOnly(definition, kRoot, transforms, paths));
    // Two instances of the inner group in each of two outer ones.
    ASSERT_EQ(paths.size(), 4);
    // The inner copy lies at x = 20 in its group; the outer placement doubles that to 40 and adds
    // 100 in y.
    EXPECT_EQ(transforms.back().origin(), (Point3d{40, 100, 0}));
    Transf3d alongPath;
    EXPECT_GOOD(paths.back().GetObjectTransform(alongPath));
    EXPECT_EQ(alongPath, transforms.back());

    const Interval3d box = BoxOf(Root(), INVALID_ID);
    EXPECT_GOOD(APIFlattenGroupsOrInstances(kRoot, Root().AllOfType(nObjectType::Group), true));
    // Nothing but bodies is left on its own in the root, so the groups at both depths are
    // dissolved.
    EXPECT_EQ(Root().NonOwned(), Root().AllOfType(nObjectType::Body));
    EXPECT_EQ(BoxOf(Root(), INVALID_ID), box);
    // Two boxes at 1000 and two at twice the size, so 8000 each.
    EXPECT_DOUBLE_EQ(Measure().volume, 18000);
    // The path leads through instances that the flattening has removed.
    EXPECT_FALSE(paths.back().IsAlive());
}

TEST_F(Groups, AGroupCannotContainItself) {
    const ObjectID inner = Group({Box()});
    const HistoryID innerDefinition = Definition(inner);
    const ObjectID outer = Group({inner});
    ObjectID made;
    ObjectIDs copies;
    // Directly inside itself; then by way of the outer group, which already holds the inner one;
    // and last by copying an instance of the outer group into it.
    EXPECT_FALSE(APIAddInstance(innerDefinition, innerDefinition, {}, made));
    EXPECT_FALSE(APIAddInstance(innerDefinition, Definition(outer), {}, made));
    EXPECT_FALSE(APICopyOrSketchAndTransformObjects(kRoot, innerDefinition, {outer}, copies, {}));
}

TEST_F(Groups, UngroupedContentKeepsItsLook) {
    const ObjectID box = Box();
    // Painted before the grouping, so the face carries its own material into the definition. The
    // paint and the hidden layer that follow sit on the instance and have to come down to the
    // content when it is dissolved.
    const ObjectID own = Painted({Root().AllOfType(nObjectType::Face)[0]}, "Own");
    const ObjectID instance = Group({box});
    const ObjectID inherited = Painted({instance}), layer = Layered({instance}, {"Hidden", false});
    ObjectIDs bodies, used;
    EXPECT_GOOD(APIFlattenGroupsOrInstances(kRoot, {instance}, false, false, &bodies));
    EXPECT_GOOD(APIGetUsedMaterialsReadOnly(kRoot, used));
    // The painted face keeps its own material and the instance's goes to the rest, so both are
    // still used.
    EXPECT_EQ(used, (ObjectIDs{own, inherited}));
    // Asked of a vertex, since the layer on the body has to hide its parts too.
    EXPECT_TRUE(Utils::IsObjectHidden(kRoot, Root().AllOfType(nObjectType::Vertex)[0]));

    EXPECT_GOOD(APIDeleteObject(kRoot, layer));
    // Without the layer nothing hides the body, so hiding came from the layer alone.
    EXPECT_FALSE(Utils::IsObjectHidden(kRoot, bodies.at(0)));
}

TEST_F(Groups, ACopyLeavesSomeStringsBehindButGroupingDoesNot) {
    const ObjectID box = Box();
    EXPECT_GOOD(Utils::SetOrCreateStringAttributeForObject(kRoot, box, "serial", "1", CopyBehavior::DoNotCopy));
    EXPECT_GOOD(Utils::SetOrCreateStringAttributeForObject(kRoot, box, "use", "shop"));
    // The copy is taken while the box is still in the root; the grouping afterwards takes the box
    // itself.
    const ObjectID copy = Copy(box, Shift(20));
    EXPECT_EQ(Utils::GetStringAttributeForObject(kRoot, copy, "serial"), std::nullopt);
    EXPECT_EQ(Utils::GetStringAttributeForObject(kRoot, copy, "use"), "shop");
    const History& definition = CurrentModel().Get(Definition(Group({box})));
    EXPECT_EQ(Utils::GetStringAttributeForObject(definition.Id(), definition.Elements().at(0), "serial"), "1");
}

TEST_F(Groups, AnUngroupCarriesTheStringsOfInnerGroupsWhichThenGoOneByOne) {
    const ObjectID outer = Group({Group({Box()})});
    const HistoryID definition = Definition(outer);
    const ObjectID inner = CurrentModel().Get(definition).AllOfType(nObjectType::Group).at(0);
    EXPECT_GOOD(Utils::SetOrCreateStringAttributeForObject(definition, inner, "node", "n1"));
    EXPECT_GOOD(Utils::SetOrCreateStringAttributeForObject(definition, inner, "use", "shop"));

    EXPECT_GOOD(APIFlattenGroupsOrInstances(kRoot, {outer}, false));
    const ObjectIDs groups = Root().AllOfType(nObjectType::Group);
    // Looks for the group by its string, without relying on the id that it had inside the
    // definition.
    const auto carried = std::ranges::find_if(
        groups, [](ObjectID group) { return Utils::GetStringAttributeForObject(kRoot, group, "use") == "shop"; });
    ASSERT_NE(carried, groups.end()) << "the inner group's record came out with its strings";
    const ObjectID group = *carried;
    const DeltaID ungrouped = Root().ActiveDelta();

    EXPECT_GOOD(Utils::DeleteStringAttributeForObject(kRoot, group, "node"));
    EXPECT_EQ(Utils::GetStringAttributeForObject(kRoot, group, "node"), std::nullopt);
    EXPECT_EQ(Utils::GetStringAttributeForObject(kRoot, group, "use"), "shop");
    // The definition still holds its own inner group, and deleting a string from the one in the
    // root must not reach it.
    EXPECT_EQ(Utils::GetStringAttributeForObject(definition, inner, "node"), "n1");
    const DeltaID deleted = Root().ActiveDelta();
    EXPECT_GOOD(Utils::DeleteStringAttributeForObject(kRoot, group, "node"));
    // An empty delta here would add a step to undo that does nothing.
    EXPECT_EQ(Root().ActiveDelta(), deleted) << "nothing to delete makes no change";

    // Going back to the delta after the ungrouping restores only the deleted string, and going on
    // to `deleted` removes it again.
    EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, ungrouped, false));
    EXPECT_EQ(Utils::GetStringAttributeForObject(kRoot, group, "node"), "n1");
    EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, deleted, false));
    EXPECT_EQ(Utils::GetStringAttributeForObject(kRoot, group, "node"), std::nullopt);
}

} // namespace
} // namespace Gryph
