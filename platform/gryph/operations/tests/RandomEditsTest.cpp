/*
 * Drives a solid-modelling kernel with seeded random edits and checks, after each edit or
 * combination, properties that hold whatever was drawn. The fixture class turns one generator into
 * lengths, solids, drawings and edits, and every test takes its choices from there. Two strategies
 * recur: undoing back to a recorded state, and doing the same work in two ways and comparing the
 * results. For the comparison, free helpers reduce bodies to sorted, rounded points, so that IDs
 * and storage order do not count. Since checks draw numbers too, the order of calls is part of
 * what a seed stands for.
 */
#include "gryph/model/Transaction.h"
#include "gryph/operations/draft/Boolean.h"
#include "gryph/operations/draft/Deformation.h"
#include "gryph/operations/draft/Extrusion.h"
#include "gryph/operations/draft/Reach.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/tests/OperationsFixture.h"
#include "gryph/topology/FaceIndex.h"

#include <functional>
#include <numbers>
#include <random>

namespace Gryph {

using namespace Modelling;

/// Edits on a coarse grid, where faces and edges coincide all the time, mixed with turned and round solids.
class RandomEdits : public OperationsFixture, public testing::WithParamInterface<unsigned> {
protected:
    // Both ends are included: Between(-1, 1) takes the remainder by 3, giving 0 to 2, and shifts
    // it to -1 to 1. `high` must not be below `low`; at `low - 1` the divisor would be zero.
    int Between(int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); }
    // Whole numbers, but returned as double, so that callers can write Length(1, 3) / 4 and get
    // 0.25, 0.5 or 0.75 where an int division would give 0.
    double Length(int low, int high) { return Between(low, high); }
    // One to four units either way and never zero, so a push or an offset always has a direction.
    double Distance() { return Length(1, 4) * (Between(0, 1) ? 1 : -1); }
    // An empty list gives INVALID_ID without drawing a number, which also avoids a remainder by
    // zero.
    ObjectID AnyOf(const ObjectIDs& objects) {
        return objects.empty() ? INVALID_ID : objects[random() % objects.size()];
    }
    ObjectID Any(nObjectType type) { return AnyOf(All(type)); }
    /// A prism on one of the body's faces, pushed `distance` out of it or into it; `kind` says how it combines with the
    /// body.
    Draft PushOfAnyFace(ObjectID body, double distance, BooleanKind& kind) {
        // The prism is built on a draft loaded here, and the stored face is looked up in that same
        // draft. The body must have at least one face, because the first match is taken unchecked.
        const Draft before = Load(Root(), body);
        const ObjectID face = AnyOf(Below(Root(), body, nObjectType::Face));
        // The sign alone decides: -0.5 carves a prism out of the body, 0.5 adds one to it.
        kind = distance < 0 ? BooleanKind::Subtract : BooleanKind::Unite;
        return Prism(before, FindFaces(Root(), before, {face}).front(), distance);
    }

    ObjectID AddSolid() {
        const Point3d min{Length(0, 4), Length(0, 4), Length(0, 4)};
        // Sides of 1 to 5 from a corner at 0 to 4 keep unturned boxes within 0 to 9 on each axis,
        // so that solids often overlap or share planes.
        const Point3d max = min + Vector3d{Length(1, 5), Length(1, 5), Length(1, 5)};
        const Vector3d axis{Length(0, 1), Length(0, 1), Length(0, 1)};
        // Steps of 15 degrees, from 15 to 165, about an axis through the solid's own corner. The
        // turn is drawn even when the next line drops it, so it uses up numbers either way.
        const Transf3d turn = Transf3d::rotation({min, axis}, Length(1, 11) * std::numbers::pi / 12);
        const Transf3d placement = Between(0, 3) == 0 ? turn : Transf3d{};
        ObjectID body = INVALID_ID;
        // Five of the eight outcomes are boxes, the solids most likely to have coinciding faces;
        // cylinder, roof and pyramid get one each.
        switch (Between(0, 7)) {
        case 0: Require(APIAddCylinder(kRoot, min, Length(1, 3), Length(1, 5), 8, body, placement)); break;
        case 1: Require(APIAddRoof(kRoot, min, max, body, placement)); break;
        case 2: Require(APIAddPyramid(kRoot, min, max, body, placement)); break;
        default: body = Box(min, max, placement);
        }
        return body;
    }

