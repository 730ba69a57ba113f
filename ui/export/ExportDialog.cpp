/*
 * Builds the export dialog and turns what the user picked into a SaveOptions value and an options
 * record. Each format has a row in the list and a panel at the same index in the stack, so the
 * current row decides which panel is asked. The constructor creates the panels, then the scope
 * buttons, and selects a row last, because that selection already calls OnFormatChanged(), which
 * needs both. After the dialog is accepted, GetSaveOption() and GetExportOptions() read the
 * widgets. The file-level record `remembered` carries row, scope and coordinate choice to the next
 * dialog.
 */
#include "ui/export/ExportDialog.h"

#include "core/groupedit/GroupEdit.h"
#include "core/scenes/Scenes.h"
#include "core/selection/Selection.h"
#include "core/solar/SolarAnalysis.h"
#include "lingvel/I18N.h"
#include "ui/export/ModelOptionsPanels.h"
#include "ui/export/PictureOptionsPanels.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStackedWidget>

using namespace Velmo;
using Files::Types;

namespace {

// The values double as button ids in `scopeButtons`, so their order must match the order in which
// CreateScopeControls() adds the buttons.
enum Scope { kAllObjects, kVisibleOnly, kSelectedOnly };

// Shared by all dialogs of the process. The row is stored at each change, so it survives a
// cancelled dialog; scope and coordinates are stored when GetSaveOption() is called.
struct {
    int row = 0;
    int scope = kAllObjects;
    bool worldCoordinates = true;
} remembered;

// An animation with a single scene has no transition to record.
// MovieOptionsPanel::ListAnimations() filters by the same test, so change both together or the
// video row may be enabled with an empty list of animations.
bool CanRecordVideo() {
    return std::ranges::any_of(Scenes::GetSceneAnimations(),
                               [](const auto& entry) { return entry.sceneNames.size() > 1; });
}

} // namespace

