/*
 * Tilts a face about one of its edges in two stages. The first click picks the nearest edge of the
 * outline and fills in the points and plane that the base class would otherwise get from clicks;
 * the base class then handles the turning. The outline and plane are read once, which holds
 * because the tool ends when the model changes.
 */
#include "core/tools/AngleTool.h"
#include "core/tools/Outline.h"
#include "core/tools/Preview.h"
#include "core/tools/Subject.h"
#include "gryph/operations/Operations.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

/// Turns a face about one of its own edges. A positive angle lifts it outwards.
class TiltFaceTool final : public OneShot<AngleTool> {
public:
    explicit TiltFaceTool(ObjectID face)
        : face(face), subject({face}), outline{EditContext::Current().FacePolygon(face).front(), true},
          facePlane(EditContext::Current().FacePlane(face)) {}

    ToolType GetType() const override { return ToolType::TiltFace; }
    std::string GetUndoName() const override { return Tr("Tilt Face"); }
    std::string GetPrompt() const override {
        return IsTurning() ? Tr("Click to set the tilt, or type an angle.")
                           : Tr("Click the edge that the face turns about.");
    }

    Result Apply() override {
        const EditContext context = EditContext::Current();
        return APITiltFace(context.history, face, context.toLocal * points.front(), context.toLocal * plane.normal,
                           context.toLocal.isMirror() ? -angle : angle);
    }

private:
    SnapRequest GetSnapRequest() const override {
        // Until an edge is chosen, the cursor is kept in the plane of the face.
        return IsTurning() ? AngleTool::GetSnapRequest() : SnapRequest{.plane = facePlane, .keepToPlane = true};
    }

    ToolStep OnClick() override {
        if (IsTurning())
            return AngleTool::OnClick();
        const Outline::Nearest hinge = outline.GetNearest(cursor.position);
        // For normal (0,0,1) and an edge along (1,0,0) this is (0,1,0), into the face. The
        // farthest corner in that direction sets the reach, so the starting arm spans the depth of
        // the face.
        const UnitVector3d inwards = facePlane.normal.cross(hinge.to - hinge.from);
        double reach = 0;
        for (const Point3d& corner : outline.points)
            reach = std::max(reach, inwards.dot(corner - hinge.point));
        points = {hinge.point, hinge.point + inwards * reach};
        // In the same example the plane's normal is (1,0,0), along the edge, and a positive turn
        // about it carries (0,1,0) towards (0,0,1), outwards.
        plane = Plane::through(hinge.point, inwards.cross(facePlane.normal));
        return ToolStep::Continue;
    }

    void Draw(Graphics::Overlay& overlay) const override {
        const Outline::Nearest hinge = outline.GetNearest(IsTurning() ? points.front() : cursor.position);
        overlay.AddLine(hinge.from, hinge.to, {Preview::kAccent, 5, false, Graphics::Space::WorldOnTop});
        if (IsTurning()) {
            subject.Draw(overlay, Transf3d::rotation(GetAxis(), angle));
            AngleTool::Draw(overlay);
        }
    }

    ObjectID face;
    Subject subject;
    Outline outline;
    Plane facePlane;
};

} // namespace

ToolPtr MakeTiltFaceTool() {
    // Exactly one face is asked for, so the first of the list is the one to tilt.
    return WithSelection(ToolType::TiltFace, {TrNoop("Select the face to tilt."), Only({nObjectType::Face}, 1)},
                         [](const ObjectIDs& faces) { return std::make_shared<TiltFaceTool>(faces.front()); });
}

} // namespace Velmo