    /// Draws between the middles of a face's sides and its corners, and beyond.
    Result DrawOnAFace() {
        // Takes the front ring, the outline, so the model must have a face. EditAtRandom makes
        // sure of that by adding a solid when there is none.
        const Ring ring = FacePolygon(Root(), Any(nObjectType::Face)).front();
        std::vector<Point3d> points;
        for (int count = Between(2, 4); count > 0; --count) {
            const Point3d &from = ring[random() % ring.size()], &to = ring[random() % ring.size()];
            // The fraction runs from 0 to 1.25 in quarters: 0 and 1 are corners, 0.5 is a middle,
            // and 1.25 lies a quarter of the length beyond `to`. When both draws hit the same
            // corner, the point is that corner.
            points.push_back(Lerp(from, to, Length(0, 5) / 4));
        }
        ObjectIDs edges;
        return APIAddPolyline(kRoot, points, Between(0, 1), edges);
    }

    // Does one edit and returns its result. A refused edit is an ordinary outcome here: the caller
    // counts the good ones and checks the model after either.
    Result EditAtRandom() {
        ObjectIDs ids;
        const nObjectType part = std::array{nObjectType::Face, nObjectType::Edge, nObjectType::Vertex}[Between(0, 2)];
        // A model without faces gets a solid first, as most of the other edits need a part to work
        // on. Otherwise 12 to 15 fall to the default, so a quarter of the draws pull a face.
        switch (Faces() == 0 ? 0 : Between(0, 15)) {
        case 0: AddSolid(); return {};
        case 1:
        case 2:
        case 3: return DrawOnAFace();
        case 4: return Move({Any(part)}, {Length(-1, 1), Length(-1, 1), Length(0, 1)});
        case 5: return APIDeleteObject(kRoot, Any(part));
        // A braced list is evaluated from left to right, so the existing body is picked before the
        // new solid is added and the two cannot be the same.
        case 6: return APIJoin(kRoot, {Any(nObjectType::Body), AddSolid()}, ids);
        case 7: {
            // Picked in a statement of its own because the order of function arguments is
            // unspecified: were the solid added first, the body could turn out to be its own
            // cutter.
            const ObjectID body = Any(nObjectType::Body);
            return APICut(kRoot, body, {AddSolid()}, ids);
        }
        case 8: return APIOffsetFace(kRoot, Any(nObjectType::Face), Distance() / 8, ids);
        case 9: return APIMergeFaces(kRoot, {Any(nObjectType::Body)});
        case 10: return APIExtrudeEdges(kRoot, {Any(nObjectType::Edge)}, {0, 0, Distance()}, ids);
        case 11:
            return Between(0, 1) ? APICleanModel(kRoot, 0.2, &ids) : APISplitAtNonManifoldEdgesAndVertices(kRoot, &ids);
        default: {
            const ObjectID face = Any(nObjectType::Face);
            return APIPullFace(kRoot, face, Distance());
        }
        }
    }

    /// What the model's index of faces and a fresh one say differently about a box around a corner of each body.
    std::string IndexDiffers() {
        // The two indexes may list the same IDs in different orders, so both lists are sorted
        // before they are compared.
        const auto sorted = [](std::vector<ObjectID> ids) {
            std::ranges::sort(ids);
            return ids;
        };
        for (ObjectID body : All(nObjectType::Body)) {
            const ObjectIDs corners = Below(Root(), body, nObjectType::Vertex);
            if (corners.empty())
                continue;
            const Point3d corner = Root().DataOf<VertexData>(AnyOf(corners)).point;
            // Grown by 0 to 3 units; at 0 the box is just the corner point, which tests faces that
            // touch it only at their boundary.
            const Interval3d probe = Interval3d{corner, corner}.inflated(Length(0, 3));
            // Starts empty for each body, so its answers come from the model as it is now, while
            // the model's own index has lived through the edits and undos.
            FaceIndex fresh;
            if (sorted(Root().Faces().FacesMeeting(Root(), body, probe)) !=
                sorted(fresh.FacesMeeting(Root(), body, probe)))
                return "faces of body " + std::to_string(body);
            if (sorted(Root().Faces().HolesMeeting(Root(), body, probe)) !=
                sorted(fresh.HolesMeeting(Root(), body, probe)))
                return "holes of body " + std::to_string(body);
        }
        return "";
    }

