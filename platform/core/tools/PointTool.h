#pragma once

#include "core/tools/Tool.h"
#include "gryph/inference/InputPointFinder.h"

namespace Velmo {

/// A tool that is driven by snapped points. It collects them by click–move–click or by press–drag–release, shows
/// the snap's marker, guides and tip, and holds the inferred direction while Shift is down.
class PointTool : public Tool {
public:
    ToolStep OnMove(const PointerEvent& event) override;
    ToolStep OnPress(const PointerEvent& event) override;
    ToolStep OnRelease(const PointerEvent& event) override;
    void OnTick(float seconds) override;

    bool IsUnderWay() const override { return !points.empty(); }
    void Reset() override;
    std::function<void()> Keep() override;
    void DrawPreview(Graphics::Overlay& overlay) const final;

protected:
    /// Sees what is around the pointer before it snaps, and may leave some of it out.
    virtual void Survey(Gryph::Surroundings&) {}
    /// What the next point is held to. By default, directions are inferred from the last one.
    virtual Gryph::SnapRequest GetSnapRequest() const;
    /// `cursor` has moved.
    virtual void OnHover() {}
    /// The user has chosen `cursor`.
    virtual ToolStep OnClick() = 0;
    /// A tool that takes one point only lets the user adjust it until the button comes up.
    virtual bool ClicksOnRelease() const { return false; }
    /// The tool's own preview, below the snap's marker.
    virtual void Draw(Graphics::Overlay&) const {}

    /// Adds the cursor to the points, unless it lies on the last one.
    bool AddPoint();
    /// Puts the cursor where a typed value says, and clicks.
    ToolStep ClickAt(const Gryph::Point3d& position);
    /// Clicks at this distance from `from`, towards the cursor or, if that is at `from`, along the working X axis.
    ToolStep ClickAtDistance(const Gryph::Point3d& from, double distance);

    /// The one dimension of a tool whose next point is a distance from its last; none before the first point.
    std::vector<Dimension> GetLengthToCursor() const;

    /// The plane to work in at a point: its face when it is inside one, or else the work plane through it.
    static Gryph::Plane GetPlaneAt(const Gryph::InputPoint& point);
    /// Upright axes on a plane: along the working axes on a floor, and level on a wall or a slope.
    static Gryph::Transf3d GetFrame(const Gryph::Point3d& origin, const Gryph::UnitVector3d& normal);

    /// The points chosen so far, in the world.
    std::vector<Gryph::Point3d> points;
    /// The first of them as it was snapped, and the plane at it.
    Gryph::InputPoint firstPoint;
    Gryph::Plane plane;
    Gryph::InputPoint cursor;
    /// Nothing is drawn until the pointer has come into the view.
    bool hasCursor = false;

private:
    void Snap(const PointerEvent& event);

    std::optional<Gryph::Guide> heldGuide;
    float secondsAtRest = 0;
    /// Whether the button is down and its release may count as a click.
    bool awaitsRelease = false;
};

} // namespace Velmo
