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
/// edge at them runs along its normal. Empty for any other face.
std::set<int> SlidingCorners(const Draft& draft, const DraftFace& face) {
    std::set<int> corners;
    ForEachSide(face, [&](int from, int) { corners.insert(from); });
    const std::vector<std::vector<int>> neighbours = draft.Neighbours();
    const std::vector<std::vector<int>> faces = FacesAtVertices(draft);
    const UnitVector3d normal = face.normal;
    const auto slides = [&](int corner) {
        return faces[corner].size() > 1 && std::ranges::all_of(neighbours[corner], [&](int other) {
                   return corners.contains(other) || normal.isParallelTo(draft.At(other) - draft.At(corner));
               });
    };
    return std::ranges::all_of(corners, slides) ? corners : std::set<int>();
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

        Crease(draft, index);
        const BooleanKind kind = ofSolid && distance < 0 ? BooleanKind::Subtract : BooleanKind::Unite;
        const Draft result = Combine(draft, Prism(draft, index, distance), kind);
        Require(!result.faces.empty(), "Nothing would be left of the solid.");
        Store(target, result);
    });
}

} // namespace Gryph
