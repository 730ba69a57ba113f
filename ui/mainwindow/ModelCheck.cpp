/*
 * Checks and repairs the current model on command and reports the outcome in a message box.
 * Validation reads the model without changing it, while cleaning and splitting pass their
 * operation and texts to Repair, which wraps them in an undo state. Unnesting manages its own
 * state, as its call returns a plain success flag and no list of changes. The last method forces
 * the window and its overlays to redraw.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/document/Model.h"
#include "core/undo/UndoManagement.h"
#include "core/units/StringConversion.h"
#include "gryph/Utils.h"
#include "gryph/Validity.h"
#include "gryph/operations/Operations.h"
#include "ui/common/InputDialogs.h"
#include "ui/mainwindow/CentralWidget.h"
#include "ui/view/QtGlintGLView.h"

#include <QApplication>

using namespace Velmo;

namespace {

// The callers fill this by position, and the four fields have one type, so a swapped pair would
// compile and show the wrong text. stateName labels the undo step; the others are the possible
// outcomes.
struct RepairTexts {
    I18nString stateName, failed, unchanged, changed;
};

/// Runs a repair, which lists what it changed, as one undo step.
void Repair(QtMainWindow& window, const std::function<Gryph::Result(Gryph::ObjectIDs*)>& repair,
            const RepairTexts& texts) {
    Gryph::ObjectIDs changed;
    // Has to exist before the repair runs so that the changes fall within it.
    UndoManagement::StateManager state;
    const Gryph::Result result = repair(&changed);
    // Applied before the message box opens, so the undo step does not wait for the user to dismiss
    // it.
    state.Apply(texts.stateName);
    // A good result with an empty list means there was nothing to repair, which gets its own
    // message.
    if (result.IsGood())
        window.ShowMessageBox(QtMainWindow::kInformationBox, Tr("Success"),
                              changed.empty() ? texts.unchanged : texts.changed);
    else
        window.ShowMessageBox(QtMainWindow::kCriticalBox, Tr("Error"), texts.failed);
}

} // namespace

void QtMainWindow::ValidateModel() {
    std::vector<Gryph::Result> problems;
    // A bad result here means that the check could not run; faults in the model come back in the
    // list instead.
    if (!Gryph::APICheckHistoryValidityReadOnly(Model::GetHistoryID(), problems).IsGood())
        return ShowMessageBox(kCriticalBox, Tr("Error"), Tr("Unable to validate the model."));
    if (problems.empty())
        return ShowMessageBox(kInformationBox, Tr("Success"), Tr("The model checked clean!"));

    QString report = "<b>" + QTr("Detected errors") + "</b>:<br>";
    // The report is HTML, so the error text is escaped: a message with "a < b" would otherwise be
    // read as the start of a tag.
    for (const Gryph::Result& problem : problems)
        report += QString::fromStdString(problem.GetErrorString()).toHtmlEscaped() + "<br>";
    ShowMessageBox(kCriticalBox, Tr("Error"), report);
}

void QtMainWindow::CleanModel() {
    const QString typed =
        Utils::GetTextInput(this, Tr("Enter Clean Parameters"), Tr("Edge tolerance:"), QLineEdit::Normal,
                            QString::fromStdString(StringConversion::LinearValueToString(0, false)));
    // The prompt is filled and read back by the same converter, so the number keeps one notation.
    // Text that does not parse ends the command without touching the model.
    const auto [parsed, tolerance] = StringConversion::StringToLinearValue(typed.toStdString(), false);
    if (parsed)
        Repair(*this,
               [tolerance = tolerance](Gryph::ObjectIDs* changed) {
                   return Gryph::APICleanModel(Model::GetHistoryID(), tolerance, changed);
               },
               {Tr("Clean model"), Tr("Unable to clean the model."),
                Tr("The model was already clean and remains unchanged."), Tr("The model has been cleaned!")});
}

void QtMainWindow::SplitAtNonManifold() {
    Repair(*this,
           [](Gryph::ObjectIDs* changed) {
               return Gryph::APISplitAtNonManifoldEdgesAndVertices(Model::GetHistoryID(), changed);
           },
           {Tr("Split at nonmanifold geometry"), Tr("Unable to split at nonmanifold geometry."),
            Tr("The model remains unchanged."), Tr("Splitting at nonmanifold edges and vertices complete!")});
}

void QtMainWindow::DebugUnnestModel() {
    // The lambda ends the undo state's lifetime before a message box opens. On failure it returns
    // without applying the state.
    const bool unnested = [] {
        UndoManagement::StateManager state;
        if (!Gryph::Utils::UnnestOrExplodeNestedGroups(Model::GetHistoryID()))
            return false;
        state.Apply(Tr("Unnest model"));
        return true;
    }();
    if (unnested)
        ShowMessageBox(kInformationBox, Tr("Success"), Tr("The model was unnested."));
    else
        ShowMessageBox(kInformationBox, Tr("Errors"), Tr("The model failed to unnest!"));
}

void QtMainWindow::DebugUpdateQT() {
    // update() merely schedules a paint, while the repaint() at the end paints this window at
    // once, after the overlays have been moved.
    for (QWidget* widget : QApplication::topLevelWidgets())
        widget->update();
    view->update();
    central->UpdateOverlayPositions();
    repaint();
}