    // Seeded by the test parameter, so a failing seed can be replayed. Adding, removing or
    // reordering a draw changes everything that follows it for that seed.
    std::mt19937 random{GetParam()};
};

TEST_P(RandomEdits, KeepTheModelValidAndUndoToTheStart) {
    constexpr int kRounds = 25, kEditsPerRound = 20;
    Cube();
    // Taken after the cube is made, so each round returns to the cube and not to an empty model.
    const std::vector<Record> start = Snapshot();
    const DeltaID startDelta = Root().ActiveDelta();
    int done = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int edit = 0; edit < kEditsPerRound; ++edit) {
            done += EditAtRandom().IsGood();
            ASSERT_EQ(Problems(), "") << "round " << round << ", edit " << edit;
            ASSERT_EQ(IndexDiffers(), "") << "round " << round << ", edit " << edit;
        }
        // Undoes the whole round at once. The index is checked again afterwards, since it has to
        // follow an undo as well as an edit.
        ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, startDelta, true));
        ASSERT_TRUE(Snapshot() == start) << "round " << round;
        ASSERT_EQ(IndexDiffers(), "") << "round " << round;
    }
    // Without this the test could pass on edits that are nearly all refused: of 500 tries, more
    // than 333 must succeed.
    EXPECT_GT(done, kRounds * kEditsPerRound * 2 / 3);
}

TEST_P(RandomEdits, BooleansAddUpAndAgreeWithTheEngine) {
    constexpr int kRounds = 20, kStepsPerRound = 5;
    for (int round = 0; round < kRounds; ++round) {
        Reset();
        Draft a = Load(Root(), AddSolid());
        // Each result becomes the next step's first operand, so shapes grow more involved; a cut
        // that leaves nothing ends the round early.
        for (int step = 0; step < kStepsPerRound && !a.faces.empty(); ++step) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", step " << step);
            const Draft b = Load(Root(), AddSolid());
            const Draft joined = Combine(a, b, BooleanKind::Unite, BooleanMethod::Direct);
            const Draft cut = Combine(a, b, BooleanKind::Subtract, BooleanMethod::Direct);
            // Holds for any overlap, as cutting b away and adding its volume back covers the union
            // once. With volumes 8 and 1 that overlap by 0.5, the union is 8.5 and the cut 7.5,
            // and 7.5 + 1 = 8.5.
            ASSERT_NEAR(Volume(joined), Volume(cut) + Volume(b), 1e-6);

            const BooleanKind kind = Between(0, 1) ? BooleanKind::Unite : BooleanKind::Subtract;
            const Draft& result = kind == BooleanKind::Unite ? joined : cut;
            // Only the first two steps are also compared with the engine; later ones rely on the
            // volume sum and on the soundness of each face.
            if (step < 2) {
                const Draft plain = Combine(a, b, kind, BooleanMethod::Engine);
                EXPECT_NEAR(Volume(result), Volume(plain), 1e-6);
                EXPECT_EQ(result.faces.size(), plain.faces.size());
            }
            for (const DraftFace& face : result.faces)
                ASSERT_TRUE(IsSound(result, face));
            ObjectID stored = INVALID_ID;
            ASSERT_GOOD(Edit(kRoot, [&](History& history) {
                stored = Store(history, history.AllOfType(nObjectType::Body), result);
            }));
            // Reloading makes the next step work on what was stored and not on the draft in
            // memory. When nothing was stored, an empty draft stops the loop.
            a = stored == INVALID_ID ? Draft() : Load(Root(), stored);
        }
        ASSERT_EQ(Problems(), "");
    }
}

/// A face as its loops of rounded points, each loop from its least point, the holes sorted.
using FacePoints = std::vector<std::vector<std::array<long long, 3>>>;

