#include "ui/panels/properties/PropertiesPanel.h"

#include "core/app/AppMessages.h"
#include "core/app/Testing.h"
#include "core/document/Model.h"
#include "core/files/Files.h"
#include "core/groupedit/GroupEdit.h"
#include "core/kinetra/Kinetra.h"
#include "core/layers/Layers.h"
#include "core/properties/ProjectProperties.h"
#include "core/selection/Selection.h"
#include "gryph/model/Model.h"
#include "lingvel/I18N.h"
#include "ui/mainwindow/WebPages.h"
#include "ui/panels/EditGeometry.h"
#include "ui/panels/common/PanelParts.h"
#include "ui/visualprogramming/CustomizerPropertiesController.h"
#include "ui/visualprogramming/KinetraRunner.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QSlider>
#include <QTimer>

using namespace Velmo;
using namespace Velmo::Panels;

namespace {

constexpr int kMinimumWidth = 200;
constexpr int kMargin = 12;
constexpr int kSpacing = 18;
/// How long the panel measures before the window gets on with other work.
constexpr auto kMeasuringSlice = std::chrono::milliseconds(20);
/// The property of a field that holds the text that the model last gave it, or that it last gave the model.
constexpr char kShownText[] = "shownText";
/// The text of the field that the model last refused, which stays in the field for the user to mend.
constexpr char kRefusedText[] = "refusedText";

void ShowText(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setCursorPosition(0);
    field->setProperty(kShownText, text);
    field->setProperty(kRefusedText, QVariant());
}

bool WasRefused(const QLineEdit* field, const QString& text) {
    const QVariant refused = field->property(kRefusedText);
    return refused.isValid() && refused.toString() == text;
}

/// Whether a change only moved whole elements of the model's top level along the ground, which leaves every measure of
/// the solids as it was: their volume, their surface and their areas at the heights of the levels.
bool KeepsMeasures(const Gryph::ModelChangeData& change) {
    return change.history == Gryph::Model::kRootHistory && !change.motions.empty() &&
           std::ranges::all_of(change.motions, [](const Gryph::Motion& motion) {
               Gryph::Transf3d turn = motion.transform;
               turn.values[3] = turn.values[7] = 0;
               return turn == Gryph::Transf3d::kIdentity;
           });
}

} // namespace

PropertiesPanel::PropertiesPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("PropertiesPanel");
    setMinimumWidth(kMinimumWidth);
    MakePanelLayout(this);
    toolBar = AddToolbar(this, "PropertiesToolbar");
    editToolAction =
        AddToolbarButton(toolBar, ":/Images/Toolbars/button_advancedgeometry@2x.png", Tr("Edit Action"), StartEditTool);
    editToolAction->setEnabled(false);
    toolBar->hide();
    measureTimer = new QTimer(this);
    connect(measureTimer, &QTimer::timeout, this, &PropertiesPanel::MeasureMore);

    for (const MessageStruct* message : std::initializer_list<const MessageStruct*>{
             &kLoadComplete, &kModelChanged, &kModelChangesTold, &kProjectPropertiesChanged, &kSelectionsChanged,
             &kInContextEditing, &kTestRunning, &kTimerTicked, &kLayerVisibilityChanged, &kNewModelRequested,
             &kKinetraRunStateChanged})
        MessageBroadcaster::SubscribeToMessage(this, *message);
}

void PropertiesPanel::ReceiveMessage(const MessageStruct& message, const MessagePayloadStruct& payload) {
    if (&message == &kModelChangesTold) {
        if (refreshPending && !MustWait())
            Refresh();
        return;
    }
    bool keepsMeasures = false;
    if (&message == &kModelChanged) {
        const Gryph::ModelChangeData& change = kModelChanged.extract(payload);
        if (change.kind == Gryph::ChangeKind::Transient || change.kind == Gryph::ChangeKind::ModelEmptying)
            return;
        keepsMeasures = KeepsMeasures(change);
    }
    if (&message == &kKinetraRunStateChanged) {
        // While the group runs, its box stays as it is, with Run and Edit Embedded Graph held back.
        const bool busy = KinetraRunner::IsCurrentRunnerBusy();
        for (QPushButton* button : {runButton.data(), editGraphButton.data()})
            if (button)
                button->setEnabled(!busy);
        if (busy)
            return;
    }
    if (&message != &kTimerTicked) {
        refreshPending = true;
        // Measures of what has changed would be wrong, and of dead objects meaningless. Those taken so far hold
        // through moves along the ground, and the refresh goes on with them.
        measureTimer->stop();
        measuring = false;
        if (!keepsMeasures) {
            measures.reset();
            formStale = true;
        }
    }
    // An edit tells its changes history by history, and the form shows them once they have all been told.
    if (refreshPending && !MustWait() && &message != &kModelChanged)
        Refresh();
}

