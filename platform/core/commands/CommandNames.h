/*
 * Defines the texts by which commands are registered, bound to keys and run. The text, not the
 * identifier, is the key in the registry of ShortcutSettings, and a lookup compares it whole and
 * with case. Records are sorted by text, so commands that share the prefix before the colon stand
 * together in a listing. Two constants must not share a text: both would be one record, and the
 * later registration would replace the earlier action.
 */
#pragma once

/// The names of the core's commands. Shortcut files and scripts store them, so they never change.
namespace Velmo {

// File
inline constexpr char kFileNew[] = "File: New Sketch";
// The next two texts begin with this whole text. Lookups never match on a part, so `File: Save`
// cannot run either of them.
inline constexpr char kFileSave[] = "File: Save";
inline constexpr char kFileSaveLocally[] = "File: Save Locally";
inline constexpr char kFileSaveLocallyWithHistory[] = "File: Save Locally With History";

// Edit
inline constexpr char kEditUndo[] = "Edit: Undo";
// Renaming a text would fail without a message. If this one changed, an old shortcut file would
// still load and bind its keys to `Edit: Redo`, but DoCommand() would find no such command and the
// keys would run nothing.
inline constexpr char kEditRedo[] = "Edit: Redo";
inline constexpr char kEditCut[] = "Edit: Cut";
inline constexpr char kEditCopy[] = "Edit: Copy";
inline constexpr char kEditPaste[] = "Edit: Paste";
inline constexpr char kEditPasteInPlace[] = "Edit: Paste In Place";
inline constexpr char kEditDelete[] = "Edit: Delete";
inline constexpr char kEditSelectAll[] = "Edit: Select All";
// Shares its last word with `Draw: Circle`, as the next one does with `Draw: Spline`. The prefix
// alone separates them, so each has its own action and keys.
inline constexpr char kEditCircle[] = "Edit: Circle";
inline constexpr char kEditSpline[] = "Edit: Spline";

// Camera and views
inline constexpr char kCameraPerspective[] = "Camera: Perspective";
inline constexpr char kCameraOrthographic[] = "Camera: Orthographic";
inline constexpr char kCameraOrbit[] = "Camera: Orbit";
inline constexpr char kCameraSwivel[] = "Camera: Swivel";
inline constexpr char kCameraPan[] = "Camera: Pan";
inline constexpr char kCameraZoom[] = "Camera: Zoom";
// The identifier and the text have little in common here. Shortcut files and scripts hold the
// text, so search for `Fly-Through` to trace a saved binding to this constant.
inline constexpr char kToolsFirstPersonCamera[] = "Camera: Fly-Through";
inline constexpr char kAlignCameraWithFace[] = "Camera: Align With Face";
inline constexpr char kView3DHomeView[] = "View: 3D Home";
inline constexpr char kViewZoomAll[] = "View: Zoom All";
inline constexpr char kViewZoomSelection[] = "View: Zoom Selection";
// An action takes no argument, so each direction needs a command of its own. The sign is part of
// the key. In a sorted listing `+` comes before `-`, so the three positive directions precede the
// negative ones there.
inline constexpr char kViewProjectionXNeg[] = "View: Along -X";
inline constexpr char kViewProjectionXPos[] = "View: Along +X";
inline constexpr char kViewProjectionYNeg[] = "View: Along -Y";
inline constexpr char kViewProjectionYPos[] = "View: Along +Y";
inline constexpr char kViewProjectionZNeg[] = "View: Along -Z";
inline constexpr char kViewProjectionZPos[] = "View: Along +Z";

// Drawing
inline constexpr char kDrawPolyline[] = "Draw: Line";
inline constexpr char kDrawOffsetLine[] = "Draw: Offset Line";
inline constexpr char kDrawSpline[] = "Draw: Spline";
inline constexpr char kDrawArc[] = "Draw: Arc";
inline constexpr char kDrawArcCenterRadius[] = "Draw: Arc by Center and Radius";
inline constexpr char kDrawRectangle[] = "Draw: Rectangle";
inline constexpr char kDrawPolygon[] = "Draw: Polygon";
inline constexpr char kDrawCircle[] = "Draw: Circle";
// This and the next stand among the drawing commands but carry the prefix `Measure`, which puts
// them after the `Group` commands in a sorted listing, away from `Draw`.
inline constexpr char kDrawLinearMeasure[] = "Measure: Length";
inline constexpr char kDrawAngularMeasure[] = "Measure: Angle";

// Solids
inline constexpr char kPrimitiveCube[] = "Solids: Cube";
inline constexpr char kPrimitiveDome[] = "Solids: Dome";
inline constexpr char kPrimitivePyramid[] = "Solids: Pyramid";
inline constexpr char kPrimitiveCylinder[] = "Solids: Cylinder";
inline constexpr char kPrimitivePrism[] = "Solids: Roof";

// Modelling tools. A "context menu" command acts on the selection at once; its plain twin may ask for one.
inline constexpr char kToolsSelection[] = "Tools: Select";
inline constexpr char kToolsAreaSelect[] = "Tools: Lasso Selection";
inline constexpr char kToolsTranslation[] = "Tools: Move";
inline constexpr char kToolsRotate[] = "Tools: Rotate";
inline constexpr char kToolsScale[] = "Tools: Scale";
inline constexpr char kToolsNonUniformScale[] = "Tools: Non-Uniform Scale";
inline constexpr char kToolsMirror[] = "Tools: Mirror";
inline constexpr char kToolsArray[] = "Tools: Array";
inline constexpr char kToolsBoolJoin[] = "Tools: Join Geometry";
// A twin is a separate record: a key bound to `Tools: Join Geometry` does not run this one, and
// each needs its own registration.
inline constexpr char kToolsBoolJoinContextMenu[] = "Tools: Join Selection";
inline constexpr char kToolsBoolCut[] = "Tools: Cut Geometry";
inline constexpr char kToolsBoolCutContextMenu[] = "Tools: Cut from Selection";
inline constexpr char kToolsSweep[] = "Tools: Sweep";
inline constexpr char kToolsCover[] = "Tools: Cover";
inline constexpr char kToolsLoftEdges[] = "Tools: Loft";
inline constexpr char kToolsOffsetBody[] = "Tools: Offset Solid";
inline constexpr char kToolsShellBodyOrFaces[] = "Tools: Shell Solid";
inline constexpr char kToolsBlendFaceOrEdges[] = "Tools: Fillet";
inline constexpr char kToolsOffsetFace[] = "Tools: Offset Face";
inline constexpr char kToolsOffsetEdges[] = "Tools: Offset Edges";
inline constexpr char kToolsExtrudeEdges[] = "Tools: Extrude Edges";
inline constexpr char kToolsTaperFace[] = "Tools: Tilt Face";
inline constexpr char kToolsMerge[] = "Tools: Merge";
inline constexpr char kFlattenFaces[] = "Tools: Flatten Faces";
inline constexpr char kToolsReverseFaces[] = "Tools: Reverse Faces";
inline constexpr char kToolsSmoothEdges[] = "Tools: Smooth Edges";
inline constexpr char kToolsUnSmoothEdges[] = "Tools: Facet Smooth Faces";
inline constexpr char kConvertToMeshes[] = "Tools: Objects To Meshes";
// Holds the same words as the text above in another order. A script that swaps them runs the other
// command instead of getting false.
inline constexpr char kConvertMeshes[] = "Tools: Meshes To Objects";
inline constexpr char kSetAxes[] = "Tools: Set Axes";
inline constexpr char kResetAxes[] = "Tools: Reset Axes";
inline constexpr char kToolsSectionPlane[] = "Tools: Section Plane";
inline constexpr char kToolsEditTextures[] = "Tools: Adjust Material Placement";
inline constexpr char kToolsLocation[] = "Tools: Location";
inline constexpr char kClearInferences[] = "Tools: Clear Inferences";

// Groups
inline constexpr char kGroupGroup[] = "Group: Create";
inline constexpr char kGroupGroupContextMenu[] = "Group: Create from Selection";
inline constexpr char kGroupEditInContext[] = "Group: Edit";
inline constexpr char kGroupEditInContextContextMenu[] = "Group: Edit Selection";
inline constexpr char kGroupMakeUnique[] = "Group: Make Unique";
inline constexpr char kGroupMakeUniqueContextMenu[] = "Group: Make Selection Unique";
inline constexpr char kGroupUnGroup[] = "Group: Ungroup";
inline constexpr char kGroupUnGroupContextMenu[] = "Group: Ungroup Selection";
inline constexpr char kGroupUnGroupAll[] = "Group: Ungroup All";
inline constexpr char kGroupUnGroupAllContextMenu[] = "Group: Ungroup All in Selection";
inline constexpr char kGroupFlatten[] = "Group: Ungroup Model";
inline constexpr char kGroupEndEditInContext[] = "Group: Finish Edit";
inline constexpr char kGroupEditExitToParentContext[] = "Group: Exit To Parent";

// Settings
inline constexpr char kToggleSnapToGrid[] = "Settings: Snap to Grid";
// A command record holds a name and an action but no on or off state, so the code that registers a
// toggle must keep the state itself.
inline constexpr char kToggleEditableDimensions[] = "Settings: Display Editable Dimensions";
inline constexpr char kToggleShowEditedGroupOnly[] = "Settings: Hide Group Context";
inline constexpr char kPreSelectionHighlight[] = "Settings: Pre-selection Highlight";
inline constexpr char kSetUnitTypeImperialFeetInches[] = "Units: Imperial (feet-inches)";
inline constexpr char kSetUnitTypeImperialInches[] = "Units: Imperial (inches)";
inline constexpr char kSetUnitTypeMetricMeter[] = "Units: Metric (meters)";
inline constexpr char kSetUnitTypeMetricCentimeter[] = "Units: Metric (centimeters)";
inline constexpr char kSetUnitTypeMetricMillimeter[] = "Units: Metric (millimeters)";

// Selection filters
inline constexpr char kToggleObjectFilterVertices[] = "Filter: Vertices";
inline constexpr char kToggleObjectFilterEdges[] = "Filter: Edges";
inline constexpr char kToggleObjectFilterFaces[] = "Filter: Faces";
// The text says `Solids` where the identifier says bodies, and the next says `Groups` for
// instances. Files and scripts know only the text.
inline constexpr char kToggleObjectFilterBodies[] = "Filter: Solids";
inline constexpr char kToggleObjectFilterInstances[] = "Filter: Groups";
inline constexpr char kToggleObjectFilterMeshes[] = "Filter: Meshes";

// The building-design link
inline constexpr char kSendToArdel[] = "Ardel: Send to Ardel";
inline constexpr char kCameraSyncWithArdel[] = "Ardel: Synchronize Camera";

namespace Analysis::Solar {
// The nested namespace leaves the general identifier free for use elsewhere. It is no part of the
// text, which must still differ from that of every other command.
inline constexpr char kToggleAnalysis[] = "Analysis: Solar";
}

} // namespace Velmo
