/*
 * Moves vertices of a draft and makes the faces fit again. `Deform` marks the faces, notes the
 * volume and old positions, applies the moves, refits the shapes, folds bent faces, welds, and
 * then checks the outcome. The draft is changed in place, so after a throw it is left half done.
 */
#include "gryph/operations/draft/Deformation.h"

#include "gryph/operations/draft/Folding.h"
#include "gryph/operations/draft/Shapes.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Welding.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Gryph::Modelling {
namespace {

/// Bits of `DraftFace::source`.
constexpr int kMoved = 1;
constexpr int kOfSolid = 2;

// Overwrites the sources that the faces had. A solid's face with a moved corner gets 1 | 2 = 3. It
// must run before the moves, while the solid is still intact.
void MarkFaces(Draft& draft, const Moves& moves) {
    for (DraftFace& face : draft.faces) {
        face.source = 0;
        ForEachSide(face, [&](int vertex, int) { face.source |= moves.contains(vertex) ? kMoved : 0; });
    }
    for (int face : SolidFaces(draft))
        draft.faces[face].source |= kOfSolid;
}

// Goes by the mark and not by index, since folding replaces faces between the two measurements.
double SolidVolume(const Draft& draft) {
    std::vector<int> faces = draft.FaceIndices();
    std::erase_if(faces, [&](int face) { return !(draft.faces[face].source & kOfSolid); });
    return Volume(draft, faces);
}

void FlattenMovedFaces(Draft& draft, const std::vector<DraftVertex>& before) {
    std::vector<DraftFace> bent;
    std::set<int> replaced;
    for (int index : draft.FaceIndices()) {
        DraftFace& face = draft.faces[index];
        const Vector3d area = draft.AreaVector(face.loops.front());
        // A face without area has no normal to take, so it is left for the welding and the final
        // check.
        if (!(face.source & kMoved) || area.length() <= kTolerance * kTolerance)
            continue;
        const Vector3d oldNormal = std::exchange(face.normal, area.normalized());
        if (draft.IsPlanar(face))
            continue;
        // Bent faces are copied out and folded after the loop, because adding or removing faces
        // here would upset the indices. The copy takes its old normal along, to match the old
        // positions.
        bent.push_back(face);
        bent.back().normal = oldNormal;
        replaced.insert(index);
    }
    draft.RemoveFaces(replaced);
    for (const DraftFace& face : bent)
        AddFolded(draft, face, before);
}

} // namespace

Moves MovesUnder(const Draft& draft, const std::set<int>& vertices, const Transf3d& transform) {
    Moves moves;
    for (int vertex : vertices)
        moves[vertex] = transform * draft.At(vertex);
    return moves;
}

void Deform(Draft& draft, const Moves& moves, const Transf3d* transform) {
    MarkFaces(draft, moves);
    const double volume = SolidVolume(draft);
    const std::vector<DraftVertex> before = draft.vertices;
    std::set<int> moved;
    for (const auto& [vertex, point] : moves) {
        Require(point.isFinite(), "A point is not a finite number.");
        // A tiny move leaves the point exactly as it was, but the vertex still takes part in
        // welding.
        if (!point.isEqual(draft.At(vertex), kTolerance * kTolerance))
            draft.vertices[vertex].point = point;
        moved.insert(vertex);
    }
    RefitShapes(draft, before, transform);
    FlattenMovedFaces(draft, before);
    Weld(draft, moved);
    draft.RemoveUnusedEdges();

    for (const DraftFace& face : draft.faces)
        Require(!(face.source & kMoved) || IsSound(draft, face), "A face would collapse or cross itself.");
    Require(!draft.edges.empty(), "Nothing would be left of the body.");
    // A volume of 8 that becomes -8 gives a ratio of -1 and is refused, while 2 gives 0.25 and
    // passes. Without a solid there is no volume to compare, and the first test avoids the
    // division.
    Require(std::abs(volume) <= kTolerance || SolidVolume(draft) / volume > kTolerance * kTolerance,
            "The solid would collapse or turn inside out.");
}

std::optional<Vector3d> SolveShifts(const std::vector<Shift>& shifts) {
    // Each round meets the demand that the earlier rounds leave most room for, without undoing those.
    Vector3d move;
    std::vector<Vector3d> fixed;
    // The part of a normal at right angles to the directions already fixed; moving along it leaves
    // the met demands met.
    const auto freePart = [&](const Shift& shift) {
        Vector3d part = shift.normal;
        for (const Vector3d& direction : fixed)
            part -= direction * part.dot(direction);
        return part;
    };
    while (!shifts.empty() && fixed.size() < 3) {
        const Shift& next = *std::ranges::max_element(shifts, {}, [&](const Shift& s) { return freePart(s).length(); });
        const Vector3d part = freePart(next);
        if (part.isNull())
            break;
        // Moves by what is still lacking. Demands of 2 along x and 3 along y give (2, 0, 0), then
        // (2, 3, 0).
        move += part * ((next.distance - next.normal.dot(move)) / part.dot(next.normal));
        fixed.push_back(part.normalized());
    }
    // Demands left over after the rounds must hold by themselves. Distances 1 and 2 along one
    // normal contradict each other and give nothing, while an empty list gives a zero move.
    const auto met = [&](const Shift& s) { return std::abs(s.normal.dot(move) - s.distance) <= kTolerance / 10; };
    return std::ranges::all_of(shifts, met) ? std::optional(move) : std::nullopt;
}

std::vector<std::vector<int>> FacesAtVertices(const Draft& draft) {
    std::vector<std::vector<int>> faces(draft.vertices.size());
    for (int face : draft.FaceIndices())
        ForEachSide(draft.faces[face], [&](int vertex, int) { faces[vertex].push_back(face); });
    return faces;
}

bool IsSound(const Draft& draft, const DraftFace& face) {
    for (size_t i = 0; i < face.loops.size(); ++i) {
        const double area = draft.AreaVector(face.loops[i]).dot(face.normal);
        // Holes run against the outline, so their area along the normal has to be negative.
        if ((i == 0 ? area : -area) <= kTolerance * kTolerance)
            return false;
    }
    return Region(draft, face).IsSound();
}

} // namespace Gryph::Modelling