void PropertiesPanel::Rebuild() {
    refreshPending = true;
    formStale = true;
    if (!MustWait())
        Refresh();
}

void PropertiesPanel::enterEvent(QEvent*) {
    ReportPanelUsage("Properties");
}

void PropertiesPanel::ShowMeasures(const Record& record) {
    const std::pair<const char*, const std::string*> kMeasures[] = {
        {"Volume", &record.volumeText},
        {"Area by Level", &record.areaText},
        {"Surface Area", &record.surfaceAreaText},
    };
    for (const auto& [label, text] : kMeasures)
        if (auto* field = form->findChild<QLineEdit*>(label)) {
            field->setPlaceholderText({});
            ShowText(field, QString::fromStdString(*text));
        }
    if (auto* volume = form->findChild<QLineEdit*>("Volume"))
        ExplainMissingVolume(record, volume);
}

bool PropertiesPanel::MustWait() const {
    const bool dragging = transparencySlider && transparencySlider->isSliderDown();
    return editInProgress || dragging || AreUpdatesSuspended() || Tools::IsInLayerDelete();
}

void PropertiesPanel::Refresh() {
    refreshPending = false;
    measureTimer->stop();
    measuring = false;
    Record record = GetPropertiesForSelected(Measuring::Later);
    if (record.unmeasured && !record.unmeasured->empty()) {
        // The same solids as those measured so far, only moved along the ground since, keep their measures.
        if (!measures || measuresRevision != Selection::Revision() || !Selection::IsKnownAlive()) {
            measures.emplace(std::move(record.unmeasured));
            measuresRevision = Selection::Revision();
        }
        record.unmeasured = nullptr;
        if (measures->MeasureUntil(SolidMeasures::Clock::now() + kMeasuringSlice)) {
            Measured(record);
        } else {
            measured = record;
            measuring = true;
            measureTimer->start();
        }
    }
    // After a move of the selection along the ground the form stays as it is, with the field that is being typed in.
    if (!formStale && shown == record)
        return;
    ShowForm(record);
}

void PropertiesPanel::Measured(Record& record) {
    measures->Describe(record);
    measures->Forget();
}

void PropertiesPanel::MeasureMore() {
    // What changes the model or the selection refreshes the panel and so stops this before the next slice.
    if (!measuring || !measures->MeasureUntil(SolidMeasures::Clock::now() + kMeasuringSlice))
        return;
    measureTimer->stop();
    measuring = false;
    Measured(measured);
    // The material is shown by a widget of its own, which only a new form takes in.
    if (measured.isInstance || measured.isMesh) {
        ShowForm(measured);
    } else {
        ShowMeasures(measured);
        shown = measured;
    }
}

void PropertiesPanel::ShowForm(const Record& record) {
    shown = record;
    formStale = false;
    QWidget* oldForm = std::exchange(form, new QWidget(this));
    contentLayout = new QFormLayout(form);
    contentLayout->setObjectName("PropertiesPanelContent");
    contentLayout->setMargin(kMargin);
    contentLayout->setSpacing(kSpacing);
    FillForm(record);
    layout()->addWidget(form);
    form->show();
    if (!oldForm)
        return;

    // The Kinetra inputs outlive the form that showed them, and go on reporting their changes.
    if (customizer && oldForm->isAncestorOf(customizer)) {
        customizer->hide();
        customizer->setParent(this);
    }
    // An old field that loses the focus must not apply its text to what is selected now.
    for (QWidget* widget : oldForm->findChildren<QWidget*>())
        widget->blockSignals(true);
    const QWidget* focused = QApplication::focusWidget();
    if (oldForm->isAncestorOf(focused) && !focused->objectName().isEmpty())
        if (auto* successor = form->findChild<QWidget*>(focused->objectName()))
            successor->setFocus(Qt::TabFocusReason);
    // One of its widgets may be in the middle of a signal.
    oldForm->hide();
    oldForm->deleteLater();
}

