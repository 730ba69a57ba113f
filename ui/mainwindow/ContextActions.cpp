/*
 * Builds the actions of the context menu from one table and hands them out by id.
 * CreateContextMenuActions walks the table, leaves out rows whose debug mode is off, and stores
 * each action it makes in the window's controls; GetContextAction later reads that same map.
 * Creation must therefore come before the first lookup. An action carries a command name, not a
 * function, so what it does is decided by whoever registered that command.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/DebugMode.h"
#include "core/commands/CommandNames.h"
#include "core/tools/ContextMenuAction.h"
#include "ui/mainwindow/ActionRow.h"
#include "ui/mainwindow/QVelmoAction.h"
#include "ui/mainwindow/WindowControls.h"

using namespace Velmo;

namespace {

// One table entry: the id for the lookup, the data to build the action from, and an optional
// condition. Rows are filled by position, so reordering these members would break the table. A row
// that ends after its action gets a null debugMode and is created unconditionally.
struct ContextRow {
    ContextMenuAction id;
    ActionRow action;
    const char* debugMode = nullptr; ///< The action exists only if this mode is on at start-up.
};

// The texts, command and icon of a row are independent of its id, and the names do not always
// match: TiltFace, for instance, carries kToolsTaperFace, and LassoSelection carries
// kToolsAreaSelect. Some rows share a command with the rest of the interface, such as Copy with
// kEditCopy, while others use one made for the context menu, such as kToolsBoolCutContextMenu. The
// enumerators are brought into scope only inside this function, which keeps short names like Copy,
// Move and Delete from clashing with others.
std::vector<ContextRow> ContextRows() {
    using enum ContextMenuAction;
    // Keep the ids distinct: a second row with the same id would replace the first one's action in
    // the map without any message. Only the last two rows, for circles and splines, name a debug
    // mode.
    return {
        {Array,
         {TrNoop("Array"), TrNoop("Create an array of copies of the selection"), kToolsArray,
          ":/Images/ContextMenu/button_context_array@2x.png"}},
        {CutGeometry,
         {TrNoop("Cut Geometry"), TrNoop("Perform a boolean subtraction from the selection"), kToolsBoolCutContextMenu,
          ":/Images/ContextMenu/button_context_cut@2x.png"}},
        {JoinGeometry,
         {TrNoop("Join Geometry"), TrNoop("Perform a boolean join on the selection"), kToolsBoolJoinContextMenu,
          ":/Images/ContextMenu/button_context_join@2x.png"}},
        {Copy,
         {TrNoop("&Copy"), TrNoop("Copy the selection to the clipboard"), kEditCopy,
          ":/Images/ContextMenu/button_context_copy@2x.png"}},
        {Delete,
         {TrNoop("Delete"), TrNoop("Delete the selection"), kEditDelete,
          ":/Images/ContextMenu/button_context_delete@2x.png"}},
        {LassoSelection,
         {TrNoop("Lasso Selection"), TrNoop("Select a set of objects by drawing a freeform line"), kToolsAreaSelect,
          ":/Images/ContextMenu/button_context_lasso@2x.png"}},
        {Merge,
         {TrNoop("Merge"), TrNoop("Merge the selected faces together"), kToolsMerge,
          ":/Images/ContextMenu/button_context_merge@2x.png"}},
        {Move,
         {TrNoop("Move"), TrNoop("Move the selected objects"), kToolsTranslation,
          ":/Images/ContextMenu/button_context_move@2x.png"}},
        {OffsetFace,
         {TrNoop("Offset Face"), TrNoop("Offset the selected face"), kToolsOffsetFace,
          ":/Images/ContextMenu/button_context_offset@2x.png"}},
        {FlattenFaces,
         {TrNoop("Flatten Faces"), TrNoop("Flatten the selected faces"), kFlattenFaces,
          ":/Images/ContextMenu/button_context_flatten@2x.png"}},
        {Paste,
         {TrNoop("&Paste"), TrNoop("Paste from the clipboard"), kEditPaste,
          ":/Images/ContextMenu/button_context_paste@2x.png"}},
        {ReverseFace,
         {TrNoop("Reverse Face"), TrNoop("Reverse the normals of the selected faces"), kToolsReverseFaces,
          ":/Images/ContextMenu/button_context_reverse_face@2x.png"}},
        {Rotate,
         {TrNoop("Rotate"), TrNoop("Rotate the selected objects"), kToolsRotate,
          ":/Images/ContextMenu/button_context_rotate@2x.png"}},
        {SetAxes,
         {TrNoop("&Set Axes"), TrNoop("Sets the Model's Axes"), kSetAxes,
          ":/Images/ContextMenu/button_context_set_axes@2x.png"}},
        {Scale,
         {TrNoop("Scale"), TrNoop("Scale the selected objects"), kToolsScale,
          ":/Images/ContextMenu/button_context_scale@2x.png"}},
        {NonUniformScale,
         {TrNoop("Non-Uniform Scale"), TrNoop("Non-unniform Scale the selected objects"), kToolsNonUniformScale,
          ":/Images/ContextMenu/button_context_scale_nonuniform@2x.png"}},
        {TiltFace,
         {TrNoop("Tilt Face"), TrNoop("Taper the selected face"), kToolsTaperFace,
          ":/Images/ContextMenu/button_context_tilt@2x.png"}},
        {FacetSmoothFaces,
         {TrNoop("Facet Smooth Faces"), TrNoop("Facet selected smooth faces"), kToolsUnSmoothEdges,
          ":/Images/ContextMenu/button_context_facet@2x.png"}},
        {CreateGroup,
         {TrNoop("Create Group"), TrNoop("Put objects in a group"), kGroupGroupContextMenu,
          ":/Images/ContextMenu/button_context_group_create@2x.png"}},
        {Ungroup,
         {TrNoop("Ungroup"), TrNoop("Break groups and instances into individual objects"), kGroupUnGroupContextMenu,
          ":/Images/ContextMenu/button_context_group_ungroup@2x.png"}},
        {UngroupAll,
         {TrNoop("Ungroup All"), TrNoop("Break selected Groups and nested Groups into individual objects"),
          kGroupUnGroupAllContextMenu, ":/Images/ContextMenu/button_context_group_ungroup_all@2x.png"}},
        {MakeUnique,
         {TrNoop("Make Unique"), TrNoop("Create a new group from existing group instances"),
          kGroupMakeUniqueContextMenu, ":/Images/ContextMenu/button_context_group_unique@2x.png"}},
        {EditGroup,
         {TrNoop("Edit Group"), TrNoop("Edit the geometry of a group"), kGroupEditInContextContextMenu,
          ":/Images/ContextMenu/button_context_group_edit@2x.png"}},
        {FinishGroupEdit,
         {TrNoop("Finish Group Edit"), TrNoop("Stop editing the geometry of a group"), kGroupEndEditInContext,
          ":/Images/Toolbars/button_confirm@2x.png"}},
        {ExitToParent,
         {TrNoop("Exit To Parent"), TrNoop("Stop editing the group and exit to the parent group"),
          kGroupEditExitToParentContext, ":/Images/Scenes/button_scene_up@2x.png"}},
        {SmoothEdges,
         {TrNoop("Smooth Edges"), TrNoop("Smooth the selected edges"), kToolsSmoothEdges,
          ":/Images/ContextMenu/button_context_smooth@2x.png"}},
        {ExtrudeEdges,
         {TrNoop("Extrude Edges"), TrNoop("Extrude the selected edges"), kToolsExtrudeEdges,
          ":/Images/ContextMenu/button_context_extrude@2x.png"}},
        {OffsetEdges,
         {TrNoop("Offset Edges"), TrNoop("Offset the selected edges"), kToolsOffsetEdges,
          ":/Images/ContextMenu/button_context_offset_edges@2x.png"}},
        {ResetAxes,
         {TrNoop("Reset Axes"), TrNoop("Resets the Model's Axes"), kResetAxes,
          ":/Images/ContextMenu/button_context_reset_axes@2x.png"}},
        {Mirror,
         {TrNoop("Mirror"), TrNoop("Mirror the selected objects"), kToolsMirror,
          ":/Images/ContextMenu/button_context_mirror@2x.png"}},
        {Measure,
         {TrNoop("Measure"), TrNoop("Start linear measure"), kDrawLinearMeasure,
          ":/Images/ContextMenu/button_context_measure_linear@2x.png"}},
        {MeasureAngle,
         {TrNoop("Measure Angle"), TrNoop("Start angular measure"), kDrawAngularMeasure,
          ":/Images/ContextMenu/button_context_measure_angular@2x.png"}},
        {ObjectsToMeshes,
         {TrNoop("Objects To Meshes"), TrNoop("Converts objects to meshes"), kConvertToMeshes,
          ":/Images/ContextMenu/button_context_convert_object_mesh@2x.png"}},
        {MeshesToObjects,
         {TrNoop("Meshes To Objects"), TrNoop("Converts meshes to objects"), kConvertMeshes,
          ":/Images/ContextMenu/button_context_convert_mesh_object@2x.png"}},
        {AdjustMaterialPlacement,
         {TrNoop("Tools: Adjust Material Placement"), TrNoop("Set UV data attributes on the selection"),
          kToolsEditTextures, ":/Images/ContextMenu/button_context_adjust_material_placement@2x.png"}},
        {AlignCameraWithFace,
         {TrNoop("Align Camera With Face"), TrNoop("Aligns the camera with the selected faces and zooms to fit"),
          kAlignCameraWithFace, ":/Images/ContextMenu/button_context_align_with_face@2x.png"}},
        {EditCircle,
         {TrNoop("Edit circle "), TrNoop("Edits the shape of a circle with on screen widgets"), kEditCircle,
          ":/Images/ContextMenu/button_context_edit_circle@2x.png"},
         DebugMode::kDebugModeEditCircleTool},
        {EditSpline,
         {TrNoop("Edit spline "), TrNoop("Edits the shape of a spline with on screen widgets"), kEditSpline,
          ":/Images/ContextMenu/button_context_edit_spline@2x.png"},
         DebugMode::kDebugModeEditSplineTool},
    };
}

} // namespace

// Debug modes are consulted only during this call. Switching one later neither adds nor removes an
// action, and running the method again would make new actions and overwrite the stored pointers.
void QtMainWindow::CreateContextMenuActions() {
    for (const ContextRow& row : ContextRows()) {
        // The null test must stay on the left: it short-circuits, so GetMode is not called for the
        // rows without a mode. With the circle mode off, for example, EditCircle gets no map entry
        // at all, not an entry holding null.
        if (!row.debugMode || DebugMode::GetMode(row.debugMode))
            controls->contextActions[static_cast<int>(row.id)] = MakeAction(this, row.action);
    }
}

// Returns null for an unknown id, for an action whose debug mode was off at creation, and for any
// id before the actions are created. Callers have to check the result before using it, above all
// for the two rows that depend on a mode.
QAction* QtMainWindow::GetContextAction(int id) {
    // Uses find because indexing would insert an empty entry for a missing id, and a mere query
    // would then change the map.
    const auto found = controls->contextActions.find(id);
    return found == controls->contextActions.end() ? nullptr : found->second;
}
