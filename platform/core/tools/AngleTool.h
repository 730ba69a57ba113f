#pragma once

#include "core/tools/PlanarTool.h"

namespace Velmo {

/// Takes a centre, a point that the angle starts from, and then the angle about the plane's normal. The angle keeps
/// count of the way round that the pointer has gone, and comes to rest at multiples of 15°.
class AngleTool : public PlanarTool {
public:
    std::vector<Dimension> GetDimensions() const override;
    /// A typed angle turns the way that the pointer has gone.
    ToolStep OnDimension(size_t index, double value) override;
    std::function<void()> Keep() override;
    void Reset() override;

protected:
    Gryph::SnapRequest GetSnapRequest() const override;
    void OnHover() override;
    ToolStep OnClick() override;
    void Draw(Graphics::Overlay& overlay) const override;

    bool IsTurning() const { return points.size() == 2; }
    Gryph::Line3d GetAxis() const { return {points.front(), plane.normal}; }

    /// Radians, at most a full turn either way.
    double angle = 0;
};

} // namespace Velmo
