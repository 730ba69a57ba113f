/*
 * Compares the copy that ExtractObjects makes with one that Copier makes record by record, and
 * checks when ShareBodies agrees to share. The first test builds a scene for each case, copies it
 * both ways, and compares the copies by their record counts per type and by the bytes of an empty
 * model after each is pasted into it. The second keeps an extracted copy while its source is
 * edited, deleted and undone, and expects the copy's bytes to stay as they were. The helpers read
 * the current model and Pasted replaces it, so both copies have to be made before the first paste.
 */
#include "gryph/tests/KernelFixture.h"

#include "gryph/Layers.h"
#include "gryph/Levels.h"
#include "gryph/Materials.h"
#include "gryph/Objects.h"
#include "gryph/Utils.h"
#include "gryph/model/Copier.h"
#include "gryph/model/Transaction.h"
#include "gryph/storage/Serialization.h"
#include "gryph/storage/SharedCopy.h"
#include "gryph/storage/Transfer.h"

#include <functional>
#include <map>

namespace Gryph {
namespace {

class SharedCopy : public KernelTest {
protected:
    // Each path is a single step from kRoot, so the objects must lie in the root history itself
    // and not inside a group's definition.
    static GroupInstancePaths PathsOf(const ObjectIDs& objects) {
        GroupInstancePaths paths;
        for (ObjectID object : objects)
            paths.push_back(GroupInstancePath{{kRoot, object}});
        return paths;
    }

    static std::unique_ptr<Model> Extracted(const ObjectIDs& objects) {
        std::unique_ptr<Model> copy;
        // A failure is recorded without ending the test, since a fatal assertion cannot stand in a
        // function that returns a value. Callers check the pointer before they use it.
        EXPECT_GOOD(ExtractObjects(CurrentModel(), PathsOf(objects), copy));
        return copy;
    }

    /// A copy made record by record into a model of its own, as any copy into another model is.
    static std::unique_ptr<Model> CopiedRecordByRecord(const ObjectIDs& objects) {
        auto copy = std::make_unique<Model>();
        Transaction transaction(*copy);
        Copier(CurrentModel(), *copy).CopyObjects(Root(), objects, copy->Root(), {});
        transaction.Commit();
        return copy;
    }

    /// What a paste of the copy into an empty model makes of it, which does not depend on the copy's own ids.
    static std::string Pasted(const Model& copy) {
        ReplaceCurrentModel(std::make_unique<Model>());
        ObjectIDs pasted;
        EXPECT_GOOD(MergeModel(copy, kRoot, {}, pasted));
        return WriteModel(CurrentModel(), false);
    }

    /// How many records of each type the copy holds.
    static std::map<nObjectType, std::size_t> Census(const Model& copy) {
        std::map<nObjectType, std::size_t> counts;
        // A type that the copy lacks gets no entry, not an entry of zero, so two maps are equal
        // just when the same types occur equally often.
        copy.Root().ForEachRecord([&](const Record& record) { ++counts[record.type]; });
        return counts;
    }

    /// Boxes in a row, enough to be read on several threads.
    static ObjectIDs Boxes(int count = 600) {
        ObjectIDs boxes;
        // Box i runs from 12i to 12i + 10 in x, which leaves a gap of 2 before the next. Heights
        // go 5, 6, 7, 8 and round again, so neighbours differ in shape as well as in place.
        for (int i = 0; i < count; ++i)
            boxes.push_back(Box({12.0 * i, 0, 0}, {12.0 * i + 10, 10, 5.0 + i % 4}));
        return boxes;
    }