std::vector<FacePoints> FacesOf(const Draft& draft) {
    std::vector<FacePoints> faces;
    for (const DraftFace& face : draft.faces) {
        FacePoints& loops = faces.emplace_back();
        for (const Loop& loop : face.loops) {
            auto& points = loops.emplace_back();
            for (int vertex : loop) {
                const Point3d& point = draft.At(vertex);
                // Coordinates become whole hundred-thousandths, 0.5 turning into 50000, so tiny
                // differences in arithmetic mostly vanish and points can be compared and sorted
                // exactly.
                points.push_back(
                    {std::llround(point.x * 1e5), std::llround(point.y * 1e5), std::llround(point.z * 1e5)});
            }
            // Two loops that differ only in their starting vertex become equal: B, C, A turns into
            // A, B, C if A is least. The direction is kept, so a reversed loop still differs.
            std::ranges::rotate(points, std::ranges::min_element(points));
        }
        // The outline must stay first to remain distinct from the holes, so sorting starts at the
        // second loop. Each face needs at least one loop for this.
        std::sort(loops.begin() + 1, loops.end());
    }
    std::ranges::sort(faces);
    return faces;
}

/// Cuts with the tool or unites it with the body on the faces that it reaches, and compares the result face for face
/// with the same on the whole body; `near` says whether it went near. The cutter, if any, goes.
void CombineNearAsOnTheWholeBody(ObjectID body, const Draft& tool, BooleanKind kind, ObjectID cutter, bool& near) {
    const Draft before = Load(CurrentModel().Root(), body);
    std::optional<Draft> whole;
    try {
        // Worked out before the edit, which changes the body. An Error is held back here and fails
        // the test only if the near way then claims success.
        whole = Combine(before, tool, kind);
    } catch (const Error&) {
    }
    ASSERT_GOOD(Edit(Model::kRootHistory, [&](History& history) {
        near = CombineNear(history, body, tool, kind);
        if (near && cutter != INVALID_ID)
            ReplaceBodies(history, {&cutter, 1}, {});
    }));
    // The cutter is removed inside the edit when the near way worked, and by a separate deletion
    // when it did not, so no cutter is left for the next step.
    if (cutter != INVALID_ID && !near)
        ASSERT_GOOD(APIDeleteObject(Model::kRootHistory, cutter));
    if (!near)
        return;
    ASSERT_TRUE(whole.has_value());
    ASSERT_EQ(FacesOf(Load(CurrentModel().Root(), body)), FacesOf(*whole));
}

/// Windows cut into walls and faces pushed in and out, each on the faces that the tool reaches, against the same on the
/// whole body.
TEST_P(RandomEdits, WorkOnTheFacesNearTheToolAsOnTheWholeBody) {
    constexpr int kWalls = 6, kStepsPerWall = 15;
    int near = 0;
    for (int wall = 0; wall < kWalls; ++wall) {
        Reset();
        const ObjectID body = Box({0, 0, 0}, {Length(8, 16), Length(1, 2), Length(6, 10)});
        for (int step = 0; step < kStepsPerWall; ++step) {
            SCOPED_TRACE(testing::Message() << "wall " << wall << ", step " << step);
            const bool cuts = Between(0, 1);
            Draft tool;
            BooleanKind kind = BooleanKind::Subtract;
            ObjectID cutter = INVALID_ID;
            if (cuts) {
                // Depths vary around a wall 1 or 2 thick: from y = -1, a depth of 3 reaches 2 and
                // goes right through, 1.5 leaves a pocket in the front, and 0.5 misses the wall.
                const Point3d corner{Length(0, 14) / 2, Length(-2, 1) / 2, Length(0, 9) / 2};
                cutter = Box(corner, corner + Vector3d{Length(1, 4) / 2, Length(1, 6) / 2, Length(1, 4) / 2});
                tool = Load(Root(), cutter);
            } else {
                tool = PushOfAnyFace(body, Distance() / 4, kind);
            }
            bool local = false;
            ASSERT_NO_FATAL_FAILURE(CombineNearAsOnTheWholeBody(body, tool, kind, cutter, local));
            near += local;
            ASSERT_EQ(Problems(), "");
        }
    }
    // More than 45 of the 90 steps must go near, as a step that does not is never compared.
    EXPECT_GT(near, kWalls * kStepsPerWall / 2);
}

