/*
 * Builds a reflection from two clicks: the first gives a point of the line and settles the plane,
 * the second gives the line's direction. The mirror contains that line and the normal of the
 * settled plane, and one transform serves both the preview and the final change. The factory has
 * the objects selected first and then creates the tool around them.
 */
#include "core/tools/PlanarTool.h"
#include "core/tools/Preview.h"
#include "core/tools/Subject.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// Reflects objects in a mirror that stands on a line, upright to the face or the work plane at the first click.
class MirrorTool final : public OneShot<PlanarTool> {
public:
    explicit MirrorTool(const ObjectIDs& objects) : subject(objects) {}

    ToolType GetType() const override { return ToolType::Mirror; }
    std::string GetUndoName() const override { return Tr("Mirror"); }
    std::string GetPrompt() const override {
        return points.empty() ? Tr("Click a point on the line to mirror about.")
                              : Tr("Click a second point on that line.");
    }
    Result Apply() override { return subject.Apply(GetTransform()); }

private:
    /// The first click settles the plane, even on a corner.
    void Survey(Surroundings&) override {}

    bool HasLine() const { return !points.empty() && !cursor.position.isEqual(points.front()); }
    Transf3d GetTransform() const {
        // The normal crossed with the line's direction is square to both, which makes it the
        // normal of the mirror. A plane normal of (0, 0, 1) and a line along (1, 0, 0) give (0, 1,
        // 0), so y is flipped.
        return Transf3d::mirroring(
            Plane::through(points.front(), plane.normal.cross(cursor.position - points.front())));
    }

    ToolStep OnClick() override {
        if (points.empty())
            AddPoint();
        // A click while the cursor is still on the first point gives no direction, so the tool
        // keeps waiting.
        return HasLine() ? ToolStep::Commit : ToolStep::Continue;
    }

    void Draw(Graphics::Overlay& overlay) const override {
        if (!HasLine())
            return;
        subject.Draw(overlay, GetTransform());
        const Point3d& from = points.front();
        // The mirror is drawn half as high as the line is long: 2 for a line of 4.
        const Vector3d up = plane.normal * (from.distanceTo(cursor.position) / 2);
        overlay.AddPolyline({from, from + up, cursor.position + up, cursor.position}, Preview::kConstruction);
        Preview::DrawRubberBand(overlay, from, cursor);
    }

    Subject subject;
};

} // namespace

ToolPtr MakeMirrorTool() {
    return WithSelection(ToolType::Mirror, Subject::AskFor(TrNoop("Select the objects to mirror.")),
                         [](const ObjectIDs& objects) { return std::make_shared<MirrorTool>(objects); });
}

} // namespace Velmo
