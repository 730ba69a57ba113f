/*
 * Downloads the satellite picture and terrain heights for a site image and puts them into the
 * sketch. RequestSiteImagery sends one request for metadata and one for the picture;
 * ProcessSiteImageryResponse checks and stores the picture, then fetches the heights. Sketch
 * changes that follow from an answer go through SiteDownload::Deliver, which posts them to the GUI
 * thread and drops them if the document has been emptied meanwhile.
 */
#include "ui/mainwindow/QtMainWindow.h"

#include "core/document/Model.h"
#include "core/images/ImageManager.h"
#include "core/layers/Layers.h"
#include "core/messages/GuiThread.h"
#include "core/site/MapService.h"
#include "core/site/Site.h"
#include "core/system/FileSystem.h"
#include "core/system/SafeFile.h"
#include "core/system/Services.h"
#include "syndral/Request.h"
#include "ui/mainwindow/SiteState.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <iostream>

using namespace Velmo;
using web::utils::kGet;

/// One site image on its way from the map service.
struct SiteDownload {
    Gryph::ObjectHistoryID image;
    MapService::Requests requests;
    // Watches the token that the window's site state owns. Only its lifetime matters; the
    // character is never read.
    std::weak_ptr<char> documentToken;

    /// Runs `work` on the GUI thread, unless the document or the window has gone by then.
    void Deliver(std::function<void()> work) const {
        // Token and work are copied into the posted function, so the download object need not
        // outlive this call. The token is tested when the work runs and not when it is posted,
        // which also covers a document emptied while the work was queued.
        PostToGuiThread([token = documentToken, work] {
            if (!token.expired())
                work();
        });
    }
};

namespace {

void ShowPlaceholder(const Gryph::ObjectHistoryID& image) {
    const std::string path = FileSystem::GetTemporaryFolder(true) + kNoConnectionPicture;
    // QFile::copy does not overwrite, so if the placeholder is already in the temporary folder the
    // copy fails and the existing file is used.
    QFile::copy(":/assets/satelliteImageNoConnection.png", QString::fromStdString(path));
    ReloadImage(image, path);
}

// Waits for the answer. An empty height list stands for failure, and the problem text then says
// why.
MapService::Elevations FetchElevations(const std::string& url) {
    std::string answer;
    try {
        if (web::utils::request(kGet, url, {}, answer) && !answer.empty())
            return MapService::ParseElevations(answer);
    } catch (const json::exception& error) {
        // Caught here so that unreadable heights cost only the terrain; the caller still delivers
        // the picture.
        std::cerr << "Exception retrieving Bing elevations: " << error.what() << std::endl;
        return {.problem = Tr("No terrain was made: the heights that the map service sent could not be read.")};
    }
    return {.problem = Tr("No terrain was made: the map service sent no heights.")};
}

} // namespace

void QtMainWindow::SubscribeToSiteMessages() {
    site->listener.On(kSatelliteImageIsVisible, [this](const Gryph::ObjectHistoryID& id) { RequestSiteImagery(id); });
    site->listener.On(kModelChanged, [this](const Gryph::ModelChangeData& change) {
        // Replacing the token destroys the old one, so work still on its way for the previous
        // contents finds it expired and does nothing.
        if (change.kind == Gryph::ChangeKind::ModelEmptying)
            site->documentToken = std::make_shared<char>();
    });
}

void QtMainWindow::RequestSiteImagery(const Gryph::ObjectHistoryID& image) {
    const auto address = Services::GetAddress(Services::Service::Maps);
    if (!address) {
        // A picture or placeholder that came with the file needs no comment.
        if (GetImageData(image).filePath.empty()) {
            ShowPlaceholder(image);
            UI::ShowNotification(Services::DescribeMissingSetting(Services::Service::Maps), NotificationType::Warning);
        }
        return;
    }

    const std::string key = Services::GetKey(Services::Service::Maps).value_or("");
    // Address, site and token are taken now, and each callback below gets its own copy, as the
    // answers can arrive after this method has returned.
    const SiteDownload download{image, MapService::MakeRequests(*address, key, GetImageData(image).site),
                                site->documentToken};
    // Independent of the picture: this answer only decides whether the zoom level warning appears.
    web::utils::request(kGet, download.requests.metadata, {}, [download](const std::string& body) {
        download.Deliver([body] { CheckImageryZoomLevel(body); });
    });
    web::utils::request(
        kGet, download.requests.picture, {},
        [download](const std::string& body) { ProcessSiteImageryResponse(download, body); },
        [download](int) { download.Deliver([image = download.image] { ShowPlaceholder(image); }); });
}