    // Takes the objects at first, first + step and so on: of 600 boxes, a step of 5 from 1 gives
    // 1, 6, 11 up to 596. The step must not be zero, or the loop would not end.
    static ObjectIDs Every(const ObjectIDs& objects, std::size_t step, std::size_t first = 0) {
        ObjectIDs chosen;
        for (std::size_t i = first; i < objects.size(); i += step)
            chosen.push_back(objects[i]);
        return chosen;
    }
};

TEST_F(SharedCopy, AnExtractedCopyPastesAsACopyRecordByRecordDoesAndSharesOnlyWhereThatHoldsAsItIs) {
    struct Case {
        const char* what;
        // Builds the scene in whatever model is current when it is called, so it has to run after
        // that model has been replaced by an empty one.
        std::function<ObjectIDs()> make;
        bool shares;
    };
    const std::vector<Case> cases = {
        {"bare boxes", [] { return Boxes(); }, true},
        {"painted, on layers and levels, with strings and a painted face",
         [] {
             const ObjectIDs boxes = Boxes();
             Painted(Every(boxes, 3), "Brick");
             // This stride meets the one above at boxes 6, 21, 36 and so on, so some boxes are
             // painted twice.
             Painted(Every(boxes, 5, 1), "Stone");
             Layered(Every(boxes, 2), {"Walls"});
             Layered(Every(boxes, 7, 1), {"Roofs"});
             ObjectID ground, upper;
             EXPECT_GOOD(APICreateLevel(kRoot, {"Ground", 0}, ground));
             EXPECT_GOOD(APICreateLevel(kRoot, {"Upper", 3}, upper));
             for (ObjectID box : Every(boxes, 4))
                 EXPECT_GOOD(APISetObjectLevels(kRoot, box, {ground, upper}));
             EXPECT_GOOD(Utils::SetOrCreateStringAttributeForObject(kRoot, boxes[3], "use", "shop"));
             ObjectID glass;
             // Box 8 falls in neither painted stride, so the glass on its one face is the only
             // paint it carries.
             EXPECT_GOOD(APICreateMaterial(kRoot, {"Glass"}, {}, glass));
             EXPECT_GOOD(APISetObjectsMaterial(kRoot, {Below(Root(), boxes[8], nObjectType::Face)[2]}, glass, true));
             return boxes;
         },
         true},
        {"a string that a copy leaves behind",
         [] {
             // The one marked box lies in the middle of the row, so a look at the first or last
             // bodies would not be enough to refuse.
             const ObjectIDs boxes = Boxes();
             EXPECT_GOOD(
                 Utils::SetOrCreateStringAttributeForObject(kRoot, boxes[300], "serial", "7", CopyBehavior::DoNotCopy));
             return boxes;
         },
         false},
        {"two materials alike but for their place in the list",
         [] {
             const ObjectIDs boxes = Boxes();
             Painted({boxes[0]}, "Brick");
             Painted({boxes[1]}, "Brick");
             return boxes;
         },
         false},
        {"a group among the bodies",
         [] {
             ObjectIDs elements = Boxes(10);
             elements.push_back(Group({Box({0, 20, 0})}));
             return elements;
         },
         false},
        {"a face", [] { return ObjectIDs{Below(Root(), Box(), nObjectType::Face)[0]}; }, false},
    };
    for (const Case& test : cases) {
        ReplaceCurrentModel(std::make_unique<Model>());
        const ObjectIDs objects = test.make();
        // ShareBodies answers with null where it does not share. It is asked on its own, because
        // the comparisons below must hold whichever answer it gives.
        EXPECT_EQ(ShareBodies(CurrentModel(), PathsOf(objects)) != nullptr, test.shares) << test.what;
        const std::unique_ptr<Model> extracted = Extracted(objects);
        const std::unique_ptr<Model> reference = CopiedRecordByRecord(objects);
        ASSERT_TRUE(extracted && reference) << test.what;
        EXPECT_EQ(Census(*extracted), Census(*reference)) << test.what;
        // The bytes are long: only whether they match is told.
        EXPECT_TRUE(Pasted(*extracted) == Pasted(*reference)) << test.what;
    }
}

TEST_F(SharedCopy, HoldsTheBodiesAsTheyWereWhenCopiedWhateverBecomesOfThemAfter) {
    const ObjectIDs boxes = Boxes(4);
    const ObjectID material = Painted(boxes);
    const ObjectID layer = Layered(boxes);
    const std::unique_ptr<Model> copy = Extracted(boxes);
    ASSERT_TRUE(copy);
    const std::string copied = WriteModel(*copy, false);

    EXPECT_GOOD(APITransformObjects(kRoot, {boxes[0]}, Shift(5)));
    EXPECT_GOOD(APITransformObjects(kRoot, boxes, Transf3d::rotation({{}, {0, 0, 1}}, 0.5)));
    EXPECT_GOOD(APISetMaterialData(kRoot, material, {"Stone"}, {}));
    EXPECT_GOOD(APISetLayerData(kRoot, layer, {"Roofs", false}));
    EXPECT_GOOD(APISetObjectsMaterial(kRoot, {Below(Root(), boxes[1], nObjectType::Face)[0]}, INVALID_ID));
    // Taken after the edits above, so the undo brings the deleted boxes back as edited, not as
    // they were when copied.
    const DeltaID before = Root().ActiveDelta();
    EXPECT_GOOD(APIDeleteObjects(kRoot, boxes));
    EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, before, false));
    EXPECT_TRUE(WriteModel(*copy, false) == copied);

    // A record that the open transaction made changes in place while only its table holds it, and not once a copy
    // holds it too.
    std::unique_ptr<Model> fresh;
    Interval3d box;
    {
        Transaction edit;
        const ObjectID made = Copier(CurrentModel(), CurrentModel()).CopyObjects(Root(), {boxes[2]}, Root(), {})[0];
        fresh = Extracted({made});
        box = BoxOf(Root(), made);
        // Puts a vertex 1 beyond the far corner on each axis, so the box must grow. Were the
        // record changed in place, the fresh copy would grow with it.
        Root().SetData(Below(Root(), made, nObjectType::Vertex)[0], VertexData{box.max + Vector3d{1, 1, 1}});
        EXPECT_NE(BoxOf(Root(), made), box);
    }
    // The edit has ended without a commit, so the copy has to hold its records after the source
    // object is gone.
    ASSERT_TRUE(fresh);
    EXPECT_EQ(BoxOf(fresh->Root(), INVALID_ID), box);
}

} // namespace
} // namespace Gryph
