/*
 * Collects the triangles and sharp edges of all placed elements in one pass over a history, so
 * that drawing needs only one more transform per point. The bounding box grows along with them and
 * takes their place when the detail exceeds a limit or there is nothing to draw. Draw leaves the
 * stored points alone, so one ghost can be drawn at many placements.
 */
#include "core/tools/Ghost.h"

#include "core/tools/Preview.h"
#include "gryph/Measures.h"
#include "gryph/display/Tessellation.h"
#include "gryph/model/History.h"
#include "gryph/model/Placements.h"

using namespace Gryph;

namespace Velmo {
namespace {

// Counts points, three to a triangle and two to an edge: 15,000 triangles and 7,500 edges make
// 45,000 + 15,000 and just fit.
constexpr size_t kMostPoints = 60'000;

} // namespace

Ghost::Ghost(const History& history) {
    // Nothing is removed during the pass, so once this is true it stays true and no more detail is
    // stored.
    const auto isTooLarge = [this] { return triangles.size() + 2 * edges.size() > kMostPoints; };
    VisitPlacements(history, [&](const Placement& placement) {
        ++elements;
        // Once only the box is kept, the box of each element's corners is all it needs: faces are flat.
        if (isTooLarge()) {
            if (placement.element.type != nObjectType::Instance)
                bounds.extend(BoxOf(placement.history, placement.element.id, placement.transform));
            return true;
        }
        const Tessellation shape = Tessellate(placement.history, placement.element.id, TessellationDetail::ShapeOnly);
        const Transf3d& transform = placement.transform;
        for (const uint32_t index : shape.indices) {
            // The box grows even when the point itself is no longer stored, since the box may be
            // all that is kept.
            bounds.extend(transform * shape.points[index]);
            if (!isTooLarge())
                triangles.push_back(transform * shape.points[index]);
        }
        for (const Tessellation::Edge& edge : shape.edges) {
            bounds.extend(transform * edge.from);
            bounds.extend(transform * edge.to);
            if (!edge.smooth && !isTooLarge())
                edges.push_back({transform * edge.from, transform * edge.to});
        }
        // Covers shapes that have vertices but no faces or edges.
        for (const Tessellation::Vertex& vertex : shape.vertices)
            bounds.extend(transform * vertex.point);
        return true;
    });
    // A shape of only smooth edges or loose vertices has bounds but nothing to draw, so it gets
    // the box as well. An empty history has null bounds and draws nothing.
    if (!bounds.isNull() && (isTooLarge() || (triangles.empty() && edges.empty())))
        KeepOnlyBox();
}

void Ghost::KeepOnlyBox() {
    triangles.clear();
    edges.clear();
    const std::array<Point3d, 8> corners = bounds.corners();
    // Each bit of a corner's number stands for one axis, and setting a clear bit leads to the
    // neighbour along it. Corner 0 links to 1, 2 and 4, corner 7 to none, which gives each of the
    // 12 edges once.
    for (size_t corner = 0; corner < corners.size(); ++corner)
        for (const size_t axisBit : {1, 2, 4})
            if (!(corner & axisBit))
                edges.push_back({corners[corner], corners[corner | axisBit]});
}

void Ghost::Draw(Graphics::Overlay& overlay, const Transf3d& placement) const {
    std::vector<Point3d> placed;
    placed.reserve(triangles.size());
    for (const Point3d& point : triangles)
        placed.push_back(placement * point);
    Preview::DrawShaded(overlay, placed, Preview::kAdded);
    for (const auto& [from, to] : edges)
        overlay.AddLine(placement * from, placement * to, Preview::kGhostEdge);
}

} // namespace Velmo
