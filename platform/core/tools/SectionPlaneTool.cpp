/*
 * Lays a section plane under the pointer and adds it on commit. Hovering works out the placement
 * and the width, and both the preview and the edit use those stored values unchanged. Over a face
 * the plane is sized and centered by the object that the face belongs to; elsewhere it follows the
 * pointer at a fixed width.
 */
#include "core/groupedit/GroupEdit.h"
#include "core/sections/SectionPlanes.h"
#include "core/tools/EditContext.h"
#include "core/tools/PlaceTool.h"
#include "core/tools/ToolFactories.h"
#include "gryph/Measures.h"
#include "gryph/model/Model.h"
#include "gryph/topology/Topology.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

constexpr double kWidthOverNothing = 40;
constexpr double kMargin = 1.25;

/// Lays a section plane on the face under the pointer, large enough to stand clear of that face's object.
class SectionPlaneTool final : public PlaceTool {
public:
    ToolType GetType() const override { return ToolType::SectionPlane; }
    std::string GetUndoName() const override { return Tr("Add Section Plane"); }
    std::string GetPrompt() const override {
        return Tr("Click a face to lay the section plane on it. Then drag the plane by its frame.");
    }

    Result Apply() override {
        ObjectID instance = INVALID_ID;
        const Result result = SectionPlanes::Add(placement, width, instance);
        // While a group is edited in place, the selection is left as it is.
        if (result && !GroupEdit::IsEditingInContext())
            EditContext::Current().Select({instance});
        return result;
    }

private:
    void OnHover() override {
        // The box is read once for each change of face, not on every move. It is emptied first so
        // that the last object's size does not linger.
        if (cursor.face != measured) {
            measured = cursor.face;
            bounds = {};
            if (measured.IsValid()) {
                const auto [history, object] = measured.ids.front();
                Gryph::ReadOrDefault(
                    APIGetBoxReadOnly(history, ElementOf(CurrentModel().Get(history), object), bounds));
            }
        }
        placement =
            GetFrame(bounds.isNull() ? cursor.position : cursor.plane.project(bounds.mid()), cursor.plane.normal);
        // Measured in the plane's own frame, x and y are the extents along the plane, however it
        // is tilted. An object of 20 by 8 gives a width of 25.
        const Vector3d extent = (placement.invert() * bounds).size();
        width = bounds.isNull() ? kWidthOverNothing : kMargin * std::max(extent.x, extent.y);
    }

    void Draw(Graphics::Overlay& overlay) const override { SectionPlanes::Draw(overlay, placement, width); }

    GroupInstancePath measured;
    Interval3d bounds;
    Transf3d placement;
    double width = kWidthOverNothing;
};

} // namespace

ToolPtr MakeSectionPlaneTool() {
    return std::make_shared<SectionPlaneTool>();
}

} // namespace Velmo
