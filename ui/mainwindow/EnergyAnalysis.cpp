/*
 * Takes an energy analysis from the menu to the upload of the model, and keeps the menu's actions
 * in step with the analysis status. Sign-in comes first, then the checks for location, levels, a
 * running analysis and accepted terms, then the client's start. Once the service has a project,
 * the client's worker thread posts an event, and the window's handler saves and sends the model on
 * the GUI thread. The result returns through one callback, which restarts the client's status
 * timer or sets the status to Idle.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/Statistics.h"
#include "core/energy/EnergyAnalysis.h"
#include "core/files/Files.h"
#include "core/levels/Levels.h"
#include "core/sun/SunAndLocation.h"
#include "core/system/FileSystem.h"
#include "core/system/Services.h"
#include "syndral/MultiPart.h"
#include "ui/account/SignInManager.h"
#include "ui/common/WaitCursor.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/EnergyState.h"
#include "ui/mainwindow/QVelmoAction.h"
#include "ui/mainwindow/WindowControls.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

using namespace Velmo;
namespace Energy = Velmo::Analysis::CLM;

namespace {

constexpr Statistics::UITrackingTypes kDashboardEvent = 32;
constexpr Statistics::UITrackingTypes kAnalysisEvent = 33;
constexpr Statistics::UITrackingTypes kCancelEvent = 34;
// Names the stored consent; under another key the user would be asked for the terms again.
constexpr char kTermsAcceptedKey[] = "CLM_TOS_v1";
// Lies in the range that Qt leaves to applications, from QEvent::User (1000) up. The handler casts
// by this number alone, so no other event class that reaches the window may use it.
const auto kStartEnergyAnalysisEvent = static_cast<QEvent::Type>(1003);

/// Brings the model's upload to the GUI thread once the service has created the project.
class StartEnergyAnalysisEvent : public QEvent {
public:
    StartEnergyAnalysisEvent(std::string fileName, std::function<void(bool)> onUploaded)
        : QEvent(kStartEnergyAnalysisEvent), fileName(std::move(fileName)), onUploaded(std::move(onUploaded)) {}

    std::string fileName;
    std::function<void(bool)> onUploaded;
};

// The help link is left out when no address is available for it.
std::string LevelsMissingText() {
    std::string text = Tr("At least one visible, manifold, solid object with Levels applied is required to run Energy "
                          "Analysis.");
    if (const auto help = Services::GetUrl(Services::Service::OnlineHelp, "/energy-analysis/prepare-model"))
        text += "<br><a style=\"color:#FFFFFF\" href=\"" + *help + "\">" +
                Tr("Learn how to prepare your Velmo model for Energy Analysis.") + "</a>";
    return text;
}

std::string TermsText() {
    const auto service = Services::GetAddress(Services::Service::EnergyAnalysis, "Production");
    const std::string terms = service.value_or(std::string()) + "/CLM/terms?lang=en-US";
    return Tr("I agree to the ") + "<a target=\"_blank\" href=\"" + terms + "\">" +
           Tr("Quorva Climora Terms of Service") + "</a>";
}

} // namespace

const std::shared_ptr<CLM::Client>& QtMainWindow::GetClimoraClient() const {
    return energy->client;
}

// A new model or a save under another name resets the client, while a plain save leaves it alone.
// Call this once, since a second call would connect the menu's signal twice.
void QtMainWindow::SubscribeToEnergyMessages() {
    MessageListener& listener = energy->listener;
    listener.On(kNewModelRequested, [this] { energy->client->Reset(); });
    listener.On(kSaveCompleted, [this](const SaveInformation& save) {
        if (save.kind == SaveKind::SaveAs)
            energy->client->Reset();
    });
    QObject::connect(controls->energyMenu, &QMenu::aboutToShow, this, &QtMainWindow::UpdateEnergyAnalysisActions);
    UpdateEnergyAnalysisActions();
}

void QtMainWindow::RunEnergyAnalysisWithSignIn() {
    RunWithSignIn([this] { StartEnergyAnalysis(); }, true);
}

void QtMainWindow::OpenEnergyDashboardWithSignIn() {
    Statistics::Log(kDashboardEvent);
    RunWithSignIn([this] { OpenSignInPageInBrowser(energy->client->GetDashboardUrl()); }, true);
}

void QtMainWindow::ResetEnergyDashboardWithSignIn() {
    Statistics::Log(kCancelEvent);
    RunWithSignIn([this] { energy->client->ResetAnalysisState(); }, true);
}

// Each failed check tells the user and ends the attempt. The terms come last, so nobody is asked
// to agree to them for a model that fails the earlier checks.
void QtMainWindow::StartEnergyAnalysis() {
    if (SunAndLocation::GetProjectAddress().empty()) {
        UI::ShowNotification(Tr("Location is required to run Energy Analysis. Please set a location."),
                             NotificationType::Warning);
        return;
    }
    if (!Levels::HasLevelsInProject(true)) {
        UI::ShowNotification(LevelsMissingText(), NotificationType::Error);
        return;
    }
    if (const int status = Energy::GetAnalysisStatus(); status == Energy::Running || status == 3) {
        UI::ShowNotification(Tr("Project cannot be analyzed at this time. Please cancel any current analysis."),
                             NotificationType::Error);
        return;
    }
    if (QSettings().value(kTermsAcceptedKey, false).toBool())
        return NewEnergySketchName();
    // Consent is stored inside the callback, before the analysis goes on, so later runs skip the
    // question.
    UI::ShowConfirmationDialog(Tr("CLM Lucen Terms Of Service"), TermsText(), Tr("Yes"), Tr("No, cancel"), [this] {
        QSettings().setValue(kTermsAcceptedKey, true);
        NewEnergySketchName();
    });
}

void QtMainWindow::NewEnergySketchName() {
    Statistics::Log(kAnalysisEvent);
    std::string fileName = QFileInfo(QString::fromStdString(Velmo::GetCurrentFileName())).fileName().toStdString();
    if (fileName.empty())
        fileName =
            "New Energy Sketch " + QDateTime::currentDateTime().toString("MM-dd-yyyy-hh-mm").toStdString() + ".vmd";
    // Cuts four characters, the length of ".vmd": "Tower.vmd" is titled "Tower", and a name
    // shorter than four is kept whole.
    const std::string title = fileName.size() < 4 ? fileName : fileName.substr(0, fileName.size() - 4);

    const std::function<void(bool)> onUploaded = [this](bool uploaded) {
        if (uploaded)
            energy->client->RestartStatusTimer();
        else
            Energy::SetAnalysisStatus(Energy::Idle);
    };
    // On a worker thread, which the client ends before the window goes.
    energy->client->StartEnergyAnalysis(title, [this, fileName, onUploaded] {
        // postEvent may be called from any thread and takes ownership of the event, which carries
        // its own copies of the name and the callback.
        QCoreApplication::postEvent(this, new StartEnergyAnalysisEvent(fileName, onUploaded));
    });
}

bool QtMainWindow::HandleEnergyAnalysisEvent(QEvent* event) {
    if (event->type() != kStartEnergyAnalysisEvent)
        return false;
    const auto* start = static_cast<StartEnergyAnalysisEvent*>(event);
    // Both arguments refer into the event, which Qt deletes after the handler returns, so this
    // call must be done with them by then.
    SendModelToEnergyService(start->fileName, start->onUploaded);
    return true;
}

// Calls onUploaded exactly once on each path, so that a failure at any step sets the status back
// to Idle.
void QtMainWindow::SendModelToEnergyService(const std::string& fileName, const std::function<void(bool)>& onUploaded) {
    const Utils::WaitCursor waitCursor;
    const std::string path = FileSystem::GetTemporaryFolder(true) + fileName;
    if (!SaveFileForEnergyAnalysis(path))
        return onUploaded(false);
    // Opened only to prove that the saved file can be read; it closes at the end of this if
    // statement, before the upload.
    if (QFile saved(QString::fromStdString(path)); !saved.open(QIODevice::ReadOnly)) {
        UI::ShowNotification(Tr("Failed to save file."), NotificationType::Error, UI::kUntilClosed);
        return onUploaded(false);
    }
    const auto address = Services::GetUrl(Services::Service::EnergyWebApp, "/analysis");
    if (!address) {
        UI::ShowNotification(Services::DescribeMissingSetting(Services::Service::EnergyWebApp), NotificationType::Error,
                             UI::kUntilClosed);
        return onUploaded(false);
    }

    web::utils::MultiPartContent form;
    form.addFileFromPath("Files", fileName + "e", path);
    form.addPart("userId", SignInManager::Instance()->GetUserId());
    const std::string origin = Services::GetAddress(Services::Service::Website).value_or(std::string());
    const std::string reply = web::utils::MultiPartUpload(*address, form, {{"Origin", origin}});
    // Only the exact reply "true" accepts the model; anything else is a failure the user must hear of.
    const bool accepted = reply == "true";
    if (!accepted)
        UI::ShowNotification(Tr("Failed to send data to Energy Service."), NotificationType::Error, UI::kUntilClosed);
    onUploaded(accepted);
}

// Runs whenever the menu is about to open, so the actions follow the status without a notice of
// each change. A status other than the three named leaves them as they were.
void QtMainWindow::UpdateEnergyAnalysisActions() {
    const auto set = [this](bool generate, bool view, bool cancel) {
        controls->Action(UICommand::kEnergyGenerate)->setEnabled(generate);
        controls->Action(UICommand::kEnergyView)->setEnabled(view);
        controls->Action(UICommand::kEnergyCancel)->setEnabled(cancel);
    };
    switch (Energy::GetAnalysisStatus()) {
    case Energy::Idle: set(true, false, false); break;
    case Energy::Running: set(false, false, true); break;
    case Energy::Complete: set(true, true, false); break;
    default: break;
    }
}