void QtMainWindow::ProcessSiteImageryResponse(const SiteDownload& download, const std::string& body) {
    const Gryph::ObjectHistoryID image = download.image;
    // Whatever goes wrong, the site shows the placeholder and the user learns why.
    const auto fail = [&](const std::string& reason) {
        UI::ShowError(reason);
        // The image id is copied into the posted work, because the enclosing lambda holds
        // references that end with this method.
        download.Deliver([image] { ShowPlaceholder(image); });
    };
    if (body.empty())
        return fail(Tr("The map service sent no picture of the site."));
    // Decoded only to test that the bytes are a picture, which turns away an error page, for
    // example. The file gets the bytes as they came.
    if (QImage::fromData(QByteArray::fromStdString(body)).isNull())
        return fail(Tr("The map service's answer is no picture of the site."));
    // A folder for each download, deleted once the core has embedded the picture.
    const auto folder = std::make_shared<QTemporaryDir>(QString::fromStdString(FileSystem::GetTemporaryFolder(true)));
    // The posted work shares ownership of the folder, so the file exists until that work has run
    // or been dropped; QTemporaryDir then deletes both.
    const std::string path = folder->filePath("satellite.png").toStdString();
    if (const FileSystem::WriteResult written = FileSystem::WriteFileSafely(path, body); !written)
        return fail(Tr("The picture of the site cannot be saved:") + " " + written.error);
    // The heights are fetched while the capture is being set up, before anything is posted, so the
    // GUI thread does not wait for them inside the delivered work.
    download.Deliver([folder, image, path, elevations = FetchElevations(download.requests.elevations)] {
        // Without heights the picture is still shown, on flat ground, along with the reason. With
        // heights, ReloadTerrain takes picture and grid together.
        if (elevations.heights.empty()) {
            ReloadImage(image, path);
            UI::ShowNotification(elevations.problem, NotificationType::Warning);
        } else if (ReloadTerrain(image, path, MapService::kGridSize, MapService::kGridSize, elevations.heights)) {
            ShowTerrainNotification();
        } else {
            UI::ShowNotification(Tr("No terrain was made: the sketch could not take it."), NotificationType::Warning);
        }
    });
}

void QtMainWindow::CheckImageryZoomLevel(const std::string& body) {
    // The link in the text needs no real address: a click calls the handler passed as the last
    // argument.
    if (MapService::LacksImagery(body))
        UI::ShowNotification(Tr("The selected zoom level is not available in Bing Maps. <a style=\"color:#4676a9\" "
                                "href=\"velmo://\" >Reimport the satellite imagery</a> to get the most granular zoom "
                                "level available for this location."),
                             NotificationType::Warning, UI::kDefaultNotificationTime, OnLocationNotificationLink);
}

void QtMainWindow::ShowTerrainNotification() {
    UI::ShowNotification(
        Tr("Show or hide terrain by <a style=\"color:white\" href=\"velmo://\" >toggling the Terrain layer</a>."),
        NotificationType::Information, UI::kDefaultNotificationTime, OnTerrainNotificationLink);
}

void QtMainWindow::OnLocationNotificationLink(const std::string&, NotificationHandle handle) {
    RunLocationDialogCommand();
    // Closed once the dialog command has been called, whereas the terrain notification stays open
    // so that its link can switch the layer back and forth.
    UI::CloseNotification(handle);
}

void QtMainWindow::OnTerrainNotificationLink(const std::string&, NotificationHandle) {
    // The layer is looked up by its translated name, so it is found only if it was named in the
    // same language. If there is none, the click does nothing.
    const std::string name = Tr("Terrain");
    if (Layers::LayerData layer; Layers::GetLayerData(Layers::GetLayerID(name), layer))
        Layers::SetLayerVisibility(name, !layer.visible);
}
