/*
 * Starts and stops the journal that recorded tests are taken from, and shows its state in the
 * status bar. One command toggles it; on a start the chosen journal types decide whether a test is
 * also prepared, for inference or for the select tool. Preparing a test enables the types it
 * needs, writes a marker for the part to copy, and then records the present view and settings, in
 * that order.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Settings.h"
#include "core/app/Testing.h"
#include "core/document/Model.h"
#include "core/graphics/Graphics.h"
#include "core/groupedit/GroupEdit.h"
#include "core/notifications/Failures.h"
#include "core/selection/Selection.h"
#include "core/styles/VisualStyles.h"
#include "gryph/inference/InferenceEngine.h"
#include "gryph/journal/Journal.h"
#include "ui/mainwindow/DeveloperState.h"
#include "ui/preferences/JournalSettings.h"

#include <QLabel>
#include <QStatusBar>

using namespace Velmo;

namespace {

const std::string kRecordedTestHeader =
    "\n// START--------------------- Copy the camera and everything after from the journal.js file here.\n";

// Does nothing for a success, so a result can be passed in untested.
void ShowJournalError(const Gryph::Result& result) {
    if (!result)
        UI::ShowNotification(result.GetErrorString(), NotificationType::Error);
}

void ResetInputPointFinder() {
    Gryph::InferenceEngine::inst().GetInputPointFinder().Reset();
}

} // namespace

// Ignored while tests run. The direction comes from the engine's own state and not from the label.
void QtMainWindow::DebugJournalingStartStop() {
    if (Testing::IsRunning())
        return;
    QLabel* label = GetJournalingStatusLabel();
    if (IsJournalingEnabled()) {
        const Gryph::Result stopped = Gryph::APIDisableJournaling(nullptr);
        label->setText(QTr("Not journaling"));
        ShowJournalError(stopped);
        return;
    }

    const Gryph::Result started = Gryph::APIEnableJournaling(Model::GetHistoryID(), GetJournalFileName().toStdString());
    if (!started) {
        label->setText(QTr("Not journaling"));
        ShowJournalError(started);
        return;
    }
    const QStringList types = GetJournalingTypes();
    std::vector<std::string> names;
    for (const QString& type : types)
        names.push_back(type.toStdString());
    // A failure here is shown but does not stop the journal, which is already on.
    ShowJournalError(Gryph::APIEnableJournalingTypes(names, false));

    // The inference test wins when types for both are chosen, so at most one test is prepared.
    if (types.contains("GryphInferenceEngine"))
        DebugJournalingInferenceTestStart();
    else if (types.contains("VelmoSelectionSet") || types.contains("VelmoHandleEvent"))
        DebugJournalingSelectToolStart();
    label->setText(QTr("Journaling"));
}

void QtMainWindow::DebugJournalingInferenceTestStart() {
    // The condition stops at the first failure: without the types no marker is written, and
    // without the marker no settings are recorded.
    if (!UI::ShowIfFailed(Gryph::APIEnableJournalingTypes({"VelmoCameraUpdated", "GryphInferenceEngine"}, true)) ||
        !UI::ShowIfFailed(Gryph::WriteToJournal(kRecordedTestHeader)))
        return;
    // Each value set to itself is written, so that the test starts from the same view.
    Graphics::UpdateCamera();
    SetSnap(GetSnap());
    VisualStyles::SetGridVisible(VisualStyles::IsGridVisible());
    Model::SetUnitTypeCurrent(Model::GetUnitTypeCurrent());
    GroupEdit::SetShowEditedGroupOnly(GroupEdit::GetShowEditedGroupOnly());
    ResetInputPointFinder();
    GetJournalingStatusLabel()->setText(QTr("Journaling Inference Test"));
}

void QtMainWindow::DebugJournalingSelectToolStart() {
    if (!UI::ShowIfFailed(Gryph::APIEnableJournalingTypes(
            {"VelmoCameraUpdated", "VelmoHandleEvent", "VelmoSelectionSet", "VelmoStartTool", "VelmoGroupEditing"},
            true)) ||
        !UI::ShowIfFailed(Gryph::WriteToJournal(kRecordedTestHeader + "\n")))
        return;
    // The selections are cleared here and the same calls are written as script below, so that a
    // replay also starts with nothing selected.
    Selection::ClearSelections();
    Selection::ClearPreSelections();
    UI::ShowIfFailed(Gryph::WriteToJournal("    Velmo.Selection.ClearPreSelections();\n"
                                           "    Velmo.Selection.ClearSelections();\n"
                                           "    Velmo.Tools.StartTool(Velmo.ToolType.SELECTION);\n"));
    Graphics::UpdateCamera();
    SetSnap(GetSnap());
    GroupEdit::SetShowEditedGroupOnly(GroupEdit::GetShowEditedGroupOnly());
    ResetInputPointFinder();
    GetJournalingStatusLabel()->setText(QTr("Journaling SelectTool Test"));
}

// The value starts as false, so journaling counts as off unless the call sets it.
bool QtMainWindow::IsJournalingEnabled() const {
    bool on = false;
    Gryph::ReadOrDefault(Gryph::APIIsJournalingReadOnly(on));
    return on;
}

// Made on first use and then reused; the label has a Qt parent, which deletes it.
QLabel* QtMainWindow::GetJournalingStatusLabel() {
    if (!developer->journalingLabel) {
        developer->journalingLabel = new QLabel(QTr("Not journaling"), this);
        developer->journalingLabel->setObjectName("JournalingStatus");
        statusBar()->addPermanentWidget(developer->journalingLabel, 0);
    }
    return developer->journalingLabel;
}
