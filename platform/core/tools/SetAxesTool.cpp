/*
 * Lets the user set the working axes with three clicks. The first two points are stored, but the
 * third is the cursor as it stands at the commit. One function works out the frame from whatever
 * is known so far, so the preview and the edit agree.
 */
#include "core/axes/Axes.h"
#include "core/cameras/Cameras.h"
#include "core/tools/PointTool.h"
#include "core/tools/Preview.h"
#include "core/tools/ToolFactories.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

constexpr double kAxisPixels = 110;

/// The origin, a point on the X axis, and then a point that tilts the XY plane.
class SetAxesTool final : public PointTool {
public:
    ToolType GetType() const override { return ToolType::SetAxes; }
    std::string GetUndoName() const override { return Tr("Set Axes"); }
    std::string GetPrompt() const override {
        if (points.empty())
            return Tr("Click the origin of the axes.");
        return points.size() == 1 ? Tr("Click a point on the X axis.")
                                  : Tr("Click a point in the plane of the X and Y axes.");
    }

    Result Apply() override { return Axes::SetWorkingAxes(GetAxes()); }
    bool Advance() override { return false; }

private:
    SnapRequest GetSnapRequest() const override {
        SnapRequest request;
        if (!points.empty())
            request.anchor = points.front();
        if (points.size() == 2)
            request.direction = points[1] - points[0];
        return request;
    }

    ToolStep OnClick() override {
        if (points.size() == 2)
            return ToolStep::Commit;
        AddPoint();
        return ToolStep::Continue;
    }

    /// What the points so far leave open stays as near to the plane at the origin as it can.
    Transf3d GetAxes() const {
        if (points.empty())
            return GetFrame(cursor.position, GetPlaneAt(cursor).normal);
        const Point3d origin = points.front();
        const Vector3d along = (points.size() == 2 ? points[1] : cursor.position) - origin;
        // A cursor on the origin gives no direction to normalize, so the frame of the plane stands
        // in.
        if (along.isNull())
            return GetFrame(origin, plane.normal);

        const UnitVector3d x = along;
        Vector3d z = x.cross(cursor.position - origin);
        // The length of z is the cursor's distance from the X axis, which is nil while the cursor
        // itself defines that axis. The part of the plane's normal square to X then serves
        // instead, or any perpendicular where X runs along the normal.
        if (z.length() < 100 * kTolerance)
            z = x.isParallelTo(plane.normal) ? x.perpendicular() : x.cross(plane.normal.cross(x));
        // Z keeps to the normal's side, whichever side of X the point is on: with X (1,0,0),
        // normal (0,0,1) and a point at (0,-2,0) from the origin, z is (0,0,-2) and up becomes
        // (0,0,1).
        const UnitVector3d up = z.dot(plane.normal) < -kTolerance ? -z : z;
        return Transf3d::frame(origin, x, up.cross(x), up);
    }

    void Draw(Graphics::Overlay& overlay) const override {
        const Transf3d axes = GetAxes();
        const double length = Cameras::GetPixelSize(axes.origin()) * kAxisPixels;
        for (int axis = 0; axis < 3; ++axis)
            overlay.AddLine(axes.origin(), axes.origin() + axes.axis(axis) * length,
                            {Preview::kAxisColors[axis], 3, false, Graphics::Space::WorldOnTop});
        overlay.AddLine(axes.origin(), cursor.position, Preview::kConstruction);
    }
};

} // namespace

ToolPtr MakeSetAxesTool() {
    return std::make_shared<SetAxesTool>();
}

} // namespace Velmo
