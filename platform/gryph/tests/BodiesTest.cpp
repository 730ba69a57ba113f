/*
 * Checks bodies and meshes from their making to their deletion: transforms, undo and redo,
 * measuring, sections, tessellation, the validity check and the refusal of bad input. The tests
 * build small shapes in the root of the current model with the fixture's helpers, run the API on
 * them, and compare measurements, record counts or whole snapshots with values that can be worked
 * out by hand. Where undo matters, a test notes the id of the active delta before the edit and
 * goes back to it afterwards.
 */
#include "gryph/tests/KernelFixture.h"

#include "gryph/display/Tessellation.h"
#include "gryph/model/Elements.h"
#include "gryph/storage/Serialization.h"

#include <numbers>

namespace Gryph {
namespace {

using Bodies = KernelTest;
using enum nObjectType;

/// A move may name its elements in any order, some twice, or through a part beside its body: each element moves once,
/// as the list ascending and each once moves it.
TEST_F(Bodies, AMoveOfElementsInAnyOrderOrTwiceMovesEachOnce) {
    // The three elements lie apart along x, so their boxes tell them from one another.
    const ObjectID first = Box(), second = Box({20, 0, 0}, {30, 10, 10});
    const ObjectID instance = Group({Box({40, 0, 0}, {50, 10, 10})});
    ObjectIDs faces;
    EXPECT_GOOD(APIGetObjectsByTypeReadOnly(kRoot, first, Face, faces, false));
    const ObjectIDs elements{first, second, instance};
    // The lowest corner of each element's box, in the order of `elements` whatever order a case
    // names them in, so that positions before and after can be compared by index.
    const auto corners = [&] {
        std::vector<Point3d> at;
        for (ObjectID element : elements) {
            Interval3d box;
            EXPECT_GOOD(APIGetBoxReadOnly(kRoot, element, box));
            at.push_back(box.min);
        }
        return at;
    };
    const Vector3d shift{5, -3, 1};
    const struct {
        const char* name;
        ObjectIDs objects;
    } cases[] = {
        {"ascending", elements},
        {"descending", {instance, second, first}},
        {"twice", {first, first, second, instance, instance}},
        {"a part beside its body", {faces.at(0), first, second, instance}},
    };
    // An element that was moved once for each time it is named would end at twice the shift, {10,
    // -6, 2}, in the case that lists it twice, and so would the first body if its face moved it
    // again.
    for (const auto& [name, objects] : cases) {
        SCOPED_TRACE(name);
        const std::vector<Point3d> start = corners();
        const DeltaID before = Root().ActiveDelta();
        EXPECT_GOOD(APITransformObjects(kRoot, objects, Transf3d::translation(shift)));
        const std::vector<Point3d> moved = corners();
        for (std::size_t i = 0; i < elements.size(); ++i)
            EXPECT_TRUE(moved[i].isEqual(start[i] + shift)) << "element " << i;
        // Takes the move back, so that the next case starts from the same place.
        EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, before, true));
    }
}

TEST_F(Bodies, ABoxKeepsItsIdsThroughMoveUndoAndRedo) {
    const ObjectID box = Box({}, {10, 20, 30});
    // A box has 6 faces with 4 coedges each, which makes 24; two coedges share an edge, which
    // makes 12.
    EXPECT_EQ((std::array{Count(Face), Count(Coedge), Count(Edge), Count(Vertex)}),
              (std::array<std::size_t, 4>{6, 24, 12, 8}));
    // For sides of 10, 20 and 30: the volume is 10 * 20 * 30, the area 2 * (200 + 300 + 600), and
    // the length of the edges 4 * (10 + 20 + 30).
    EXPECT_DOUBLE_EQ(Measure(box).volume, 6000);
    EXPECT_DOUBLE_EQ(Measure(box).area, 2200);
    EXPECT_DOUBLE_EQ(Measure(box).length, 240);

    const auto made = Snapshot();
    const DeltaID madeDelta = Root().ActiveDelta();
    EXPECT_GOOD(APITransformObjects(kRoot, {box}, Shift(5)));
    const auto moved = Snapshot();
    // This refers into the root's own list of deltas and is read again after the undo, so the
    // undone delta has to stay in that list.
    const Delta& move = Root().Deltas().back();
    const auto id = [](const Record& record) { return ObjectID(record.id); };
    // Compares only the ids, in order: a move changes what records hold but neither adds, drops
    // nor renumbers any.
    EXPECT_TRUE(std::ranges::equal(made, moved, {}, id, id));
    // The shift runs along x, so all 8 vertices move, but only the two faces across x get another
    // plane; the other four slide within theirs.
    EXPECT_EQ(move.changes.size(), 8 + 2) << "only the vertices and the two faces whose planes moved";
    EXPECT_EQ(move.Touched(), ObjectIDs{box});

    EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, madeDelta, false));
    EXPECT_EQ(Snapshot(), made);
    EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, move.id, false));
    EXPECT_EQ(Snapshot(), moved);
}

