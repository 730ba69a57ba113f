// The sections of objects, instances, meshes, groups and the sketch.

#include "core/document/Model.h"
#include "core/groupedit/GroupEdit.h"
#include "core/selection/Selection.h"
#include "core/units/StringConversion.h"
#include "lingvel/I18N.h"
#include "ui/panels/groups/QtGroupCategoryMenu.h"
#include "ui/panels/layers/QtLayersMenu.h"
#include "ui/panels/properties/PropertiesPanel.h"
#include "ui/panels/properties/ValueEdits.h"

#include <QCheckBox>
#include <QFormLayout>

using namespace Velmo;
using namespace Velmo::Panels;

/// A solid with a gap, or with a face turned the other way, has no volume; the field says so rather than stay blank.
void PropertiesPanel::ExplainMissingVolume(const Record& record, QLineEdit* field) const {
    // ShowMeasures() calls this again on a field already in the form, so a tooltip from before has
    // to be cleared.
    if (record.volume)
        return field->setToolTip({});
    // Tested before the text below, since a volume that is absent during measuring is merely not
    // known yet.
    if (measuring)
        return field->setPlaceholderText(Tr("Measuring..."));
    field->setPlaceholderText(Tr("Not closed"));
    field->setToolTip(Tr("This has no volume: it has a gap, or a face turned the wrong way. Identify Watertight "
                         "Issues, on the Model Diagnostics page of Visual Styles, shows where."));
}

// Serves both objects and instances; only instances get the group and material rows.
void PropertiesPanel::AddObjectInstanceSection(const Record& record) {
    AddNameRow(record);
    if (record.isInstance) {
        // An instance record without a valid group history stands for instances of several groups,
        // so there is no single name to look up.
        const bool mixed = record.groupHistoryId == Gryph::INVALID_ID;
        AddField(TrNoop("Group of"),
                 mixed ? std::string(Tr("Multiple")) : Model::GetGroupHistoryName(record.groupHistoryId));
        AddMaterialSection(false, GroupEdit::GetEditingHistoryID(), record.materialId, record.multipleMaterials);
    }
    AddLayerSection(record);
    // The handler keeps a copy of the volume that the form was built with and passes it on beside
    // the typed text. AddGeometryField() drops the handler unless geometry editing is enabled.
    const auto onVolumeEdited = [volume = record.volume](const std::string& text) {
        return OnVolumeEdited(text, volume);
    };
    // The label is also the field's object name, by which ShowMeasures() finds this field and the
    // area below once measuring ends. A label changed here must be changed there too.
    ExplainMissingVolume(record, AddGeometryField(TrNoop("Volume"), record.volumeText, onVolumeEdited));
    if (record.showLevels)
        AddMeasureField(TrNoop("Area by Level"), record.areaText);
    AddLevelsSection(record);
    AddKinetraSection(record);
}

void PropertiesPanel::AddMeshSection(const Record& record) {
    AddNameRow(record);
    AddMaterialSection(false, GroupEdit::GetEditingHistoryID(), record.materialId, record.multipleMaterials);
    AddLayerSection(record);
    // Added without a handler, so unlike the volume of an object this one is read-only even while
    // geometry editing is enabled.
    ExplainMissingVolume(record, AddField(TrNoop("Volume"), record.volumeText));
    AddMeasureField(TrNoop("Surface Area"), record.surfaceAreaText);
    AddMeasureField(TrNoop("Area by Level"), record.areaText);
    // The record has one element count for the three kinds of mesh; the section that is chosen
    // decides whether it is called triangles, segments or points.
    AddField(TrNoop("Triangles"), record.elementCountText);
    AddLevelsSection(record);
}

void PropertiesPanel::AddLineMeshSection(const Record& record) {
    AddNameRow(record);
    AddLayerSection(record);
    AddField(TrNoop("Segments"), record.elementCountText);
}

void PropertiesPanel::AddPointMeshSection(const Record& record) {
    AddNameRow(record);
    AddLayerSection(record);
    AddField(TrNoop("Points"), record.elementCountText);
}

void PropertiesPanel::AddCategorySection(const Record& record) {
    // Copied for the rename handler, which outlives this call and must not refer to the record.
    const Gryph::HistoryID group = record.groupHistoryId;
    AddField(TrNoop("Name"), record.name,
             [group](const std::string& name) { return Model::SetGroupHistoryName(group, name); });

    auto* separator = new QFrame;
    separator->setFrameStyle(int{QFrame::HLine} | QFrame::Sunken);
    contentLayout->addRow(separator);

    auto* picker = new QtGroupCategoryMenu(form, editInProgress, false);
    const Gryph::GroupInstancePath path = GroupEdit::GetInContextEditingPath();
    picker->Refresh(group, &path);
    contentLayout->addRow(Tr("Category"), picker);

    auto* learnMore = new QCheckBox(Tr("About Categories and Groups"));
    learnMore->setObjectName("LearnMoreCheckbox");
    learnMore->setCursor(Qt::PointingHandCursor);
    // The blank label puts the box in the column of the fields rather than across the whole form.
    contentLayout->addRow(" ", learnMore);
    QWidget* help = AddNote(Tr(
        "Set this Group to the Mass category to include its objects when running Energy Analysis. <br><br>A non-Mass Group will cascade its category to any nested Groups, and any objects in a non-Mass Group will be ignored during Energy Analysis.<br>"));
    help->setObjectName("LearnMoreLabel");
    // Each new form starts with the box clear and the note hidden, so the two agree before the
    // first toggle.
    help->hide();
    connect(learnMore, &QCheckBox::toggled, help, &QWidget::setVisible);
    AddKinetraSection(record);
}

void PropertiesPanel::AddSiteSection(const Record& record) {
    AddField(TrNoop("Location"), record.location);
    AddField(TrNoop("Gross Area"), record.grossAreaText);
    // The target and site areas come as numbers and are formatted here, and they alone have
    // handlers; the other rows arrive as finished text and are read-only.
    AddField(TrNoop("Target Area"), StringConversion::AreaValueToString(record.targetArea), OnTargetAreaEdited);
    AddField(TrNoop("Floor Area Ratio"), record.floorAreaRatioText);
    AddField(TrNoop("Site Area"), StringConversion::AreaValueToString(record.siteArea), OnSiteAreaEdited);
}

void PropertiesPanel::AddNameRow(const Record& record) {
    const Gryph::GroupInstancePaths& selection = Selection::Selected();
    // Left empty unless exactly one item is selected, and AddField() makes a field with an empty
    // handler read-only. With two objects selected, the name can be read but not changed.
    EditHandler rename;
    if (selection.size() == 1)
        rename = [object = selection.front().GetFinalObjectHistoryID()](const std::string& name) {
            return Model::SetObjectName(object.history, object.object, name);
        };
    AddField(TrNoop("Name"), record.name, rename);
}

void PropertiesPanel::AddLayerSection(const Record& record) {
    // The record decides only whether the row appears; the menu is given no layer from it.
    if (record.showLayer)
        contentLayout->addRow(Tr("Layer"), new QtLayersMenu(form, false));
}
