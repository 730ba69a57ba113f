/*
 * Scales the chosen objects about a fixed point, either evenly or along one line. Two points set
 * the line and the reference length, and the pointer's place along that line then gives the
 * factor. The dimension, the preview and the edit all read the factor from there, so a typed
 * factor is turned into a click at the matching place.
 */
#include "core/tools/PointTool.h"
#include "core/tools/Preview.h"
#include "core/tools/Subject.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// A point that stays, a reference point, and where that goes. The non-uniform scale stretches along that line only.
class ScaleTool final : public OneShot<PointTool> {
public:
    ScaleTool(ToolType type, const ObjectIDs& objects) : type(type), subject(objects) {}

    ToolType GetType() const override { return type; }
    ToolType GetSubType() const override { return IsScaling() ? ToolType::ScaleDrag : ToolType::None; }
    std::string GetUndoName() const override { return IsUniform() ? Tr("Scale") : Tr("Non-Uniform Scale"); }
    std::string GetPrompt() const override {
        if (points.empty())
            return Tr("Click the point that stays where it is.");
        if (IsScaling())
            return Tr("Click where the reference point should go, or type a factor.");
        return IsUniform() ? Tr("Click a reference point, or type a factor.")
                           : Tr("Click a reference point in the direction to stretch.");
    }

    std::vector<Dimension> GetDimensions() const override {
        if (points.empty())
            return {};
        return {{DimensionType::Scale, IsScaling() ? GetFactor() : 1, points.front(), cursor.position}};
    }
    ToolStep OnDimension(size_t, double factor) override {
        // A factor typed before the second click still needs a reference point, so one is clicked
        // first. Keeping it at least 1 away avoids a zero length to divide by when the pointer
        // rests on the fixed point.
        if (!IsScaling())
            ClickAtDistance(points.front(), std::max(1.0, points.front().distanceTo(cursor.position)));
        // Factor 0 falls on the fixed point, 1 on the reference point and 2 twice as far out.
        ClickAt(Lerp(points[0], points[1], factor));
        return ToolStep::Commit;
    }

    Result Apply() override {
        // This also turns down negative factors, which arise when the pointer is behind the fixed
        // point.
        if (GetFactor() < kLeastFactor)
            return Result::Bad(TrNoop("The scale factor must be greater than zero."));
        return subject.Apply(GetTransform());
    }

private:
    static constexpr double kLeastFactor = 1e-5;

    bool IsUniform() const { return type == ToolType::Scale; }
    bool IsScaling() const { return points.size() == 2; }
    Line3d GetLine() const { return {points[0], points[1] - points[0]}; }
    // With the reference point 4 from the fixed point and the pointer 6 along the line, the factor
    // is 1.5. Both points must be set.
    double GetFactor() const { return GetLine().parameterOf(cursor.position) / points[0].distanceTo(points[1]); }

    Transf3d GetTransform() const {
        if (IsUniform())
            return Transf3d::scaling(points.front(), GetFactor());
        // The frame's z axis lies on the stretch line. Read from right to left, the product goes
        // into the frame, scales z alone and comes back out, so the order matters.
        const Transf3d frame = Transf3d::frame(points.front(), GetLine().direction);
        return frame * Transf3d::scaling({}, Vector3d{1, 1, GetFactor()}) * frame.invert();
    }

    SnapRequest GetSnapRequest() const override {
        return IsScaling() ? SnapRequest{.line = GetLine()} : PointTool::GetSnapRequest();
    }

    ToolStep OnClick() override {
        // A click on the reference point would mean factor 1 and change nothing, so it is ignored.
        if (IsScaling())
            return cursor.position.isEqual(points[1]) ? ToolStep::Continue : ToolStep::Commit;
        AddPoint();
        return ToolStep::Continue;
    }

    void Draw(Graphics::Overlay& overlay) const override {
        if (IsScaling() && GetFactor() >= kLeastFactor)
            subject.Draw(overlay, GetTransform());
        if (!points.empty())
            Preview::DrawRubberBand(overlay, points.front(), cursor);
        for (const Point3d& point : points)
            overlay.AddMarker(point, Preview::kHandle);
    }

    ToolType type;
    Subject subject;
};

ToolPtr MakeScaleToolOf(ToolType type) {
    return WithSelection(type, Subject::AskFor(TrNoop("Select the objects to scale.")),
                         [type](const ObjectIDs& objects) { return std::make_shared<ScaleTool>(type, objects); });
}

} // namespace

ToolPtr MakeScaleTool() {
    return MakeScaleToolOf(ToolType::Scale);
}

ToolPtr MakeNonUniformScaleTool() {
    return MakeScaleToolOf(ToolType::NonUniformScale);
}

} // namespace Velmo