// A large model is mostly boxes, so each of a box's records keeps its owners, children and attributes in the word of
// its list, with no block of their own: as it is made, moved and copied, and as a file is read back.
TEST_F(Bodies, ABoxsLinksLieInItsRecordsWords) {
    const ObjectID box = Box({}, {10, 20, 30});
    EXPECT_GOOD(APITransformObjects(kRoot, {box}, Shift(5)));
    ObjectIDs copies;
    EXPECT_GOOD(APICopyOrSketchAndTransformObjects(kRoot, kRoot, {box}, copies, Shift(20), 2));
    ASSERT_EQ(copies.size(), 2u);
    const auto expectInWord = [](const Model& model, const std::string& when) {
        std::size_t records = 0;
        for (const Record* record : model.Get(kRoot).Records()) {
            // Records that are neither elements nor parts of a body are not held to this rule, nor
            // counted.
            if (!IsElement(record->type) && !IsBodyPart(record->type))
                continue;
            ++records;
            const auto [owners, children, attributes] = record->Links();
            EXPECT_TRUE(record->LinksInWord()) << when << " " << TypeName(record->type) << " " << owners.size()
                                               << " owners, " << children.size() << " children";
        }
        // The box and its two copies make three bodies of 59 records. A body with its lump, shell,
        // 6 faces, 24 coedges, 12 edges and 8 vertices comes to 53; the other 6 are one for each
        // face. The count also keeps the loop from passing because it met no records.
        EXPECT_EQ(records, 3 * 59u) << when;
    };
    expectInWord(CurrentModel(), "made");
    std::unique_ptr<Model> read;
    // Comparing the error text with an empty one shows the reason when reading fails, and the
    // assertion stops the test before `read` is used.
    ASSERT_EQ(ReadModel(WriteModel(CurrentModel(), false), read).GetErrorString(), "");
    expectInWord(*read, "read");
}

TEST_F(Bodies, PrimitivesAreClosedSolids) {
    struct Case {
        std::function<Result(ObjectID&)> add;
        std::size_t faces;
        double volume;
    };
    // The volumes are those of the faceted shapes, not of the round ones. A cylinder of radius 5
    // and height 10 with 24 sides has a base of 12 * 25 * sin(15°) = 77.6457, so 776.457 rather
    // than the 785.398 of a true one, and 24 + 2 faces. A negative height has to give the same
    // positive volume.
    const Case cases[] = {
        {[](ObjectID& b) { return APIAddCylinder(kRoot, {}, 5, 10, 24, b); }, 26, 776.457},
        {[](ObjectID& b) { return APIAddCylinder(kRoot, {}, 5, -10, 24, b); }, 26, 776.457},
        {[](ObjectID& b) {
             // A third of the box around it: 6 * 6 * 6 / 3 = 72, with a base and four sloping
             // faces.
             return APIAddPyramid(kRoot, {}, {6, 6, 6}, b);
         },
         5, 72},
        {[](ObjectID& b) {
             // Half of the box around it: 6 * 6 * 6 / 2 = 108.
             return APIAddRoof(kRoot, {6, 6, 6}, {}, b);
         },
         5, 108},
        {[](ObjectID& b) { return APIAddDome(kRoot, {}, 3, 4, b); }, 5, 18},
        {[](ObjectID& b) { return APIAddSphere(kRoot, {}, 1, 24, b); }, 288, 4.070},
        {[](ObjectID& b) {
             // A mirroring reverses the direction of rings, so without a correction the faces
             // would look inwards and fail the check below.
             return APIAddBox(kRoot, {}, {1, 2, 3}, b, Transf3d::mirroring({{1, 1, 0}, 4}));
         },
         6, 6},
    };
    for (const auto& [add, faces, volume] : cases) {
        ObjectID body;
        EXPECT_GOOD(add(body));
        EXPECT_EQ(Below(Root(), body, Face).size(), faces);
        EXPECT_NEAR(Measure(body).volume, volume, 1e-3);
        EXPECT_TRUE(Measure(body).closed);
        // A point inside the shape, a hundredth of the way from the middle of its box to the
        // lowest corner. It lies behind a face that looks outwards, where the signed distance is
        // negative; a face turned inwards would give a clearly positive one.
        const Point3d centre = Lerp(BoxOf(Root(), body).mid(), BoxOf(Root(), body).min, 0.01);
        for (ObjectID face : Below(Root(), body, Face))
            EXPECT_LT(Root().DataOf<FaceData>(face).plane.signedDistanceTo(centre), 0.1) << "faces look outwards";
    }
}