void PropertiesPanel::FillForm(const Record& record) {
    struct Section {
        bool Record::*applies;
        const char* title;
        void (PropertiesPanel::*add)(const Record&);
    };
    static constexpr Section kSections[] = {
        {&Record::isObject, TrNoop("OBJECT PROPERTIES"), &PropertiesPanel::AddObjectInstanceSection},
        {&Record::isInstance, TrNoop("INSTANCE PROPERTIES"), &PropertiesPanel::AddObjectInstanceSection},
        {&Record::isFace, TrNoop("FACE PROPERTIES"), &PropertiesPanel::AddSurfaceSection},
        {&Record::isEdge, TrNoop("EDGE PROPERTIES"), &PropertiesPanel::AddCurveSection},
        {&Record::isImage, TrNoop("IMAGE PROPERTIES"), &PropertiesPanel::AddImageSection},
        {&Record::isGroup, TrNoop("GROUP PROPERTIES"), &PropertiesPanel::AddCategorySection},
        {&Record::isSketch, TrNoop("SKETCH PROPERTIES"), &PropertiesPanel::AddSiteSection},
        {&Record::isMesh, TrNoop("MESH PROPERTIES"), &PropertiesPanel::AddMeshSection},
        {&Record::isLineMesh, TrNoop("MESH PROPERTIES"), &PropertiesPanel::AddLineMeshSection},
        {&Record::isPointMesh, TrNoop("MESH PROPERTIES"), &PropertiesPanel::AddPointMeshSection},
    };
    const Section* section = std::ranges::find_if(kSections, [&](const Section& each) { return record.*each.applies; });
    const bool found = section != std::end(kSections);

    auto* title = new QLabel(found ? Tr(section->title) : Tr("PROPERTIES"));
    title->setObjectName("PropertiesTitle");
    contentLayout->addRow(title);
    if (found)
        (this->*section->add)(record);
    if (!record.retiredKinetraService.empty())
        AddRetiredServiceNotice();
    // Only leaving the Kinetra group's context unbinds the customizer. Within it, the rows of a face or an edge have no
    // box, and the inputs changed but not yet run wait, hidden, until the box shows them again.
    if (customizer && Kinetra::GetKinetraHistoryInCurrentContext() == Gryph::INVALID_ID)
        customizer->SetHistory(Gryph::INVALID_ID);
}

void PropertiesPanel::AddRetiredServiceNotice() {
    toolBar->hide();
    AddNote(Tr(
        "This Kinetra Group used a cloud service that has been retired and replaced with an improved experience. <br><br>The objects in this Group will continue to function as standard Velmo geometry, but the parameters can no longer be adjusted using Kinetra.<br><br><a style=\"color: #4676a9;\" href=\"/page/velmo-kinetra\">Learn about the new Velmo + Kinetra experience.</a>"));
}

QLineEdit* PropertiesPanel::AddField(const char* label, const std::string& text, const EditHandler& onEdited) {
    auto* field = new QLineEditEx();
    field->setObjectName(label);
    field->setReadOnly(!onEdited);
    ShowText(field, QString::fromStdString(text));
    contentLayout->addRow(Tr(label), field);
    // Escape drops what was typed, and the keys go back to the view.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), field, nullptr, nullptr, Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, field, [field] {
        ShowText(field, field->property(kShownText).toString());
        GiveViewTheKeys(field);
    });
    if (!onEdited) {
        field->setFocusPolicy(Qt::ClickFocus);
        return field;
    }
    connect(field, &QLineEdit::editingFinished, this, [this, field, onEdited, shown = text] {
        const QString typedText = field->text();
        // Leaving a field whose text was refused a moment ago does not refuse it again.
        if (field->property(kShownText).toString() == typedText || WasRefused(field, typedText))
            return;
        const std::string typed = typedText.toStdString();
        field->setProperty(kShownText, typedText);
        const bool wasPending = std::exchange(refreshPending, false);
        bool taken = false;
        {
            const QScopedValueRollback guard(editInProgress, true);
            taken = onEdited(typed);
        }
        // An edit that changed the model is reported and rebuilds the form. One that the model took without a change,
        // as the value was already its own, shows that value again in the form's words. A refused one keeps the typed
        // text for the user to mend, and Escape brings back the model's value.
        const bool changed = std::exchange(refreshPending, refreshPending || wasPending);
        if (!changed && taken) {
            ShowText(field, QString::fromStdString(shown));
        } else if (!changed) {
            field->setProperty(kShownText, QString::fromStdString(shown));
            field->setProperty(kRefusedText, typedText);
        }
    });
    return field;
}

QLineEdit* PropertiesPanel::AddGeometryField(const char* label, const std::string& text, const EditHandler& onEdited) {
    QLineEdit* field = AddField(label, text, EditGeometryEnabled ? onEdited : EditHandler());
    if (EditGeometryEnabled)
        field->setStyleSheet("QLineEdit { background-color: cyan; color: black; }");
    return field;
}

QLineEdit* PropertiesPanel::AddMeasureField(const char* label, const std::string& text) {
    QLineEdit* field = AddField(label, text);
    if (measuring)
        field->setPlaceholderText(Tr("Measuring..."));
    return field;
}

QWidget* PropertiesPanel::AddNote(const QString& richText) {
    auto* note = new QLabel(richText);
    note->setTextFormat(Qt::RichText);
    note->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(note, &QLabel::linkActivated,
            [](const QString& page) { OpenServicePage(Services::Service::Website, page.toStdString()); });
    note->setWordWrap(true);
    contentLayout->addRow(note);
    return note;
}
