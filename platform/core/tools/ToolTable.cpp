/*
 * Ties each listed tool type to its script name, its factory and the commands that start it. When
 * the tools area starts, it walks the table and registers the commands that are not null, each
 * bound to the type of its row. Such a command later calls StartTool, which looks the type up here
 * again and calls the factory. A row without a factory is still listed with its name, but
 * StartTool returns false for it.
 */
#include "core/tools/ToolTable.h"

#include "core/commands/CommandNames.h"

namespace Velmo {
namespace {

// Fields left out of a row take their defaults. `{kDrawPolyline}` leaves the second command null,
// which registration skips, while the Join row registers two commands for one tool. A command
// belongs only in a row with a factory, since otherwise it would be registered and do nothing.
// Rows such as LinearArray, Shell and Fillet have no factory because theirs takes arguments;
// ToolUI starts those tools. StartTool searches by type and takes the first match, so the position
// of a row does not matter to it, but a second row for the same type would never be reached.
constexpr ToolEntry kTools[] = {
    {ToolType::None, "NONE"},
    {ToolType::Orbit, "ORBIT", MakeOrbitTool, {kCameraOrbit}},
    {ToolType::Pan, "PAN", MakePanTool, {kCameraPan}},
    {ToolType::Zoom, "ZOOM", MakeZoomTool, {kCameraZoom}},
    {ToolType::Swivel, "SWIVEL", MakeSwivelTool, {kCameraSwivel}},
    {ToolType::FlyThrough, "FLY_THROUGH", MakeFlyThroughTool, {kToolsFirstPersonCamera}},
    {ToolType::Selection, "SELECTION", MakeSelectionTool, {kToolsSelection}},
    {ToolType::Lasso, "LASSO", MakeLassoTool, {kToolsAreaSelect}},
    {ToolType::FilteredSelection, "FILTERED_SELECTION"},
    {ToolType::Line, "LINE", MakeLineTool, {kDrawPolyline}},
    {ToolType::OffsetLine, "OFFSET_LINE", MakeOffsetLineTool, {kDrawOffsetLine}},
    {ToolType::Spline, "SPLINE", MakeSplineTool, {kDrawSpline}},
    {ToolType::Arc, "ARC", MakeArcTool, {kDrawArc}},
    {ToolType::ArcCenterRadius, "ARC_CENTER_RADIUS", MakeCenterArcTool, {kDrawArcCenterRadius}},
    {ToolType::Rectangle, "RECTANGLE", MakeRectangleTool, {kDrawRectangle}},
    {ToolType::Polygon, "POLYGON", MakePolygonTool, {kDrawPolygon}},
    {ToolType::Circle, "CIRCLE", MakeCircleTool, {kDrawCircle}},
    {ToolType::Cube, "CUBE", MakeCubeTool, {kPrimitiveCube}},
    {ToolType::Pyramid, "PYRAMID", MakePyramidTool, {kPrimitivePyramid}},
    {ToolType::Dome, "DOME", MakeDomeTool, {kPrimitiveDome}},
    {ToolType::Roof, "ROOF", MakeRoofTool, {kPrimitivePrism}},
    {ToolType::Cylinder, "CYLINDER", MakeCylinderTool, {kPrimitiveCylinder}},
    {ToolType::SectionPlane, "SECTION_PLANE", MakeSectionPlaneTool, {kToolsSectionPlane}},
    {ToolType::SetAxes, "SET_AXES", MakeSetAxesTool, {kSetAxes}},
    {ToolType::Measure, "MEASURE", MakeMeasureTool, {kDrawLinearMeasure}},
    {ToolType::MeasureAngle, "MEASURE_ANGLE", MakeMeasureAngleTool, {kDrawAngularMeasure}},
    {ToolType::DragFace, "DRAG_FACE", MakeDragFaceTool},
    {ToolType::Move, "MOVE", MakeMoveTool, {kToolsTranslation}},
    {ToolType::Rotate, "ROTATE", MakeRotateTool, {kToolsRotate}},
    {ToolType::Scale, "SCALE", MakeScaleTool, {kToolsScale}},
    {ToolType::NonUniformScale, "NON_UNIFORM_SCALE", MakeNonUniformScaleTool, {kToolsNonUniformScale}},
    {ToolType::ScaleDrag, "SCALE_DRAG"},
    {ToolType::Mirror, "MIRROR", MakeMirrorTool, {kToolsMirror}},
    {ToolType::LinearArray, "LINEAR_ARRAY"},
    {ToolType::RadialArray, "RADIAL_ARRAY"},
    {ToolType::TiltFace, "TILT_FACE", MakeTiltFaceTool, {kToolsTaperFace}},
    {ToolType::OffsetFace, "OFFSET_FACE", MakeOffsetFaceTool, {kToolsOffsetFace}},
    {ToolType::OffsetEdges, "OFFSET_EDGES", MakeOffsetEdgesTool, {kToolsOffsetEdges}},
    {ToolType::ExtrudeEdges, "EXTRUDE_EDGES", MakeExtrudeEdgesTool, {kToolsExtrudeEdges}},
    {ToolType::EditCircle, "EDIT_CIRCLE", MakeEditCircleTool, {kEditCircle}},
    {ToolType::EditSpline, "EDIT_SPLINE", MakeEditSplineTool, {kEditSpline}},
    {ToolType::Join, "JOIN", MakeJoinTool, {kToolsBoolJoin, kToolsBoolJoinContextMenu}},
    {ToolType::Cut, "CUT", MakeCutTool, {kToolsBoolCut, kToolsBoolCutContextMenu}},
    {ToolType::Sweep, "SWEEP", MakeSweepTool, {kToolsSweep}},
    {ToolType::Loft, "LOFT", MakeLoftTool, {kToolsLoftEdges}},
    {ToolType::Cover, "COVER", MakeCoverTool, {kToolsCover}},
    {ToolType::OffsetSolid, "OFFSET_SOLID"},
    {ToolType::Shell, "SHELL"},
    {ToolType::Fillet, "FILLET"},
    {ToolType::Merge, "MERGE", MakeMergeTool, {kToolsMerge}},
    {ToolType::FlattenFaces, "FLATTEN_FACES", MakeFlattenFacesTool, {kFlattenFaces}},
    {ToolType::ReverseFaces, "REVERSE_FACES", MakeReverseFacesTool, {kToolsReverseFaces}},
    {ToolType::SmoothEdges, "SMOOTH_EDGES", MakeSmoothEdgesTool, {kToolsSmoothEdges}},
    {ToolType::FacetFaces, "FACET_FACES", MakeFacetFacesTool, {kToolsUnSmoothEdges}},
    {ToolType::ObjectsToMeshes, "OBJECTS_TO_MESHES", MakeObjectsToMeshesTool, {kConvertToMeshes}},
    {ToolType::MeshesToObjects, "MESHES_TO_OBJECTS", MakeMeshesToObjectsTool, {kConvertMeshes}},
    {ToolType::Group, "GROUP", MakeGroupTool, {kGroupGroup, kGroupGroupContextMenu}},
    {ToolType::EditGroup, "EDIT_GROUP", MakeEditGroupTool, {kGroupEditInContext, kGroupEditInContextContextMenu}},
    {ToolType::MakeUnique, "MAKE_UNIQUE", MakeUniqueTool, {kGroupMakeUnique, kGroupMakeUniqueContextMenu}},
    {ToolType::Ungroup, "UNGROUP", MakeUngroupTool, {kGroupUnGroup, kGroupUnGroupContextMenu}},
    {ToolType::UngroupAll, "UNGROUP_ALL", MakeUngroupAllTool, {kGroupUnGroupAll, kGroupUnGroupAllContextMenu}},
    {ToolType::Paste, "PASTE"},
    {ToolType::AddAsset, "ADD_ASSET"},
    {ToolType::Paint, "PAINT"},
    {ToolType::Eyedropper, "EYEDROPPER"},
};

} // namespace

// The span views a constant array with static storage, so it stays valid for the whole run and
// costs no copy. Separate calls view the same array, which lets StartTool compare an iterator from
// one call with the end from another.
std::span<const ToolEntry> GetToolTable() {
    return kTools;
}

} // namespace Velmo
