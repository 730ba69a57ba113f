#pragma once

#include "core/tools/PlanarTool.h"

namespace Velmo {

/// Collects any number of points in a plane. A click on the last point or Enter finishes the chain, and a click on the
/// first closes it.
class ChainTool : public PlanarTool {
public:
    bool WantsKey(const KeyboardInputEvent& key) const override {
        return key.keyCode == VirtualKey::Return && points.size() > 1;
    }
    ToolStep OnKeyDown(const KeyboardInputEvent&) override { return Finish(false); }
    ToolStep OnDimension(size_t, double length) override { return ClickAtDistance(points.back(), length); }
    std::string GetPrompt() const override;
    std::vector<Dimension> GetDimensions() const override { return GetLengthToCursor(); }

protected:
    Gryph::SnapRequest GetSnapRequest() const override;
    ToolStep OnClick() override;

    /// Whether a click now would close the chain.
    bool IsClosing() const { return points.size() > 2 && cursor.position.isEqual(points.front()); }
    /// The points and the cursor, unless that lies on one of the chain's ends.
    std::vector<Gryph::Point3d> GetPreviewPoints() const;

    /// Set when the chain is finished.
    bool closed = false;

private:
    ToolStep Finish(bool close) {
        closed = close;
        return ToolStep::Commit;
    }
};

/// Lets a chain's next point snap to its ends, and run along or across its last segment.
void AddChainSnaps(const std::vector<Gryph::Point3d>& points, Gryph::SnapRequest& request);

} // namespace Velmo
