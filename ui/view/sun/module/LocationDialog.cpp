/*
 * Hosts a web map in a dialog and hands the chosen place or site image to the core. The dialog
 * drives the page by running calls on its script object, and the page answers through a bridge
 * object on a web channel. The map script's address reaches the page in the fragment of the page's
 * own URL. Finishing an import only asks the page for its data; the dialog closes when the page
 * reports back through the bridge.
 */
#include "ui/view/sun/module/LocationDialog.h"

#include "core/app/Statistics.h"
#include "core/site/Site.h"
#include "core/sun/SunAndLocation.h"
#include "core/system/Services.h"
#include "lingvel/I18N.h"
#include "ui/common/WaitingSpinner.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace Velmo;

namespace {

constexpr int kDialogOpenedEvent = 6;

/// The map service's script, or the bundled grid when no key is set.
QString MapScriptUrl() {
    // Both the address and the key are needed; with either missing the grid is used.
    const auto address = Services::GetAddress(Services::Service::MapScript);
    const auto key = Services::GetKey(Services::Service::MapScript);
    if (!address || !key)
        return "qrc:/javascript/gridMap.js";
    // Encoding the key keeps characters such as & and = from being read as further parts of the
    // query.
    return QString::fromStdString(*address) +
           "?libraries=geometry,places&key=" + QUrl::toPercentEncoding(QString::fromStdString(*key));
}

} // namespace

LocationDialog::LocationDialog(QWidget* parent, std::function<void()> onSetLocationOnly) : QDialog(parent) {
    setWindowTitle(Tr("Specify the location"));
    setObjectName("LocationDialog");
    Statistics::Log(kDialogOpenedEvent);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto addButton = [&](const QString& text, auto onClick) {
        auto* button = new QPushButton(text);
        // Return belongs to the page's search box.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, onClick);
        buttons->addWidget(button);
        return button;
    };
    importButton = addButton(Tr("Import Satellite Image"), &LocationDialog::onImportBtnClicked);
    finishImportButton = addButton(Tr("Finish Importing Image"), &LocationDialog::onImportFinishBtnClicked);
    cancelImportButton = addButton(Tr("Cancel"), &LocationDialog::onImportCancelBtnClicked);
    // The button stores no location itself; that happens when the page calls setLocation. The
    // dialog ends as rejected here too, so its result does not show that a location was set. The
    // callback is captured by value, as the constructor's argument is gone by the time of the
    // click.
    setLocationOnlyButton = addButton(Tr("Set Location Only"), [this, onSetLocationOnly] {
        reject();
        if (onSetLocationOnly)
            onSetLocationOnly();
    });

    webView = new QWebEngineView;
    webView->setObjectName("webView");
    webView->setMinimumSize(1000, 700);
    webView->setContextMenuPolicy(Qt::NoContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(webView);
    // Sets the starting state; it needs all four buttons to exist.
    ShowImportButtons(false);
    LoadPage();
    webView->setFocus();

    // The page keeps the keys that it is given, Escape among them, so the dialog takes Escape before the page does.
    auto* escape = new QShortcut(QKeySequence::Cancel, this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QDialog::reject);
}

void LocationDialog::LoadPage() {
    auto* channel = new QWebChannel(webView->page());
    // The bridge is a child of the dialog, and the channel a child of the page. Both are in place
    // before the page loads.
    channel->registerObject("QtLocationDialogObjectAPI", new LocationPageBridge(*this));
    webView->page()->setWebChannel(channel);
    // The page comes from the program's resources and counts as local, so without this it could
    // not fetch a remote map script.
    webView->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);

    // Disabling the view under the spinner would hand the keyboard to a button.
    auto* spinner = new WaitingSpinner(webView, {6, 12}, 6, 3, 1, 200, 60, WaitingSpinner::CoverParent);
    connect(webView, &QWebEngineView::loadStarted, spinner, &WaitingSpinner::Start);
    // loadFinished also arrives when loading fails, so the spinner stops either way.
    connect(webView, &QWebEngineView::loadFinished, spinner, [this, spinner] {
        spinner->Stop();
        const json address = SunAndLocation::GetProjectAddress();
        const std::string literal = address.dump(-1, ' ', true, json::error_handler_t::replace);
        webView->page()->runJavaScript(QString::fromStdString("LocationJSAPI.initAddress(" + literal + ")"));
        // The page's own view exists only now, and the search box's autofocus passed while the page had no focus.
        webView->setFocus();
        webView->page()->runJavaScript("GoogleMapsSearchBox.focus()");
    });
    // The whole script address is encoded again for the fragment, so decoding it once gives back
    // the URL with its key still encoded.
    webView->load(QUrl("qrc:/html/location.html#" + QUrl::toPercentEncoding(MapScriptUrl())));
}

void LocationDialog::onImportBtnClicked() {
    webView->page()->runJavaScript("LocationJSAPI.startImport()");
    ShowImportButtons(true);
}

void LocationDialog::onImportFinishBtnClicked() {
    // The buttons stay in their import state, since the page's answer arrives later in
    // importFinished.
    webView->page()->runJavaScript("LocationJSAPI.finishImport()");
}

void LocationDialog::onImportCancelBtnClicked() {
    webView->page()->runJavaScript("LocationJSAPI.cancelImport()");
    ShowImportButtons(false);
}

void LocationDialog::ShowImportButtons(bool importing) {
    importButton->setVisible(!importing);
    setLocationOnlyButton->setVisible(!importing);
    finishImportButton->setVisible(importing);
    cancelImportButton->setVisible(importing);
}

QVariantMap LocationPageBridge::GetTexts() {
    return {{"search", QTr("Search...")},
            {"hint", QTr("Type latitude, longitude (such as 48.86, 2.35) and press Enter, or drag the marker.")}};
}

// The page gives latitude first, but SetLocation takes longitude first. The address is stored
// before the coordinates, so it is already current when SetLocation runs.
void LocationPageBridge::setLocation(double lat, double lng, QString address) {
    SunAndLocation::SetProjectAddress(address.toStdString());
    SunAndLocation::SetLocation(lng, lat, true);
}

void LocationPageBridge::importFinished(double centerLat, double centerLon, double latSpan, double lonSpan,
                                        int pixelWidth, int pixelHeight, double physicalWidth, double physicalHeight,
                                        QString address) {
    // Closes the map before the image is added to the model.
    dialog.close();
    SunAndLocation::AddSatelliteImage(centerLat, centerLon, latSpan, lonSpan, pixelWidth, pixelHeight, physicalWidth,
                                      physicalHeight, address.toStdString(), 0, 0);
}