/// The same on a wall that has hundreds of windows already, whose faces keep most of their holes unread: windows cut
/// beside and across the old ones, grooves that part its faces between them into pieces that share the holes, and
/// faces pushed in and out.
TEST_P(RandomEdits, WorkOnAWallOfManyWindowsAsOnTheWholeBody) {
    constexpr int kColumns = 20, kRows = 10, kSteps = 12;
    const ObjectID body = Box({0, 0, 0}, {2.0 * kColumns, 1, 2.0 * kRows});
    for (int window = 0; window < kColumns * kRows; ++window) {
        // Integer division and remainder give row and column: window 25 is in column 5 of row 1,
        // at x 10.5 and z 2.5. Windows one unit wide at a spacing of two never touch, and y from
        // -1 to 2 passes through the wall.
        const Point3d corner{0.5 + 2 * (window % kColumns), -1, 0.5 + 2 * (window / kColumns)};
        const ObjectID cutter = Box(corner, corner + Vector3d{1, 3, 1});
        bool local = false;
        ASSERT_GOOD(Edit(kRoot, [&](History& history) {
            local = CombineNear(history, body, Load(history, cutter), BooleanKind::Subtract);
            ReplaceBodies(history, {&cutter, 1}, {});
        }));
        // Unlike in the random steps below, each of these 200 cuts must go near.
        ASSERT_TRUE(local) << "window " << window;
    }
    int near = 0;
    for (int step = 0; step < kSteps; ++step) {
        const int kind = Between(0, 2);
        SCOPED_TRACE(testing::Message() << "step " << step << ", edit " << kind);
        ObjectID cutter = INVALID_ID;
        Draft tool;
        BooleanKind combination = BooleanKind::Subtract;
        if (kind == 0) {
            const Point3d corner{Length(0, 78) / 2, -1, Length(0, 38) / 2};
            cutter = Box(corner, corner + Vector3d{Length(1, 4) / 2, 3, Length(1, 4) / 2});
        } else if (kind == 1) {
            // Into the front, from the bottom to the top: the pieces on either side keep the holes on their side.
            const double x = Length(1, 77) / 2;
            // Runs past the bottom and the top by one unit but at most 0.75 deep, so one groove
            // does not sever a wall that starts 1 thick.
            cutter = Box({x, -1, -1}, {x + Length(1, 2) / 4, Length(1, 3) / 4, 2.0 * kRows + 1});
        } else {
            tool = PushOfAnyFace(body, Distance() / 8, combination);
        }
        if (cutter != INVALID_ID)
            tool = Load(Root(), cutter);
        bool local = false;
        ASSERT_NO_FATAL_FAILURE(CombineNearAsOnTheWholeBody(body, tool, combination, cutter, local));
        near += local;
        ASSERT_EQ(Problems(), "");
    }
    EXPECT_GT(near, kSteps / 2);
}

/// Every body's faces and edges, as rounded points, sorted.
std::pair<std::vector<FacePoints>, std::vector<std::array<long long, 6>>> ShapesOf(const History& history) {
    std::vector<FacePoints> faces;
    std::vector<std::array<long long, 6>> edges;
    const auto rounded = [](double coordinate) { return std::llround(coordinate * 1e5); };
    // Faces and edges of all bodies go into common lists, so the comparison ignores body IDs and
    // which body a face belongs to.
    for (ObjectID body : history.AllOfType(nObjectType::Body)) {
        const Draft draft = Load(history, body);
        std::ranges::copy(FacesOf(draft), std::back_inserter(faces));
        for (const auto& [key, edge] : draft.edges) {
            const Point3d &a = draft.At(key.a), &b = draft.At(key.b);
            std::array<long long, 3> one{rounded(a.x), rounded(a.y), rounded(a.z)},
                other{rounded(b.x), rounded(b.y), rounded(b.z)};
            // An edge has no direction here: putting the lesser end first makes A to B equal to B
            // to A.
            if (other < one)
                std::swap(one, other);
            edges.push_back({one[0], one[1], one[2], other[0], other[1], other[2]});
        }
    }
    std::ranges::sort(faces);
    std::ranges::sort(edges);
    return {faces, edges};
}

