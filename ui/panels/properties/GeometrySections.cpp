// The sections of edges and faces.

#include "core/groupedit/GroupEdit.h"
#include "core/tools/Tools.h"
#include "lingvel/I18N.h"
#include "ui/panels/EditGeometry.h"
#include "ui/panels/properties/PropertiesPanel.h"
#include "ui/panels/properties/ValueEdits.h"

#include <QFormLayout>
#include <QToolBar>
#include <QTreeWidget>

using namespace Velmo;
using namespace Velmo::Panels;

// The length is shown for every curve. The curve's type, its data and the edit tool follow if
// geometry editing is enabled and the curve is a circle or a spline.
void PropertiesPanel::AddCurveSection(const Record& record) {
    AddField(TrNoop("Length"), record.lengthText);
    if (!EditGeometryEnabled || record.curveType == CurveType::Other)
        return;
    // A Kinetra box shown before hides the action.
    editToolAction->setVisible(true);
    editToolAction->setEnabled(true);
    toolBar->show();
    if (record.curveType == CurveType::Circle) {
        AddField(TrNoop("Curve Type"), Tr("Circle"));
        AddRoundShapeRows(record, OnCircleRadiusEdited);
    } else {
        AddField(TrNoop("Curve Type"), Tr("Spline"));
        AddField(TrNoop("Spline Points"), record.splinePointsText);
    }
}

void PropertiesPanel::AddSurfaceSection(const Record& record) {
    AddMaterialSection(false, GroupEdit::GetEditingHistoryID(), record.materialId, record.multipleMaterials);
    // The handler runs later, when the user edits the field, so it keeps its own copy of the area
    // instead of a reference to the record.
    AddGeometryField(TrNoop("Area"), record.areaText,
                     [area = record.faceArea](const std::string& text) { return OnFaceAreaEdited(text, area); });
    if (!EditGeometryEnabled)
        return;
    const auto addType = [this](const std::string& name) { AddField(TrNoop("Surface Type"), name); };
    switch (record.surfaceType) {
    case SurfaceType::Cylinder:
        addType(Tr("Cylinder"));
        AddRoundShapeRows(record, OnCylinderRadiusEdited);
        break;
    case SurfaceType::Sphere:
        addType(Tr("Sphere"));
        AddRoundShapeRows(record, OnSphereRadiusEdited);
        break;
    case SurfaceType::Extrude:
        addType(Tr("Extrude"));
        AddField(TrNoop("Spline Points"), record.splinePointsText);
        break;
    case SurfaceType::Blend:
        addType(Tr("Blend"));
        // Added without an edit handler, unlike the radii of cylinders and spheres, which go
        // through AddRoundShapeRows().
        AddField(TrNoop("Radius"), record.radiusText);
        break;
    // Adds no type row, so such a face shows just its material and area.
    case SurfaceType::Other: break;
    }
}

// With several round shapes selected, the radius row is still added with its handler, but center
// and normal are left out, as they would describe a single shape.
void PropertiesPanel::AddRoundShapeRows(const Record& record, const EditHandler& onRadiusEdited) {
    AddGeometryField(TrNoop("Radius"), record.radiusText, onRadiusEdited);
    if (record.roundShapeCount > 1)
        return;
    AddVectorRow(TrNoop("Center"), record.center.asVector());
    AddVectorRow(TrNoop("Normal"), record.normal);
}

// Shows a vector as a small table of three rows, axis name and value, fixed at the height of its
// content because its vertical scroll bar is off.
void PropertiesPanel::AddVectorRow(const char* label, const Gryph::Vector3d& vector) {
    auto* table = new QTreeWidget(form);
    table->setObjectName(label);
    table->setColumnCount(2);
    table->setHeaderHidden(true);
    table->setRootIsDecorated(false);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int axis = 0;
    // `axis` picks the component and is 3 after the loop, the number of rows that the height below
    // is computed from. Adding 0.0 turns -0 into 0.
    for (const char* name : {TrNoop("X : "), TrNoop("Y : "), TrNoop("Z : ")})
        new QTreeWidgetItem(table, {QTr(name), QString::number(vector[axis++] + 0.0)});
    // Applies the style and font before the measuring that follows; otherwise the column width and
    // row height could come from the unstyled widget.
    table->ensurePolished();
    table->resizeColumnToContents(0);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Rows 18 pixels high and a frame of 1 give 3 * 18 + 2 * 1 = 56.
    table->setFixedHeight(axis * table->sizeHintForRow(0) + 2 * table->frameWidth());
    contentLayout->addRow(Tr(label), table);
}

void PropertiesPanel::StartEditTool() {
    // The type is read from the selection at the moment of the call, not from the record the panel
    // was filled with. For a curve of another type no tool is started.
    const CurveType type = GetPropertiesForSelected().curveType;
    if (type != CurveType::Other)
        Tools::StartTool(type == CurveType::Circle ? ToolType::EditCircle : ToolType::EditSpline);
}
