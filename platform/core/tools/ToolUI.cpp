/*
 * Turns values from a dialog or a panel into a tool and makes that tool the active one. The two
 * functions for groups look up the definition by id and share StartPlacing; they differ in the
 * insertion they hand over, which adds a new instance or moves an existing one. When a check or a
 * lookup fails, an error is shown and the active tool stays as it is.
 */
#include "core/tools/ToolUI.h"

#include "core/notifications/UI.h"
#include "core/tools/PlaceTool.h"
#include "core/tools/ToolFactories.h"
#include "core/tools/ToolManager.h"
#include "gryph/Attributes.h"
#include "gryph/Groups.h"
#include "gryph/Objects.h"
#include "gryph/model/Model.h"
#include "gryph/model/Placements.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo::ToolUI {
namespace {

void Start(ToolPtr tool) {
    ToolManager::Instance().SetNewActiveTool(std::move(tool));
}

/// Starts the add-asset tool, with the ghost of a group's definition at the pointer.
void StartPlacing(const History& definition, Insertion insert) {
    Ghost ghost(definition);
    // Content is held by its origin, unless it was drawn far away from that.
    const Interval3d bounds = ghost.GetBounds();
    // The box is grown by its own diagonal before the test. Content from (50, 0, 0) to (53, 4, 0)
    // has a diagonal of 5, so the grown box still misses the origin and the content is held by its
    // corner (50, 0, 0). Empty content is held by the origin.
    const bool isNearOrigin = bounds.isNull() || bounds.inflated(bounds.size().length()).contains({});
    Start(MakeInsertTool(ToolType::AddAsset, Tr("Place Group"), std::move(ghost), isNearOrigin ? Point3d{} : bounds.min,
                         std::move(insert)));
}

} // namespace

void CopyArray(int copies, bool totalLength, bool groupEachSolid, bool radial) {
    if (copies < 1 || copies > kMostArrayCopies)
        return UI::ShowError(Tr("An array has 1 to 10,000 copies."));
    const ArraySettings settings{copies, totalLength, groupEachSolid};
    Start(radial ? MakeRadialArrayTool(settings) : MakeLinearArrayTool(settings));
}

void BlendFacesOrEdges(double radius) {
    Start(MakeFilletTool(radius));
}

void ShellBodyOrFaces(double distance) {
    Start(MakeShellTool(distance));
}

void OffsetBody(double distance) {
    Start(MakeOffsetSolidTool(distance));
}

void AddExistingAsset(uint64_t historyId, const std::string& name) {
    const History* definition = CurrentModel().Find(historyId);
    if (!definition || !definition->IsGroupDefinition())
        return UI::ShowError(Tr("That group is no longer in the sketch."));

    // The tool calls this after the function has returned, so it captures copies of the id and the
    // name, not the definition pointer.
    const auto insert = [=](HistoryID history, const Transf3d& placement, ObjectIDs& inserted) {
        Require(APIAddInstance(history, historyId, placement, inserted.emplace_back()));
        return name.empty() ? Result() : APISetObjectProperties(history, inserted.back(), name, false);
    };
    StartPlacing(*definition, insert);
}

void PlaceImportedGroup(uint64_t history, uint64_t instance) {
    const History* owner = CurrentModel().Find(history);
    const History* definition = owner ? DefinitionOf(*owner, instance) : nullptr;
    if (!definition)
        return UI::ShowError(Tr("That group is no longer in the sketch."));

    // The instance stands at the origin, so the placement is also the move that takes it there.
    const auto move = [=](HistoryID context, const Transf3d& placement, ObjectIDs& moved) {
        // The instance lives in `history`, so placing it from another context is refused before
        // anything is added to `moved`.
        if (context != history)
            return Result::Bad(Tr("The group can only be placed in the group that it was imported into."));
        moved.push_back(instance);
        return APITransformObjects(history, moved, placement);
    };
    StartPlacing(*definition, move);
}

} // namespace Velmo::ToolUI
