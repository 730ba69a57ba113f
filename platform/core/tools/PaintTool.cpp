#include "core/tools/PaintTool.h"

#include "core/groupedit/GroupEdit.h"
#include "core/materials/MaterialProvider.h"
#include "core/materials/SketchMaterials.h"
#include "core/selection/Selection.h"
#include "core/tools/Picker.h"
#include "core/tools/ToolManager.h"
#include "gryph/Materials.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {

VELMO_DEFINE_MESSAGE(kMaterialPicked);

namespace {

/// What a click at the position paints: the face, mesh or image side itself in the group being edited, or the
/// instance in it that holds what was hit. Nothing outside the group being edited.
struct Target {
    GroupInstancePath object;
    bool back = false;
};

std::optional<Target> TargetAt(const Point2d& position) {
    const std::optional<PickHit> hit = Picker::PickSurface(position);
    if (!hit)
        return std::nullopt;
    const GroupInstancePath context = GroupEdit::GetInContextEditingPath();
    if (!hit->path.StartsWith(context) || hit->path.ids.size() <= context.ids.size())
        return std::nullopt;
    const std::size_t depth = context.ids.size() + 1;
    if (hit->path.ids.size() == depth)
        return Target{hit->path, hit->backSide};
    return Target{GroupInstancePath(std::vector(hit->path.ids.begin(), hit->path.ids.begin() + depth)), false};
}

/// The material that shows where the position was hit: the side's own, else that of the innermost instance that has
/// one. `kNoMaterial` for the default.
MaterialID MaterialAt(const Point2d& position) {
    const std::optional<PickHit> hit = Picker::PickSurface(position);
    if (!hit)
        return kNoMaterial;
    for (auto step = hit->path.ids.rbegin(); step != hit->path.ids.rend(); ++step) {
        ObjectID material = INVALID_ID;
        if (step == hit->path.ids.rbegin() && hit->backSide)
            Gryph::ReadOrDefault(APIGetFaceBacksideMaterialReadOnly(step->history, step->object, material));
        else
            Gryph::ReadOrDefault(APIGetObjectMaterialReadOnly(step->history, step->object, material));
        if (material != INVALID_ID)
            return SketchMaterials::GetSketchMaterialFromGryphMaterial(step->history, material);
    }
    return kNoMaterial;
}

/// Paints the side of a face that is clicked, or a mesh or group, with one material. In its eyedropper mode a click
/// takes the material to paint with from what it hits.
class PaintTool final : public Tool {
public:
    PaintTool(MaterialID material, bool picking) : material(material), picking(picking) {}

    ToolType GetType() const override { return ToolType::Paint; }
    ToolType GetSubType() const override { return picking ? ToolType::Eyedropper : ToolType::None; }
    std::string GetUndoName() const override { return Tr("Paint"); }
    std::string GetPrompt() const override {
        return picking ? Tr("Click a face to pick its material.") : Tr("Click a face, mesh or group to paint it.");
    }

    ToolStep OnPress(const PointerEvent& event) override {
        if (picking) {
            material = MaterialAt(event.position);
            picking = false;
            kMaterialPicked.Broadcast(material);
            return ToolStep::Continue;
        }
        target = TargetAt(event.position);
        return target ? ToolStep::Commit : ToolStep::Continue;
    }

    Result Apply() override {
        if (!target)
            return {};
        if (material != kNoMaterial && !MaterialProvider::IsValidMaterial(kSketchLibrary, material))
            return Result::Bad(Tr("That material is no longer in the sketch."));
        const ObjectHistoryID object = target->object.GetFinalObjectHistoryID();
        return APISetObjectsMaterial(object.history, {object.object}, material, target->back);
    }

    void Reset() override { target.reset(); }

    bool OnModelChanged() override {
        // The material may have been deleted meanwhile, or brought back by undo.
        return material == kNoMaterial || MaterialProvider::IsValidMaterial(kSketchLibrary, material);
    }

    MaterialID GetMaterial() const { return material; }

private:
    MaterialID material;
    bool picking;
    std::optional<Target> target;
};

} // namespace

namespace ToolUI {

void Paintbrush(MaterialID material, bool applyToSelection, bool pick) {
    if (applyToSelection && !pick)
        SketchMaterials::AssignMaterialToObjects(material, Selection::GetSelections(), Transf3d::kIdentity);
    ToolManager::Instance().SetNewActiveTool(std::make_shared<PaintTool>(material, pick));
}

} // namespace ToolUI

namespace Tools {

bool GetPaintToolMaterial(MaterialID& material) {
    const auto* paint = dynamic_cast<const PaintTool*>(&ToolManager::Instance().GetActiveTool());
    if (!paint || paint->GetSubType() == ToolType::Eyedropper || paint->GetMaterial() == kNoMaterial)
        return false;
    material = paint->GetMaterial();
    return true;
}

} // namespace Tools
} // namespace Velmo
