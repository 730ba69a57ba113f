/*
 * Offsets the surface of solids and hollows them into shells. An offset first tries to move the
 * face planes while keeping the edges and vertices, and turns to the engine if that fails. A shell
 * is the difference between the solid and its offset, with open faces either held in place or cut
 * through the wall afterwards. Both operations check that the new surface lies on the proper side
 * of the old one before using it.
 */
#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Checks.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Boolean.h"
#include "gryph/operations/draft/Deformation.h"
#include "gryph/operations/draft/Extrusion.h"
#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/operations/engine/Engine.h"

#include <algorithm>

namespace Gryph {

using namespace Modelling;

namespace {

constexpr const char* kTooThick = "The solid cannot be hollowed with walls this thick.";

/// Moves the planes of all faces but the `fixed` ones, if the solid can keep its edges and vertices as they are.
std::optional<Draft> OffsetInPlace(const Draft& solid, double distance, const std::vector<int>& fixed = {}) {
    // The planes only shift, so the normals copied from the solid still hold for the moved faces.
    Draft moved = solid;
    const std::vector<std::vector<int>> facesAt = FacesAtVertices(solid);
    for (size_t vertex = 0; vertex < facesAt.size(); ++vertex) {
        std::vector<Shift> shifts;
        // At a cube's corner, a distance of 2 moves the vertex by 2 along all three normals. If
        // one of the faces is fixed, it moves along the other two alone.
        for (int face : facesAt[vertex])
            shifts.push_back({solid.faces[face].normal, std::ranges::count(fixed, face) ? 0 : distance});
        // Where many faces meet, there may be no single move that suits them all.
        const std::optional<Vector3d> move = SolveShifts(shifts);
        if (!move)
            return std::nullopt;
        moved.vertices[vertex].point += *move;
    }
    // An edge must keep its direction and some length. In a cube of side 10, a distance of -4
    // leaves 10 - 8 = 2, while -6 gives 10 - 12 = -2 and is refused.
    for (const auto& [key, edge] : solid.edges)
        if ((moved.At(key.b) - moved.At(key.a)).dot((solid.At(key.b) - solid.At(key.a)).normalized()) <= kTolerance)
            return std::nullopt;
    if (!std::ranges::all_of(moved.faces, [&](const DraftFace& face) { return IsSound(moved, face); }))
        return std::nullopt;
    RefitShapes(moved, solid.vertices);
    return moved;
}

/// Whether the corners of one solid keep to the side of another's surface that an offset puts them on.
bool LiesToOneSide(const Draft& offset, const Draft& solid, double distance) {
    const SolidProbe probe(solid, solid.FaceIndices());
    const Side wrong = distance < 0 ? Side::Outside : Side::Inside;
    // The volume must grow with a positive distance and shrink with a negative one. Corners on the
    // old surface pass, as those of open sides do when they stay in place.
    return (Volume(offset) - Volume(solid)) * distance > 0 && Volume(offset) > kTolerance &&
           std::ranges::none_of(offset.Sides(), [&](EdgeKey key) { return probe.Classify(offset.At(key.a)) == wrong; });
}

Draft Offset(const Draft& solid, double distance) {
    std::optional<Draft> offset = OffsetInPlace(solid, distance);
    if (!offset) {
        offset = Engine::Offset(solid, distance);
        // Smooths between faces that both came from shapes. This has to happen before the shapes
        // are cleared below, since it asks for them.
        SmoothShallowEdges(*offset, [](EdgeKey, const DraftFace& one, const DraftFace& other) {
            return ShapeOf(one.origin) && ShapeOf(other.origin);
        });
        for (DraftFace& face : offset->faces)
            SetShape(face.origin, nullptr);
    }
    Require(LiesToOneSide(*offset, solid, distance), "The solid cannot be offset by this distance.");
    return *offset;
}

/// The open faces that are only part of a side. They get a doorway cut, where a whole side is left off.
std::vector<int> TakeDoorways(const Draft& solid, std::vector<int>& openFaces) {
    // An open face beside a closed one in the same plane cannot be held still while its neighbour
    // moves: their common vertices would have to shift by 0 and by the distance along one normal.
    // Such faces leave `openFaces` and are returned.
    std::set<int> doorways;
    for (const auto& [key, uses] : solid.Uses()) {
        const int one = uses.front().face, other = uses.back().face;
        const bool oneIsOpen = std::ranges::count(openFaces, one), otherIsOpen = std::ranges::count(openFaces, other);
        if (oneIsOpen != otherIsOpen && solid.AreCoplanar(solid.faces[one], solid.faces[other]))
            doorways.insert(oneIsOpen ? one : other);
    }
    std::erase_if(openFaces, [&](int face) { return doorways.contains(face); });
    return {doorways.begin(), doorways.end()};
}

/// The other surface of the walls: the solid offset, except for its open sides.
Draft WallSurface(const Draft& solid, const std::vector<int>& openSides, double distance) {
    if (const std::optional<Draft> offset = OffsetInPlace(solid, distance, openSides))
        return *offset;
    // The open sides first step back by as much as the offset then takes them forward.
    std::vector<int> walls = solid.FaceIndices();
    std::erase_if(walls, [&](int face) { return std::ranges::count(openSides, face); });
    // With an open top at height 10 and a distance of -1, the top steps to 11 and the offset
    // brings it back to 10, while the walls move inward by 1.
    const std::optional<Draft> stepped = OffsetInPlace(solid, -distance, walls);
    Require(stepped.has_value(), kTooThick);
    return Offset(*stepped, distance);
}

Draft Hollow(const Draft& solid, std::vector<int> openFaces, double distance) {
    Require(openFaces.size() < solid.faces.size(), "At least one face must stay closed.");
    // Has to come first, because it takes out of `openFaces` what the wall surface could not hold
    // in place.
    const std::vector<int> doorways = TakeDoorways(solid, openFaces);
    Draft surface = WallSurface(solid, openFaces, distance);
    // The surface may be a copy of the solid, ids included, and the two are about to be combined.
    ForgetIds(surface);
    Require(LiesToOneSide(surface, solid, distance), kTooThick);
    // A negative distance puts the walls inside the solid, a positive one around it. At an open
    // side the two surfaces share a plane, so no wall is left there.
    Draft hollow =
        distance < 0 ? Combine(solid, surface, BooleanKind::Subtract) : Combine(surface, solid, BooleanKind::Subtract);
    for (int face : doorways)
        hollow = Combine(hollow, Prism(solid, face, distance), BooleanKind::Subtract);
    return hollow;
}

} // namespace

Result APIOffsetBody(HistoryID history, const ObjectIDs& bodies, double distance) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIOffsetBody", history, bodies, distance);
    return Edit(history, [&](History& target) {
        RequireDistance(distance);
        for (ObjectID body : BodiesOf(target, bodies))
            ReworkSolid(target, body, [&](const Draft& solid) { return Offset(solid, distance); });
    });
}

Result APIShell(HistoryID history, const ObjectIDs& objects, double distance) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIShell", history, objects, distance);
    return Edit(history, [&](History& target) {
        RequireDistance(distance);
        for (const auto& [body, parts] : ByBody(target, objects)) {
            // Without faces among the parts, the solid is hollowed with no opening.
            const ObjectIDs openFaces = OfType(target, parts, nObjectType::Face);
            ReworkSolid(target, body, [&](const Draft& solid) {
                return Hollow(solid, FindFaces(target, solid, openFaces), distance);
            });
        }
    });
}

} // namespace Gryph
