/*
 * Gathers clicks into a chain that ends open or closed. Each ending goes through Finish, which
 * sets `closed` before it commits.
 */
#include "core/tools/ChainTool.h"

#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {

void AddChainSnaps(const std::vector<Point3d>& points, SnapRequest& request) {
    // One point has no segment to give a direction.
    if (points.size() < 2)
        return;
    request.points = {points.front(), points.back()};
    request.direction = points.back() - points[points.size() - 2];
}

std::string ChainTool::GetPrompt() const {
    if (points.empty())
        return Tr("Click the first point.");
    return Tr("Click the next point or type a length. Double-click or press Enter to finish.");
}

SnapRequest ChainTool::GetSnapRequest() const {
    SnapRequest request = PlanarTool::GetSnapRequest();
    AddChainSnaps(points, request);
    return request;
}

ToolStep ChainTool::OnClick() {
    if (IsClosing())
        return Finish(true);
    // A point that AddPoint turns down ends the chain, but only once there are two to keep.
    return AddPoint() || points.size() < 2 ? ToolStep::Continue : Finish(false);
}

std::vector<Point3d> ChainTool::GetPreviewPoints() const {
    std::vector<Point3d> chain = points;
    // The closing point is not repeated at the end.
    if (!chain.empty() && !IsClosing() && !cursor.position.isEqual(chain.back()))
        chain.push_back(cursor.position);
    return chain;
}

} // namespace Velmo