TEST_F(Bodies, BadInputChangesNothing) {
    const ObjectID box = Box(), mesh = Tetrahedron();
    const auto before = Snapshot();
    // Compared at the end too, since a refused call must not use up ids either.
    const ObjectID nextId = CurrentModel().NextId();
    ObjectID made;
    // Among these are a box without depth, numbers that are not finite or far too large, a
    // cylinder of two sides, a ring whose third corner leaves the plane of the others, and a ring
    // that crosses itself. Calls that name a good box together with the unknown id 999 check that
    // the good part is not carried out before the bad one is found.
    const Result results[] = {
        APIAddBox(kRoot, {}, {1, 0, 1}, made),
        APIAddBox(kRoot, {}, {1, NAN, 1}, made),
        APIAddBox(kRoot, {}, {1, 1e300, 1}, made),
        APIAddBox(999, {}, {1, 1, 1}, made),
        APIAddCylinder(kRoot, {}, NAN, 1, 24, made),
        APIAddCylinder(kRoot, {}, 1, 1, 2, made),
        APIAddFaces(kRoot, {{{{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}}}}, made),
        APIAddFaces(kRoot, {{{{0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {1, 3, 0}, {3, 3, 0}, {1, -1, 0}}}}, made),
        APICreateMesh(kRoot, {{0, 0, 0}, {0, 1, 2}}, made),
        APITransformObjects(kRoot, {box, 999}, Shift(1)),
        APITransformObjects(kRoot, {box}, Transf3d::scaling({}, 0)),
        APITransformObjects(kRoot, {mesh, box}, Transf3d::scaling({}, 1e-8)),
        APIDeleteObjects(kRoot, {box, 999}),
        APISetObjectsMaterial(kRoot, {box}, mesh),
    };
    // The distance from the start of the array is the index of the case that was wrongly accepted.
    for (const Result& result : results)
        EXPECT_FALSE(result.IsGood()) << "case " << &result - results;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(CurrentModel().NextId(), nextId);
}

TEST_F(Bodies, CurvesFollowATransformOrAreDropped) {
    ObjectID cylinder;
    EXPECT_GOOD(APIAddCylinder(kRoot, {}, 5, 10, 24, cylinder));
    // The faces round the side come after the two caps, so the last one lies on the cylinder.
    const ObjectID side = Root().AllOfType(Face).back();
    // x and y grow alike, so the section stays a circle: the radius goes from 5 to 10. The scaling
    // applies first and the shift after it, which puts the centre at {1, 0, 0} rather than {2, 0,
    // 0}.
    EXPECT_GOOD(APITransformObjects(kRoot, {cylinder}, Shift(1) * Transf3d::scaling({}, {2, 2, 3})));

    double radius;
    Point3d centre;
    UnitVector3d axis, xAxis;
    ObjectIDs siblings;
    bool isOn = false;
    EXPECT_GOOD(APIIsFaceOnCylinderReadOnly(kRoot, side, radius, centre, axis, xAxis, siblings, isOn));
    ASSERT_TRUE(isOn);
    EXPECT_EQ(std::tuple(radius, centre, siblings.size()), std::tuple(10.0, Point3d{1, 0, 0}, 24u));
    EXPECT_EQ(SmoothlyConnectedFaces(Root(), side).size(), 24);

    // Stretching x alone turns the circles into ellipses, which these records cannot describe, so
    // they have to go while the faces stay.
    EXPECT_GOOD(APITransformObjects(kRoot, {cylinder}, Transf3d::scaling({}, {2, 1, 1})));
    EXPECT_EQ(Count(Cylinder) + Count(Circle), 0);
}

TEST_F(Bodies, AVoidBelongsToItsSolidAndShowsInSections) {
    const ObjectID cube = HollowCube();
    // The void is a second shell of the same lump, not a lump of its own.
    EXPECT_EQ(std::pair(Count(Lump), Count(Shell)), std::pair(1ul, 2ul));
    EXPECT_DOUBLE_EQ(Measure(cube).volume, 1000 - 64);

    const Transf3d mirror = Transf3d::mirroring({UnitVector3d::kX, 0});
    // The void is 4 wide and reaches from 3 to 7, so a cut through it has an area of 100 - 16 =
    // 84. A cut at a lower end already counts, at 0 and at 3, while one at an upper end no longer
    // does, at 7 and at 10.
    for (const auto [elevation, area] : {std::array{-1, 0}, {0, 100}, {3, 84}, {5, 84}, {7, 100}, {10, 0}})
        for (const Transf3d& transform : {Transf3d{}, mirror}) {
            Section section;
            EXPECT_GOOD(APIGetHorizontalSectionReadOnly(kRoot, cube, elevation, section, transform));
            EXPECT_NEAR(section.area, area, 1e-9) << elevation;
            for (const Polygon& region : section.regions) {
                // Where the cut meets the void, the region has two rings, the outline and the
                // hole; elsewhere it has the outline alone.
                EXPECT_EQ(region.size(), area == 84 ? 2 : 1);
                EXPECT_EQ(region[0].size(), 4);
            }
        }
}

TEST_F(Bodies, MeshesAreMeasuredClosedOrOpen) {
    const ObjectID mesh = Tetrahedron();
    // Doubles x and mirrors it at once. The volume must come out as 72, not as -72, which
    // triangles left with their old direction would give.
    EXPECT_GOOD(APITransformObjects(kRoot, {mesh}, Transf3d::scaling({}, {-2, 1, 1})));
    EXPECT_DOUBLE_EQ(Measure().volume, 72);
    EXPECT_TRUE(Measure().closed);
    // Leaves one triangle, which encloses nothing: it has an area but no volume, and is not
    // closed.
    EXPECT_GOOD(APISetMeshData(kRoot, mesh, {Root().DataOf<MeshData>(mesh).points, {0, 2, 1}}));
    EXPECT_EQ(json(Measure()), json(Measurement{0, 36, 0, false}));
}

TEST_F(Bodies, AConcaveFaceWithAHoleIsCoveredExactly) {
    // An L shape with 7 corners, of which {4, 0, 0} lies in the middle of a straight side.
    const Ring outline{{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {8, 0, 4}, {4, 0, 4}, {4, 0, 8}, {0, 0, 8}};
    ObjectID body;
    EXPECT_GOOD(APIAddFaces(kRoot, {{outline, {{1, 0, 1}, {3, 0, 1}, {3, 0, 3}, {1, 0, 3}}}}, body));
    const Tessellation shape = Tessellate(Root(), body);
    double area = 0;
    for (std::size_t i = 0; i < shape.indices.size(); i += 3) {
        const auto corner = [&](int k) { return shape.points[shape.indices[i + k]]; };
        // The outline runs from x towards z, so its normal points along -y. A triangle with a
        // positive y would be turned over, and one outside the face would spoil the sum.
        const Vector3d triangle = AreaVector(Ring{corner(0), corner(1), corner(2)});
        EXPECT_LE(triangle.y, 0);
        area += triangle.length();
    }
    // The L is 8 * 4 + 4 * 4 = 48, less the hole of 2 * 2.
    EXPECT_DOUBLE_EQ(area, 44);
    // 7 edges of the outline and 4 of the hole; the corner on the straight side still splits it
    // into two.
    EXPECT_EQ(shape.edges.size(), 11);
    EXPECT_EQ(shape.edges[0].faceCount, 1);
}

TEST_F(Bodies, ACylinderIsShadedRoundWithFlatCapsAndOneTextureSeam) {
    ObjectID cylinder;
    EXPECT_GOOD(APIAddCylinder(kRoot, {}, 5, 10, 24, cylinder));
    const Tessellation shape = Tessellate(Root(), cylinder);
    std::set<long> distinctU;
    for (std::size_t i = 0; i < shape.points.size(); ++i) {
        // The caps come first, with 24 points each.
        const bool isCap = i < 48;
        const Vector3d radial{shape.points[i].x / 5, shape.points[i].y / 5, 0};
        // On the side, the normal must point straight away from the axis, although the faces are
        // flat; on a cap it must point along z, up or down.
        EXPECT_NEAR(isCap ? std::abs(shape.normals[i].z) : shape.normals[i].dot(radial), 1, 1e-9);
        if (!isCap)
            distinctU.insert(std::lround(shape.uvs[i].x * 1000));
    }
    // 24 positions round the side and one more, because the texture ends at another u than it
    // starts with at the seam. Rounding to thousandths lets points that share a position count
    // once.
    EXPECT_EQ(distinctU.size(), 25);
}

TEST_F(Bodies, APlacedTextureMovesWithItsFace) {
    const ObjectID box = Box(), top = Root().AllOfType(Face)[1];
    EXPECT_GOOD(APISetFaceUVDataAttributes(kRoot, {top}, Transf3d::scaling({}, 2)));
    EXPECT_GOOD(
        APITransformObjects(kRoot, {box}, Shift(3) * Transf3d::rotation({{}, UnitVector3d::kX}, std::numbers::pi / 2)));
    // The texture is scaled by 2, so the face of 10 by 10 spans 5 by 5, and the shift and the turn
    // must not change that.
    EXPECT_EQ(Tessellate(Root(), top).uvs, (std::vector<Point2d>{{0, 0}, {5, 0}, {5, 5}, {0, 5}}));
}

// Among enough boxes for the check to read them in several runs, on several threads: damage to the first and the last
// box is found, and named as checking the records in turn would, in order.
TEST_F(Bodies, TheValidityCheckFindsDamage) {
    ObjectIDs boxes;
    for (int i = 0; i < 1200; ++i)
        boxes.push_back(Box({12.0 * i, 0, 0}, {12.0 * i + 10, 10, 10}));
    const auto first = [](History& h, ObjectID box, nObjectType type) { return Below(h, box, type)[0]; };
    const std::function<void(History&, ObjectID)> damages[] = {
        [&](History& h, ObjectID box) {
            h.SetData(first(h, box, Vertex), VertexData{{1, 1, 1}});
        },
        [&](History& h, ObjectID box) { h.Erase(first(h, box, Edge)); },
        [&](History& h, ObjectID box) { h.Modify(first(h, box, Vertex)).Owners().Assign({}); },
        [&](History& h, ObjectID box) { h.SetData(first(h, box, Coedge), CoedgeData{false}); },
        [&](History& h, ObjectID box) {
            // An owner that does not list it, which only the count of links up and down gives away.
            const ObjectID vertex = first(h, box, Vertex);
            // Looks for an edge that does not end at the vertex and enters it as an owner, on the
            // vertex's side only. One such link is enough, so it returns at the first.
            for (ObjectID edge : Below(h, box, Edge))
                if (!h.Get(vertex).Owners().contains(edge))
                    return h.Modify(vertex).Owners().push_back(edge);
        },
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(&damage - damages);
        const auto problemsOf = [&](const ObjectIDs& damaged) {
            // Never committed, so the damage is gone again when the lambda returns, and the next
            // call starts from sound boxes. The texts are gathered before that.
            Transaction takenBack;
            for (ObjectID box : damaged)
                damage(Root(), box);
            std::vector<Result> problems;
            EXPECT_GOOD(APICheckHistoryValidityReadOnly(kRoot, problems));
            std::vector<std::string> texts;
            for (const Result& problem : problems)
                texts.push_back(problem.GetErrorString());
            return texts;
        };
        std::vector<std::string> each = problemsOf({boxes.front()});
        EXPECT_FALSE(each.empty());
        const std::vector<std::string> last = problemsOf({boxes.back()});
        EXPECT_FALSE(last.empty());
        each.insert(each.end(), last.begin(), last.end());
        // The damaged boxes are the first and the last, so the joint report must be the two single
        // ones, one after the other.
        EXPECT_EQ(problemsOf({boxes.front(), boxes.back()}), each);
    }
}

TEST_F(Bodies, ManyElementsAreDeletedAsErasingEachRecordInTurnWould) {
    // More bodies than are read at a time, erased on several threads, with groups among them; two of every three go.
    // What is left, the delta record for record, what the edit touched, and undo and redo are as those of erasing
    // each body's records in turn.
    struct Deleted {
        std::vector<Record> after, undone, redone;
        std::vector<std::pair<ObjectID, std::optional<Record>>> delta;
        ObjectIDs touched;

        bool operator==(const Deleted&) const = default;
    };
    const auto deleted = [](bool together) {
        // Both runs start from an empty model and build the same things in the same order, so that
        // they hand out the same ids and their records can be compared.
        ReplaceCurrentModel(std::make_unique<Model>());
        ObjectIDs doomed;
        for (int i = 0; i < 2600; ++i) {
            const double x = 12.0 * i;
            // Groups come at 7, 407 and so on to 2407, seven in all. Three of them, at 7, 1207 and
            // 2407, are kept by the next condition and four are deleted.
            const ObjectID element =
                i % 400 == 7 ? Group({Box({x, 0, 0}, {x + 3, 3, 3})}) : Box({x, 0, 0}, {x + 10, 10, 5.0 + i % 4});
            if (i % 3 != 1)
                doomed.push_back(element);
        }
        Deleted result;
        // Registered after the elements are made, so that their deltas do not reach it.
        const ModelObserver observer([&](const std::vector<ModelChangeData>& changes) {
            for (const ModelChangeData& change : changes)
                if (change.kind == ChangeKind::NewDelta)
                    result.touched = change.touched;
        });
        const DeltaID before = Root().ActiveDelta();
        if (together)
            EXPECT_GOOD(APIDeleteObjects(kRoot, doomed));
        else
            EXPECT_GOOD(Edit(kRoot, [&](History& history) {
                for (ObjectID element : doomed) {
                    // Empty for the instance of a group, which is no body and is removed as an
                    // object instead.
                    const ObjectIDs parts = BodyRecords(history, element);
                    if (parts.empty())
                        RemoveObject(history, element);
                    for (ObjectID part : parts)
                        history.Erase(part);
                }
            }));
        // Kept are 1, 4, 7 and so on up to 2599, which makes 867.
        EXPECT_EQ(Root().Elements().size(), 867u);
        EXPECT_EQ(Root().RecordCount(), Root().Records().size());
        const DeltaID after = Root().ActiveDelta();
        // The records are copied here, before undo and redo work on the delta. A null side is kept
        // as an empty optional, so that a missing record compares too.
        Root().Deltas().back().changes.ForEach([&](ObjectID object, const RecordPtr& side) {
            result.delta.emplace_back(object, side ? std::optional(*side) : std::nullopt);
        });
        result.after = Snapshot();
        EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, before, false));
        result.undone = Snapshot();
        EXPECT_EQ(Root().RecordCount(), Root().Records().size());
        EXPECT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, after, false));
        result.redone = Snapshot();
        EXPECT_EQ(result.redone, result.after);
        return result;
    };
    EXPECT_TRUE(deleted(true) == deleted(false));
}

} // namespace
} // namespace Gryph
