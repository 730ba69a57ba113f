#pragma once

#include "core/tools/Tool.h"

namespace Velmo::Picker {
struct Pick;
}

/// One function for each tool. The tool itself is private to the file that is named after it.
namespace Velmo {

using ToolPtr = std::shared_ptr<Tool>;

// Navigation and selection.
ToolPtr MakeOrbitTool();
ToolPtr MakePanTool();
ToolPtr MakeZoomTool();
ToolPtr MakeSwivelTool();
ToolPtr MakeFlyThroughTool();
ToolPtr MakeSelectionTool();
ToolPtr MakeLassoTool();

// Drawing.
ToolPtr MakeLineTool();
ToolPtr MakeOffsetLineTool();
ToolPtr MakeSplineTool();
ToolPtr MakeArcTool();
ToolPtr MakeCenterArcTool();
ToolPtr MakeRectangleTool();
ToolPtr MakePolygonTool();
ToolPtr MakeCircleTool();

// Placing and measuring.
ToolPtr MakeCubeTool();
ToolPtr MakePyramidTool();
ToolPtr MakeRoofTool();
ToolPtr MakeCylinderTool();
ToolPtr MakeDomeTool();
ToolPtr MakeSectionPlaneTool();
ToolPtr MakeSetAxesTool();
ToolPtr MakeMeasureTool();
ToolPtr MakeMeasureAngleTool();

// Changing by pointer.
struct ArraySettings {
    /// Not counting the original.
    int copies = 1;
    /// Whether the distance or angle spans the whole array rather than one step.
    bool total = true;
    bool groupEachSolid = false;
};

ToolPtr MakeDragFaceTool();
/// Drags the selected faces once, from the first press.
ToolPtr MakeDragFaceToolForSelection();
/// Drags the selected faces once, having taken hold of this one where it was picked: a typed distance pushes them.
ToolPtr MakeDragFaceToolHolding(const Picker::Pick& face);
ToolPtr MakeMoveTool();
ToolPtr MakeRotateTool();
ToolPtr MakeLinearArrayTool(const ArraySettings& settings);
ToolPtr MakeRadialArrayTool(const ArraySettings& settings);
ToolPtr MakeScaleTool();
ToolPtr MakeNonUniformScaleTool();
ToolPtr MakeMirrorTool();
ToolPtr MakeTiltFaceTool();
ToolPtr MakeOffsetFaceTool();
ToolPtr MakeOffsetEdgesTool();
ToolPtr MakeExtrudeEdgesTool();
ToolPtr MakeEditCircleTool();
ToolPtr MakeEditSplineTool();

// Operations on solids (SolidOperations.cpp). Lengths are feet in the world.
ToolPtr MakeJoinTool();
ToolPtr MakeCutTool();
ToolPtr MakeSweepTool();
ToolPtr MakeLoftTool();
ToolPtr MakeCoverTool();
ToolPtr MakeOffsetSolidTool(double distance);
ToolPtr MakeShellTool(double distance);
ToolPtr MakeFilletTool(double radius);

// Operations on faces, edges and meshes (FaceOperations.cpp).
ToolPtr MakeMergeTool();
ToolPtr MakeFlattenFacesTool();
ToolPtr MakeReverseFacesTool();
ToolPtr MakeSmoothEdgesTool();
ToolPtr MakeFacetFacesTool();
ToolPtr MakeObjectsToMeshesTool();
ToolPtr MakeMeshesToObjectsTool();

// Groups (GroupOperations.cpp).
ToolPtr MakeGroupTool();
ToolPtr MakeEditGroupTool();
ToolPtr MakeUniqueTool();
ToolPtr MakeUngroupTool();
ToolPtr MakeUngroupAllTool();
/// Breaks every group of the sketch into its objects.
void UngroupModel();

} // namespace Velmo
