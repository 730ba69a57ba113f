/*
 * Previews and carries out a move, or an array of copies, of a set of objects. Drawing combines
 * two things that are each worked out once and then reused at every pointer move: a ghost of the
 * objects where they stand, and the neighbouring faces that a move of vertices, edges or faces
 * would stretch. Both are in world coordinates, as are the transforms passed in; only the edit
 * converts to the coordinates of the edited group. The context is taken at construction, so a
 * subject must not outlive a change of the model.
 */
#include "core/tools/Subject.h"

#include "core/document/Model.h"
#include "core/graphics/Conversions.h"
#include "core/graphics/DrawnObjects.h"
#include "core/graphics/Graphics.h"
#include "core/tools/Preview.h"
#include "gryph/Groups.h"
#include "gryph/ObjectData.h"
#include "gryph/Objects.h"
#include "gryph/model/History.h"
#include "gryph/model/Transaction.h"
#include "gryph/topology/Topology.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace Gryph;

namespace Velmo {
namespace {

/// The preview of an array stops after about this many points. Objects of more points than this are shown by the
/// boxes around the batches that draw them, which cost next to nothing at each move of the pointer.
constexpr size_t kMostPreviewPoints = 200'000;
/// Past this many moved points of parts of solids, the faces that they stretch are left out of the preview.
constexpr size_t kMostStretchedPoints = 20'000;

/// The twelve edges of each box that a geometry fills at each of its places, and of the box around the other items.
Graphics::Overlay Outlines(const GN::Overlay& content) {
    Graphics::Overlay outlines;
    const auto addBox = [&](const GN::Bounds& box, const glm::dmat4& place) {
        // The bits of a corner's index say which end of each axis it is on. A line starts only
        // where the bit is clear, so no edge is drawn twice: corner 0 leads to 1, 2 and 4, corner
        // 5 only to 7, and corner 7 to none.
        const std::array<glm::dvec3, 8> corners = box.Corners();
        for (size_t corner = 0; corner < corners.size(); ++corner)
            for (const size_t axis : {1, 2, 4})
                if (!(corner & axis))
                    outlines.AddLine(ToGryph(glm::dvec3(place * glm::dvec4(corners[corner], 1))),
                                     ToGryph(glm::dvec3(place * glm::dvec4(corners[corner | axis], 1))),
                                     Preview::kGhostEdge);
    };
    for (const GN::OverlayGeometry& item : content.geometries)
        if (!item.geometry->bounds.IsEmpty())
            for (const glm::dmat4& transform : item.transforms)
                addBox(item.geometry->bounds, glm::translate(transform, item.geometry->origin));
    // Loose triangles and lines share a single box, and their points are already in place, hence
    // the identity below.
    GN::Bounds rest;
    const auto addPoints = [&](const auto& items) {
        for (const auto& item : items)
            for (const glm::dvec3& point : item.points)
                rest.Add(point);
    };
    addPoints(content.triangles);
    addPoints(content.lines);
    if (!rest.IsEmpty())
        addBox(rest, glm::dmat4(1));
    return outlines;
}

size_t CountPoints(const GN::Overlay& content) {
    size_t count = 0;
    for (const GN::OverlayTriangles& item : content.triangles)
        count += item.points.size();
    for (const GN::OverlayLines& item : content.lines)
        count += item.points.size();
    // Shared geometry counts once for each place: 1,000 vertices at 300 places are 300,000 points,
    // enough to switch to boxes.
    for (const GN::OverlayGeometry& item : content.geometries)
        count += item.geometry->vertices.size() * item.transforms.size();
    return count;
}

} // namespace

Subject::Subject(ObjectIDs objects, std::optional<ArraySettings> array)
    : context(EditContext::Current()), objects(std::move(objects)), array(array) {}

const GN::Overlay& Subject::GetGhost() const {
    if (ghost)
        return *ghost;
    Graphics::Overlay overlay;
    Graphics::AddDrawnObjects(overlay, Graphics::GetDrawnModel(), context.PathsOf(objects), Preview::kFill,
                              Preview::kGhostEdge);
    if (CountPoints(overlay.GetContent()) > kMostPreviewPoints)
        overlay = Outlines(overlay.GetContent());
    return ghost.emplace(std::move(overlay.GetContent()));
}

bool Subject::Holds(const GroupInstancePath& face) const {
    const size_t depth = context.path.ids.size();
    // The path must go deeper than the edited group, or the index below would run past its end.
    if (face.ids.size() <= depth || !face.StartsWith(context.path))
        return false;
    // The first step below the edited group leads to the element to look for, however deep in
    // nested groups the face lies.
    const ObjectID element = ElementOf(context.Records(), face.ids[depth].object);
    return std::ranges::find(objects, element) != objects.end();
}

const std::vector<Subject::StretchedFace>& Subject::GetStretchedFaces() const {
    if (stretched)
        return *stretched;
    // Stored before it is filled, so that the early returns leave an empty list that counts as the
    // answer and is not worked out again.
    std::vector<StretchedFace>& faces = stretched.emplace();
    // In an array the originals stay put, so nothing is stretched.
    if (array)
        return faces;
    // Whole elements move as they are; the points of vertices, edges and faces drag their neighbours along.
    const History& records = context.Records();
    ObjectIDs points;
    ObjectIDs moving;
    for (const ObjectID object : objects) {
        const nObjectType type = context.TypeOf(object);
        if (type == nObjectType::Vertex)
            points.push_back(object);
        else if (type == nObjectType::Edge || type == nObjectType::Face)
            std::ranges::copy(Below(records, object, nObjectType::Vertex), std::back_inserter(points));
        // A face that is itself picked moves whole and shows in the ghost, so it is left out of
        // the stretched ones further down.
        if (type == nObjectType::Face)
            moving.push_back(object);
        if (points.size() > kMostStretchedPoints)
            return faces;
    }
    const auto sortAndDropRepeats = [](ObjectIDs& ids) {
        std::ranges::sort(ids);
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    };
    // Both lists must be sorted for the binary searches below.
    sortAndDropRepeats(points);
    sortAndDropRepeats(moving);
    ObjectIDs touched;
    for (const ObjectID point : points)
        std::ranges::copy(Above(records, point, nObjectType::Face), std::back_inserter(touched));
    RemoveDuplicates(touched);
    for (const ObjectID face : touched) {
        if (std::ranges::binary_search(moving, face))
            continue;
        StretchedFace& stretch = faces.emplace_back();
        for (const ObjectID loop : records.Get(face, nObjectType::Face).Children()) {
            Ring& ring = stretch.polygon.emplace_back();
            std::vector<bool>& moves = stretch.moves.emplace_back();
            for (const ObjectID vertex : LoopVertices(records, loop)) {
                ring.push_back(context.toWorld * records.DataOf<VertexData>(vertex).point);
                moves.push_back(std::ranges::binary_search(points, vertex));
            }
            // A mirroring group turns the winding round. The flags are reversed with the ring, so
            // that each still belongs to its point.
            if (context.toWorld.isMirror()) {
                std::ranges::reverse(ring);
                std::reverse(moves.begin(), moves.end());
            }
        }
        // A polygon without area has no normal to triangulate by; its edges are still drawn.
        if (const Vector3d area = AreaVector(stretch.polygon); !area.isNull())
            stretch.triangles = TriangulatePolygon(stretch.polygon, area.normalized());
    }
    return faces;
}

void Subject::DrawStretchedFaces(Graphics::Overlay& overlay, const Transf3d& transform) const {
    for (const StretchedFace& face : GetStretchedFaces()) {
        std::vector<Point3d> corners;
        for (size_t ring = 0; ring < face.polygon.size(); ++ring) {
            const Ring& points = face.polygon[ring];
            const std::vector<bool>& moves = face.moves[ring];
            // Triangle indices count through all rings laid end to end. After a ring of 4 points
            // the next one starts at 4, so index 5 is its second point.
            const size_t first = corners.size();
            for (size_t i = 0; i < points.size(); ++i)
                corners.push_back(moves[i] ? transform * points[i] : points[i]);
            // An edge is drawn if either end moves, and the last point joins back to the first.
            for (size_t i = 0; i < points.size(); ++i)
                if (const size_t next = (i + 1) % points.size(); moves[i] || moves[next])
                    overlay.AddLine(corners[first + i], corners[first + next], Preview::kGhostEdge);
        }
        std::vector<Point3d> triangles;
        triangles.reserve(face.triangles.size());
        for (const uint32_t index : face.triangles)
            triangles.push_back(corners[index]);
        Preview::DrawShaded(overlay, triangles, Preview::kAdded);
    }
}

void Subject::Draw(Graphics::Overlay& overlay, const Transf3d& transform) const {
    DrawStretchedFaces(overlay, transform);
    Transf3d placement;
    size_t drawn = 0;
    // With a step T the copies appear at T, T*T and so on. The limit is tested before each copy,
    // so the one that crosses it is still drawn whole: a ghost of 90,000 points appears three
    // times at most.
    for (int copy = 0; copy < (array ? array->copies : 1) && drawn < kMostPreviewPoints; ++copy) {
        placement = transform * placement;
        drawn += Graphics::AppendMoved(overlay, GetGhost(), placement);
    }
}

Result Subject::Apply(const Transf3d& transform) const {
    const Transf3d local = context.ToLocal(transform);
    return array ? AddCopies(local) : APITransformObjects(context.history, objects, local);
}

Result Subject::AddCopies(const Transf3d& step) const {
    // A working copy, because grouping replaces some of the IDs. Valid only when there is an
    // array.
    ObjectIDs originals = objects;
    ObjectIDs copies;
    const Result result = Edit(context.history, [&](History&) {
        for (ObjectID& object : originals) {
            if (!array->groupEachSolid || context.TypeOf(object) != nObjectType::Body)
                continue;
            ObjectID group = INVALID_ID;
            ObjectIDs instances;
            Require(APICreateGroup(context.history, {object}, group, {}, INVALID_ID, &instances));
            // The solid now lies inside the new group, so its instance takes its place, and the
            // copies become instances of that group.
            object = instances.front();
        }
        Require(APICopyOrSketchAndTransformObjects(context.history, context.history, originals, copies, step,
                                                   array->copies, true));
    });
    // The selection is set only after success, and to the updated IDs, since a grouped solid is no
    // longer an element here.
    if (result)
        context.Select(originals);
    return result;
}

} // namespace Velmo