ExportDialog::ExportDialog(QWidget* parent, bool developer)
    : QDialog(parent), developer(developer), scopeButtons(new QButtonGroup(this)), formatList(new QListWidget),
      panels(new QStackedWidget) {
    setWindowTitle(Tr("Export File"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    formatList->setObjectName("ExportPanelList");
    // Measured in the list's own font, so the width follows the font size; the 50 pixels leave
    // room around the text.
    formatList->setFixedWidth(formatList->fontMetrics().horizontalAdvance(QTr("DAE (COLLADA)")) + 50);
    AddPanels();
    // Every format shows at once: a list that scrolls hides the last ones below the fold.
    formatList->setMinimumHeight(formatList->sizeHintForRow(0) * formatList->count() + 2 * formatList->frameWidth());
    auto* formats = new QHBoxLayout;
    formats->addWidget(formatList);
    formats->addWidget(panels, 1);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(Tr("Export"), QDialogButtonBox::AcceptRole);
    buttons->addButton(Tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Tr("What to export?")));
    layout->addLayout(CreateScopeControls());
    layout->addSpacing(10);
    layout->addWidget(new QLabel(Tr("File type options")));
    layout->addLayout(formats);
    layout->addWidget(buttons);

    // Connected after the rows exist and before ChooseFirstRow(), so that the first selection runs
    // OnFormatChanged() and brings the panel and the scope buttons in line with the row.
    connect(formatList, &QListWidget::currentRowChanged, this, &ExportDialog::OnFormatChanged);
    ChooseFirstRow();
    formatList->setFocus();
}

QLayout* ExportDialog::CreateScopeControls() {
    // The selection may have been cleared since the last dialog. Without this, a button that
    // OnFormatChanged() disables would start out checked.
    if (remembered.scope == kSelectedOnly && !Selection::HasSelections())
        remembered.scope = kAllObjects;
    auto* row = new QHBoxLayout;
    for (const QString& text : {QTr("All Objects"), QTr("Visible Only"), QTr("Selected Only")}) {
        auto* button = new QRadioButton(text);
        // The count is read before the button joins the row, which gives the ids 0, 1 and 2, equal
        // to the Scope values. The stretch is added after the loop and does not disturb them.
        scopeButtons->addButton(button, row->count());
        row->addWidget(button);
    }
    row->addStretch();
    scopeButtons->button(remembered.scope)->setChecked(true);

    auto* controls = new QVBoxLayout;
    controls->addLayout(row);
    Gryph::Transf3d context;
    // A context that is gone offers no world coordinates.
    Gryph::ReadOrDefault(GroupEdit::GetInContextEditingPath().GetObjectTransform(context));
    if (!context.isIdentity()) {
        worldCoordinates = new QCheckBox(Tr("Use World Coordinate System"));
        worldCoordinates->setChecked(remembered.worldCoordinates);
        // The toggled signal reports later changes only, so the initial state is set by hand. The
        // choice has a meaning for selected objects alone, as GetSaveOption() shows.
        worldCoordinates->setEnabled(remembered.scope == kSelectedOnly);
        connect(scopeButtons->button(kSelectedOnly), &QAbstractButton::toggled, worldCoordinates, &QWidget::setEnabled);
        controls->addWidget(worldCoordinates);
    }
    return controls;
}

void ExportDialog::AddPanels() {
    // For DAE the link text is COLLADA instead of the row's label. An empty article makes
    // LinkedHelp() point to the installed documentation.
    const auto addLinked = [&](const char* label, Types type, const char* article, const QString& sentence) {
        AddPanel(label, new ExportPanel(type, LinkedHelp(type == Types::Dae ? "COLLADA" : label, article, sentence)));
    };
    AddPanel("VMD", new VmdOptionsPanel);
    addLinked("DAE", Types::Dae, "COLLADA", Tr(" is an interchange file format for interactive 3D applications."));
    addLinked("TBW", Types::Tbw, "", Tr(" is a drawing exchange format."));
    addLinked("TBX", Types::Tbx, "", Tr(" is a drawing exchange format."));
    AddPanel("KMX", new KmxOptionsPanel);
    addLinked(
        "OBJ", Types::Obj, "Wavefront_.obj_file",
        Tr(" is nearly universally supported, however the feature set is limited to geometry and simple materials."));
    addLinked("SAT", Types::Sat, "", Tr(" is a commonly used CAD interchange format."));
    addLinked("SKP", Types::Skp, "", Tr(" is an interchange file format."));
    addLinked("STL", Types::Stl, "STL_(file_format)",
              Tr(" is a CAD format that's frequently used for 3D printing. This format does not support materials."));
    AddPanel("Gryph",
             new ExportPanel(Types::Gryph, Tr("(Developer Mode) Gryph is the file format for the Velmo geometry "
                                              "kernel. Saving in this format will export all geometry and "
                                              "material data, but other data will not be included.")));
    AddPanel("PRX", new ExportPanel(Types::Prx, Tr("PRX packages a 3D model and its meta data for viewing.")));
    AddPanel("As Image", new ImageOptionsPanel);
    AddPanel("As Video", new MovieOptionsPanel);
    AddPanel("JSON (B-rep)", new ExportPanel(Types::Json, Tr("JSON (B-rep) describes the model's bodies, faces, loops, "
                                                             "edges and vertices as JSON text.")));
    AddPanel("KVLX", new ExportPanel(Types::Kvlx, Tr("KVLX is Quorva's KVL XML file format.\n\nKVLX is used in Ardel "
                                                     "workflows and typically will not be visible to users.")));
}

// Adds the row and the panel together or neither of them, which keeps their indices equal. A panel
// that is left out has no parent yet and must be deleted here; one that is kept belongs to the
// stack.
void ExportDialog::AddPanel(const QString& label, ExportPanel* panel) {
    // Whether a format is for developers is known only from its options record, so one is built
    // just to read the flag. CreateExportOptions() must therefore work on a panel that is not in
    // the dialog yet.
    if (ExportPanel::Options options; panel->CreateExportOptions(options)->developerOnly && !developer) {
        delete panel;
        return;
    }
    formatList->addItem(label);
    panels->addWidget(panel);
}

/// Disables the rows that cannot be exported now, and starts at the remembered one or else at the first that can.
void ExportDialog::ChooseFirstRow() {
    std::vector<int> usable;
    for (int row = 0; row < formatList->count(); ++row) {
        // In solar analysis mode only the picture row stays usable. Otherwise the video row is the
        // one that can drop out, when no animation has two scenes.
        const Types type = PanelAt(row).GetFileType();
        if (Analysis::Solar::IsInSolarAnalysisMode() ? type == Types::Png : type != Types::Wmv || CanRecordVideo())
            usable.push_back(row);
        else
            formatList->item(row)->setFlags(Qt::NoItemFlags);
    }
    // The list is shorter without the developer formats, so the stored row may lie past its end:
    // row 14 in a list of 12 becomes 11. If that row is disabled, the first usable one is taken,
    // which requires `usable` not to be empty.
    const int wanted = std::min(remembered.row, formatList->count() - 1);
    formatList->setCurrentRow(std::ranges::count(usable, wanted) ? wanted : usable.front());
}

void ExportDialog::OnFormatChanged(int row) {
    remembered.row = row;
    panels->setCurrentIndex(row);
    // A panel without scope support disables all three buttons. Disabling does not uncheck, so
    // checkedId() still yields a scope.
    for (const int scope : {kAllObjects, kVisibleOnly, kSelectedOnly})
        scopeButtons->button(scope)->setEnabled(PanelAt(row).SupportsExportScope() &&
                                                (scope != kSelectedOnly || Selection::HasSelections()));
}

// The cast is unchecked; it holds because AddPanel() is the one place that fills the stack, and it
// takes an ExportPanel.
ExportPanel& ExportDialog::PanelAt(int row) const {
    return static_cast<ExportPanel&>(*panels->widget(row));
}

// Scope wins over history: a VMD with history ticked and Visible Only chosen gives VisibleOnly.
// History counts only when all objects are exported.
SaveOptions ExportDialog::GetSaveOption() {
    remembered.scope = scopeButtons->checkedId();
    if (worldCoordinates)
        remembered.worldCoordinates = worldCoordinates->isChecked();
    if (remembered.scope == kVisibleOnly)
        return SaveOptions::VisibleOnly;
    if (remembered.scope == kSelectedOnly)
        return worldCoordinates && worldCoordinates->isChecked() ? SaveOptions::SelectedInWorld
                                                                 : SaveOptions::SelectedOnly;
    ExportPanel::Options options;
    // The cast yields null for the other formats, which then give All. `options` owns the record,
    // so it has to outlive `native`.
    const auto* native = dynamic_cast<const Files::VmdExportOptions*>(GetExportOptions(options).get());
    return native && native->withHistory ? SaveOptions::AllWithHistory : SaveOptions::All;
}

ExportPanel::Options& ExportDialog::GetExportOptions(ExportPanel::Options& options) {
    return PanelAt(panels->currentIndex()).CreateExportOptions(options);
}
