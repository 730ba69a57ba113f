#include "gryph/journal/JournalCall.h"
#include "gryph/model/Transaction.h"
#include "gryph/operations/Checks.h"
#include "gryph/operations/Operations.h"
#include "gryph/operations/draft/Boolean.h"
#include "gryph/operations/draft/Deformation.h"
#include "gryph/operations/draft/Extrusion.h"
#include "gryph/operations/draft/Reach.h"
#include "gryph/operations/draft/Solid.h"
#include "gryph/operations/draft/Storage.h"
#include "gryph/topology/Topology.h"

#include <algorithm>

namespace Gryph {

using namespace Modelling;

namespace {

/// The corners of a face of an open body that can simply slide, as the side of a box without a lid can: every other
/// edge at them runs along its normal, and every other face at them runs along it too or slides whole. A window drawn
/// on such a side cannot, for the side around it would fold. Empty for any other face.
std::set<int> SlidingCorners(const Draft& draft, const DraftFace& face) {
    std::set<int> corners;
    ForEachSide(face, [&](int from, int) { corners.insert(from); });
    const std::vector<std::vector<int>> neighbours = draft.Neighbours();
    const std::vector<std::vector<int>> faces = FacesAtVertices(draft);
    const UnitVector3d normal = face.normal;
    const auto staysFlat = [&](int index) {
        const DraftFace& other = draft.faces[index];
        if (&other == &face || std::abs(UnitVector3d(other.normal).dot(normal)) <= kTolerance)
            return true;
        bool whole = true;
        ForEachSide(other, [&](int from, int) { whole = whole && corners.contains(from); });
        return whole;
    };
    const auto slides = [&](int corner) {
        return faces[corner].size() > 1 && std::ranges::all_of(faces[corner], staysFlat) &&
               std::ranges::all_of(neighbours[corner], [&](int other) {
                   return corners.contains(other) || normal.isParallelTo(draft.At(other) - draft.At(corner));
               });
    };
    return std::ranges::all_of(corners, slides) ? corners : std::set<int>();
}

/// Whether each side of a face is a side of another face too, as a window drawn on a wall is.
bool IsDrawnOnOthers(const Draft& draft, const DraftFace& face) {
    const EdgeUses uses = draft.Uses();
    bool shared = true;
    ForEachSide(face, [&](int from, int to) { shared = shared && uses.at(EdgeKey(from, to)).size() > 1; });
    return shared;
}

/// The faces that lie where the face was: in its plane, with no corner off its outline.
std::set<int> FacesInPlaceOf(const Draft& draft, const Draft& before, const DraftFace& face) {
    std::vector<Point3d> outline;
    ForEachSide(face, [&](int from, int) { outline.push_back(before.At(from)); });
    const auto onOutline = [&](int vertex) {
        return std::ranges::any_of(outline, [&](const Point3d& point) { return point.isEqual(draft.At(vertex)); });
    };
    std::set<int> found;
    for (int index = 0; index < std::ssize(draft.faces); ++index) {
        const DraftFace& other = draft.faces[index];
        if (!UnitVector3d(other.normal).isParallelTo(face.normal) || !draft.IsPlanar(other))
            continue;
        bool inPlace = true;
        ForEachSide(other, [&](int from, int) { inPlace = inPlace && onOutline(from); });
        if (inPlace)
            found.insert(index);
    }
    return found;
}

/// The edges of a pulled facet become creases.
void Crease(Draft& draft, int face) {
    ForEachSide(draft.faces[face], [&edges = draft.edges](int from, int to) { edges.at({from, to}).smooth = false; });
}

/// Pulls a face of a solid with the faces near it alone. False, having changed nothing, where the whole body is
/// needed.
bool PullNear(History& history, ObjectID face, double distance) {
    const Record& record = history.Get(face, nObjectType::Face);
    Draft single = FromShape(ReadParts(history, {record.id}, {}));
    Crease(single, 0);
    const BooleanKind kind = distance < 0 ? BooleanKind::Subtract : BooleanKind::Unite;
    return CombineNear(history, ElementOf(history, face), Prism(single, 0, distance), kind, [&](Draft& near) {
        for (int index = 0; index < std::ssize(near.faces); ++index)
            if (near.faces[index].origin.id == face)
                Crease(near, index);
    });
}

} // namespace

Result APIPullFace(HistoryID history, ObjectID face, double distance) {
    const JournalCall journal(JournalType::Gryph, "Gryph.APIPullFace", history, face, distance);
    return Edit(history, [&](History& target) {
        RequireDistance(distance);
        if (PullNear(target, face, distance))
            return;
        auto [draft, index] = LoadedFace(target, face);
        const bool ofSolid = std::ranges::binary_search(SolidFaces(draft), index);
        if (const std::set<int> corners = ofSolid ? std::set<int>() : SlidingCorners(draft, draft.faces[index]);
            !corners.empty()) {
            const Transf3d shift = Transf3d::translation(draft.faces[index].normal * distance);
            Deform(draft, MovesUnder(draft, corners, shift), &shift);
            Store(target, draft);
            return;
        }

        // A face drawn on the surface of an open body, as a window is on a wall of a building pulled up from a
        // footprint on its site, goes its way with its sides and leaves an opening, as it does in a solid.
        const bool leavesOpening = !ofSolid && IsDrawnOnOthers(draft, draft.faces[index]);
        const Draft before = draft;
        Crease(draft, index);
        const BooleanKind kind = ofSolid && distance < 0 ? BooleanKind::Subtract : BooleanKind::Unite;
        Draft result = Combine(draft, Prism(draft, index, distance), kind);
        if (leavesOpening) {
            result.RemoveFaces(FacesInPlaceOf(result, before, before.faces[index]));
            result.RemoveUnusedEdges();
        }
        Require(!result.faces.empty(), "Nothing would be left of the solid.");
        Store(target, result);
    });
}

} // namespace Gryph