/// Cuts, pushes, rectangles and lines drawn on faces, lines drawn across them and beyond, and offsets of faces, on
/// random walls through the API: each done on the faces near the tool and again on the whole body, alike.
TEST_P(RandomEdits, EditWallsNearTheToolAsOnTheWholeBody) {
    constexpr int kWalls = 5, kStepsPerWall = 16;
    int near = 0;
    for (int wall = 0; wall < kWalls; ++wall) {
        Reset();
        const ObjectID body = Box({0, 0, 0}, {Length(8, 16), Length(1, 2), Length(6, 10)});
        for (int step = 0; step < kStepsPerWall; ++step) {
            SCOPED_TRACE(testing::Message() << "wall " << wall << ", step " << step);
            // Earlier cuts may have used up the wall, and then there is no face left to draw on.
            if (Faces() == 0)
                break;
            const ObjectID face = Any(nObjectType::Face);
            const Ring outline = FacePolygon(Root(), face).front();
            const auto onOutline = [&](double beyond) {
                const Point3d &from = outline[random() % outline.size()], &to = outline[random() % outline.size()];
                // With `beyond` 0 the point lies at a quarter, half or three quarters of the way.
                // With -0.5 it falls between -0.25 and 0.25, and with 0.5 between 0.75 and 1.25,
                // so it may lie outside the face.
                return Lerp(from, to, beyond + Length(1, 3) / 4);
            };
            // The edit runs twice and must be the same both times, so all random numbers are drawn
            // while it is built and captured by value. A draw inside the lambda would give the
            // second run another edit.
            std::function<Result()> edit;
            const int kind = Between(0, 5);
            SCOPED_TRACE(testing::Message() << "edit " << kind);
            switch (kind) {
            case 0: {
                const Point3d corner{Length(0, 14) / 2, Length(-2, 1) / 2, Length(0, 9) / 2};
                const Vector3d size{Length(1, 4) / 2, Length(1, 6) / 2, Length(1, 4) / 2};
                edit = [=] {
                    ObjectID cutter = INVALID_ID;
                    ObjectIDs results;
                    Require(APIAddBox(kRoot, corner, corner + size, cutter));
                    return APICut(kRoot, body, {cutter}, results);
                };
                break;
            }
            case 1: edit = [=, distance = Distance() / 4] { return APIPullFace(kRoot, face, distance); }; break;
            case 2:
                edit = [=, distance = Distance() / 16] {
                    ObjectIDs edges;
                    return APIOffsetFace(kRoot, face, distance, edges);
                };
                break;
            default: {
                // Half the drawings are single lines across; the others have three points and are
                // open or closed. A line across is never closed, and then no number is drawn for
                // it.
                const bool across = Between(0, 1), closed = !across && Between(0, 1);
                std::vector<Point3d> points{onOutline(across ? -0.5 : 0), onOutline(across ? 0.5 : 0)};
                if (!across)
                    points.push_back(onOutline(0));
                edit = [=] {
                    ObjectIDs edges;
                    return APIAddPolyline(kRoot, points, closed, edges);
                };
            }
            }
            const DeltaID start = Root().ActiveDelta();
            // The count is compared before and after the first run to tell whether the edit really
            // took the near way.
            const std::size_t storedBefore = EditsStoredNear();
            const bool nearGood = edit().IsGood();
            const bool wentNear = EditsStoredNear() > storedBefore;
            const auto nearShapes = ShapesOf(Root());
            ASSERT_EQ(Problems(), "");
            // Puts the wall back as it was, so that the captured face and body IDs mean the same
            // to the second run.
            ASSERT_GOOD(APIUndoOrRedoHistoryToDelta(kRoot, start, true));
            bool wholeGood = false;
            {
                // Its scope covers the second run alone, so the undo, the checks and the next step
                // are outside it.
                const WholeBodiesOnly whole;
                wholeGood = edit().IsGood();
            }
            // Both ways must also agree on refusing an edit, whichever way the first run took.
            ASSERT_EQ(nearGood, wholeGood);
            ASSERT_EQ(Problems(), "");
            if (wentNear) {
                ++near;
                // The result on the whole body stays in the model, and the next step builds on it.
                ASSERT_TRUE(ShapesOf(Root()) == nearShapes);
            }
            // Most loose lines are rubbed out again: with many of them far from a cutter, cutting the whole body can
            // leave fewer faces than cutting near it.
            ObjectIDs loose;
            for (ObjectID wall : All(nObjectType::Body))
                for (ObjectID child : Root().Get(wall).Children())
                    if (Root().TypeOf(child) == nObjectType::Edge && Between(0, 3) > 0)
                        loose.push_back(child);
            if (!loose.empty())
                ASSERT_GOOD(APIDeleteObjects(kRoot, loose));
        }
    }
    EXPECT_GE(near, 2 * kWalls);
}

// Each of the five tests runs once per seed, 25 runs in all, each with its own fixture and
// generator.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomEdits, testing::Values(1, 2, 3, 4, 8));

} // namespace Gryph
