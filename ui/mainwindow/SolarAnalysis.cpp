/*
 * Turns solar analysis messages, user commands and weather downloads into flags in the window's
 * site state, which RunPendingSolarWork consumes on a timer tick. EnsureSolarWeatherData either
 * flags the analysis at once or requests a download and blocks in a modal wait dialog.
 * OnWeatherDownloaded arrives on the GUI thread, possibly inside that dialog's nested event loop,
 * records the outcome and signals the dialog. The panel follows the mode, while the legend appears
 * after a finished run and can be painted into a picture.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/app/AppMessages.h"
#include "core/groupedit/GroupEdit.h"
#include "core/messages/GuiThread.h"
#include "core/sun/SunAndLocation.h"
#include "core/system/FileSystem.h"
#include "core/system/Services.h"
#include "ui/cloudservices/ClimoraClient.h"
#include "ui/mainwindow/SiteState.h"
#include "ui/view/sun/QtSolarAnalysis.h"
#include "ui/view/sun/QtSolarAnalysisLegend.h"
#include "ui/view/sun/QtSolarAnalysisWaitDialog.h"

#include <QPainter>

using namespace Velmo;
using namespace Velmo::Analysis::Solar;

namespace {

bool HasWeatherService() {
    return Services::GetAddress(Services::Service::EnergyAnalysis).has_value();
}

// The status is read when the warning is due, not when its flag was set, so one that is neither
// Faulty nor Missing by then shows nothing.
void WarnAboutWeather() {
    const WeatherDataStatus status = GetWeatherDataStatus();
    if (status != WeatherDataStatus::Faulty && status != WeatherDataStatus::Missing)
        return;
    const std::string reason = status == WeatherDataStatus::Faulty ? Tr("The weather station data contains errors.")
                                                                   : Tr("No weather station data is available.");
    UI::ShowNotification(reason + Tr("\nSample weather data will be used instead, but results will not be accurate."),
                         NotificationType::Warning);
}

} // namespace

void QtMainWindow::SubscribeToSolarMessages() {
    MessageListener& listener = site->listener;
    listener.On(kTimerTicked, [this] { RunPendingSolarWork(); });
    listener.On(kSolarAnalysisFinishedRun, [this] { site->solarLegendPending = true; });
    listener.On(kSolarAnalysisWeatherDataNotAvailable, [this] { site->solarWeatherWarningPending = true; });
    listener.On(kSolarAnalysisModeChanged, [this](bool on) {
        // A run that finished just before the change may have left this flag set, and the next
        // tick would show the legend although the mode was left.
        site->solarLegendPending = false;
        ShowSolarAnalysisPanel(on);
        if (!on)
            PlaceSolarAnalysisLegend(false);
    });
    listener.On(kSetLocation, [this](const std::pair<double, double>& place) {
        // The pair holds longitude first, while the file lookup and the request take latitude
        // first: {-71.1, 42.4} means latitude 42.4.
        const auto [longitude, latitude] = place;
        const std::string path = FileSystem::GetWeatherFileForLocation(latitude, longitude);
        if (HasWeatherService() && !FileSystem::FileExists(path))
            RequestNearestWeatherData(latitude, longitude, path, false);
    });
}

void QtMainWindow::RunPendingSolarWork() {
    // Entering comes first, so that its own complaint about the weather and a failed download make one warning.
    if (std::exchange(site->solarAnalysisPending, false))
        EnterAnalysisMode();
    // With both flags set, this tick places the legend and the warning stays pending for a later
    // one.
    if (std::exchange(site->solarLegendPending, false))
        PlaceSolarAnalysisLegend(true);
    else if (std::exchange(site->solarWeatherWarningPending, false))
        WarnAboutWeather();
}

void QtMainWindow::ToggleSolarAnalysis() {
    if (GroupEdit::IsEditingInContext())
        return;
    if (!CanAnalyze())
        UI::ShowError(Tr("Add geometry to the scene to run Solar Analysis."));
    else if (SunAndLocation::GetProjectAddress().empty())
        UI::ShowError(Tr("Need location and weather information to run Solar Analysis. Please set the location for the "
                         "sketch before entering the Solar Analysis mode."));
    else
        ToggleAnalysisMode();
}

void QtMainWindow::EnsureSolarWeatherData() {
    if (SunAndLocation::GetProjectAddress().empty())
        return;
    const SunLocationData place = SunAndLocation::GetLocationDateTime();
    const std::string path = FileSystem::GetWeatherFileForLocation(place.latitude, place.longitude);
    if (FileSystem::FileExists(path) || !HasWeatherService()) {
        site->solarAnalysisPending = true;
        return;
    }

    RequestNearestWeatherData(place.latitude, place.longitude, path, true);
    if (!site->solarWaitDialog)
        site->solarWaitDialog = new QtSolarAnalysisWaitDialog(this);
    // Cleared before exec, whose event loop may run OnWeatherDownloaded: a cancel left from an
    // earlier wait would keep that from starting the analysis.
    site->solarWaitCancelled = false;
    site->solarWaitCancelled = site->solarWaitDialog->exec() != QDialog::Accepted;
    // Needed although OnWeatherDownloaded may set the flag too: a download already begun by a
    // location change carries startsSolarAnalysis as false.
    site->solarAnalysisPending = !site->solarWaitCancelled;
}

void QtMainWindow::RequestNearestWeatherData(double latitude, double longitude, const std::string& path,
                                             bool startsSolarAnalysis) {
    // One download at a time: a request made meanwhile is dropped, and OnWeatherDownloaded clears
    // the flag on success and failure alike.
    if (std::exchange(site->weatherDownloadInProgress, true))
        return;
    // Always queued, so that even an immediate failure finds the wait dialog open.
    const QPointer<QtMainWindow> window(this);
    GetClimoraClient()->DownloadNearestWeatherData(latitude, longitude, path, [window, startsSolarAnalysis](bool done) {
        PostToGuiThread([window, done, startsSolarAnalysis] {
            if (window)
                window->OnWeatherDownloaded(done, startsSolarAnalysis);
        });
    });
}

void QtMainWindow::OnWeatherDownloaded(bool succeeded, bool startsSolarAnalysis) {
    site->weatherDownloadInProgress = false;
    if (!succeeded) {
        // Set before the warning's tick, because WarnAboutWeather picks its text from this status.
        SetWeatherDataStatus(WeatherDataStatus::Missing);
        site->solarWeatherWarningPending = true;
    }
    // After a cancelled wait the download still runs to its end, but no longer starts the
    // analysis.
    if (startsSolarAnalysis && !site->solarWaitCancelled)
        site->solarAnalysisPending = true;
    if (site->solarWaitDialog)
        emit site->solarWaitDialog->ClosedSignal();
}

void QtMainWindow::ShowSolarAnalysisPanel(bool on) {
    if (site->solarAnalysisPanel) {
        // A repeated switch-on replaces the panel, and enabling the main UI here keeps each
        // disable below paired.
        std::exchange(site->solarAnalysisPanel, nullptr)->Dismiss();
        EnableMainUI();
    }
    if (on) {
        site->solarAnalysisPanel = new QtSolarAnalysis(this, centralWidget()->mapTo(this, QPoint(10, 10)));
        DisableMainUI(kDisableForSolarAnalysis);
    }
}

void QtMainWindow::PlaceSolarAnalysisLegend(bool show) {
    QtSolarAnalysisLegend*& legend = site->solarAnalysisLegend;
    if (show && !legend)
        legend = new QtSolarAnalysisLegend(this);
    if (!legend)
        return;
    constexpr int kGap = 5;
    legend->UpdateLegend();
    legend->setVisible(show);
    // The legend is made once and kept, and the main window's layout may raise the view over it meanwhile.
    if (show)
        legend->raise();
    // For a central area of 1000 by 600 at (0, 100) and a legend of 300 by 80, the centre x is 499
    // and the bottom 699, so the legend goes to (349, 614).
    const QRect area = centralWidget()->geometry();
    const QSize size = legend->sizeHint();
    legend->move(area.center().x() - size.width() / 2, area.bottom() - size.height() - kGap);
}

void QtMainWindow::AddSolarLegend(QImage& picture) const {
    if (picture.isNull() || !site->solarAnalysisLegend || site->solarAnalysisLegend->isHidden())
        return;
    const QSize size = site->solarAnalysisLegend->size();
    // Centred on the bottom edge without a gap: a 1920 by 1080 picture and a 300 by 80 legend give
    // (810, 1000).
    const QPoint corner(picture.width() / 2 - size.width() / 2, picture.height() - size.height());
    QPainter(&picture).drawPixmap(corner, site->solarAnalysisLegend->grab());
}
