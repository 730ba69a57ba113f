/*
 * Decides what the pie menu offers. A Census counts the selection by type, GetCandidates turns the
 * counts into a ranked list of actions with a yes or no for each, and GetContextMenuEntries fills
 * the slots with the first that suit. ShowContextMenu may change the selection before it has the
 * entries worked out and broadcasts them with the pointer's position.
 */
#include "core/tools/ContextMenu.h"

#include "core/app/DebugMode.h"
#include "core/sections/SectionPlanes.h"
#include "core/selection/Selection.h"
#include "core/tools/EditContext.h"
#include "core/tools/Picker.h"
#include "core/tools/ToolMessages.h"
#include "core/tools/Tools.h"
#include "gryph/model/History.h"
#include "gryph/topology/Topology.h"

using namespace Gryph;

namespace Velmo {
namespace {

using enum ContextMenuAction;

/// What the selection holds.
struct Census {
    // Everything selected, including what none of the counts below takes in, so comparing a count
    // with it tells whether the selection is of one type.
    size_t all = 0;
    size_t vertices = 0, edges = 0, faces = 0, bodies = 0, groups = 0, meshes = 0;
    bool smoothFaces = false;
    bool circle = false;
    bool spline = false;

    explicit Census(const EditContext& context) {
        const ObjectIDs selected = context.GetSelected();
        all = selected.size();
        for (const ObjectID object : selected)
            Count(context, object);
    }

    void Count(const EditContext& context, ObjectID object) {
        const History& history = context.Records();
        switch (history.TypeOf(object)) {
        case nObjectType::Vertex: ++vertices; break;
        case nObjectType::Edge:
            ++edges;
            // One such edge among those selected is enough.
            circle |= FindAttribute<CircleData>(history, object) != nullptr;
            spline |= FindAttribute<SplineData>(history, object) != nullptr;
            break;
        case nObjectType::Face:
            ++faces;
            // Once one smooth face is found, the search for connected faces is spared for the
            // rest.
            smoothFaces = smoothFaces || SmoothlyConnectedFaces(history, object).size() > 1;
            break;
        case nObjectType::Body: ++bodies; break;
        case nObjectType::Group:
        // A section plane is stored as a group or instance but counts only in `all`, so it alone
        // never brings up the group actions.
        case nObjectType::Instance: groups += !SectionPlanes::IsSectionPlane({context.history, object}); break;
        default: meshes += IsMesh(history.TypeOf(object));
        }
    }
};

/// Every entry with whether it suits, the most wanted first: those beyond the menu's size are left out.
std::vector<std::pair<ContextMenuAction, bool>> GetCandidates(const Census& selected, bool inGroup) {
    const bool none = selected.all == 0;
    const bool any = !none;
    // Without `any`, an empty selection would pass as all faces, since 0 equals 0.
    const bool faces = any && selected.faces == selected.all;
    const bool edges = any && selected.edges == selected.all;
    const bool oneFace = faces && selected.all == 1;
    // A single vertex has no size to turn, scale or copy, but two vertices do.
    const bool hasExtent = selected.all > 1 || (any && selected.vertices == 0);
    // True as soon as something other than a vertex, edge or face is selected: two faces and a
    // body give 3 > 2.
    const bool wholeObjects = selected.all > selected.vertices + selected.edges + selected.faces;
    // The order decides what is lost when more than 16 suit. With a group, a body and a mesh
    // selected inside a group, the actions from Move to MeshesToObjects that suit fill all 16
    // slots, and FinishGroupEdit, the 17th, is left out.
    return {
        {Move, any},
        {Rotate, hasExtent},
        {Scale, hasExtent},
        {Copy, hasExtent},
        {Delete, any},
        {OffsetFace, oneFace},
        {TiltFace, oneFace},
        {OffsetEdges, edges},
        {ExtrudeEdges, edges},
        {EditCircle, edges && selected.circle && DebugMode::GetMode(DebugMode::kDebugModeEditCircleTool)},
        {EditSpline, edges && selected.spline && DebugMode::GetMode(DebugMode::kDebugModeEditSplineTool)},
        {Merge, edges || (faces && !oneFace)},
        {FlattenFaces, faces && !oneFace},
        {SmoothEdges, edges || (faces && !oneFace && !selected.smoothFaces)},
        {FacetSmoothFaces, selected.smoothFaces},
        {ReverseFace, faces},
        {AdjustMaterialPlacement, faces},
        {AlignCameraWithFace, oneFace},
        {EditGroup, selected.groups == 1 && selected.all == 1},
        {MakeUnique, selected.groups > 0},
        {Ungroup, selected.groups > 0},
        {UngroupAll, selected.groups > 0},
        {CreateGroup, hasExtent},
        {JoinGeometry, selected.bodies > 0},
        {CutGeometry, selected.bodies > 0},
        {Array, hasExtent},
        {Mirror, hasExtent},
        {NonUniformScale, hasExtent},
        {ObjectsToMeshes, selected.bodies > 0},
        {MeshesToObjects, selected.meshes > 0},
        {Paste, none},
        {LassoSelection, none},
        {Measure, none},
        {MeasureAngle, none},
        {SetAxes, none},
        {ResetAxes, none},
        {FinishGroupEdit, inGroup && (none || wholeObjects)},
        {ExitToParent, inGroup && none},
    };
}

} // namespace

ContextMenuEntries GetContextMenuEntries() {
    const EditContext context = EditContext::Current();
    // The braces set each slot to 0, which is None, so the slots after `count` need no filling.
    ContextMenuEntries entries{};
    size_t count = 0;
    for (const auto& [action, suits] : GetCandidates(Census(context), context.path.IsValid()))
        if (suits && count < entries.size())
            entries[count++] = action;
    return entries;
}

void ShowContextMenu(const Point2d& position) {
    // Other tools keep the selection as it is, whatever lies under the pointer.
    if (Tools::GetActiveToolType() == ToolType::Selection) {
        const EditContext context = EditContext::Current();
        const auto pick = Picker::PickObject(position, Selection::GetObjectTypeFilter());
        // A click on a selected object keeps the whole selection, so the menu acts on all of it. A
        // click on nothing also leaves it alone.
        if (pick && !context.IsSelected(pick->objects.front()))
            context.Select(pick->objects);
    }
    // The entries are read from the selection at this point, so this has to follow the change
    // above.
    kShowContextMenu.Broadcast({GetContextMenuEntries(), position});
}

} // namespace Velmo
