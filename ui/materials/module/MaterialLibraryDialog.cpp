/*
 * Hosts a web page with a material library and turns the material chosen there into one of the
 * sketch. Dialog and page talk both ways: the dialog runs scripts in the page, and the page calls
 * enableImportBtn and finishImport over a web channel. Pressing Import closes the dialog at once
 * and the answer arrives afterwards, so the object has to outlive its closing. finishImport parses
 * the text, and ImportMaterial checks it and creates the material as one undo step. Geometry and
 * the last choice stay in file-level variables for the next dialog.
 */
#include "ui/materials/module/MaterialLibraryDialog.h"

#include "core/app/Statistics.h"
#include "core/materials/MaterialData.h"
#include "core/materials/MaterialPreview.h"
#include "core/materials/MaterialProvider.h"
#include "core/notifications/UI.h"
#include "core/system/Services.h"
#include "core/undo/UndoManagement.h"
#include "lingvel/I18N.h"
#include "ui/common/WaitingSpinner.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdio>

using namespace Velmo;

namespace {

constexpr Statistics::UITrackingTypes kOpenedEvent = 40;
constexpr double kSmallestScale = 1e-12;
// The page finds this dialog under this name, so its script has to use the same spelling.
constexpr char kBridgeName[] = "QtMaterialImportDialogObjectAPI";

// What the dialogs of this run remember; never saved.
QRect rememberedGeometry;
std::string rememberedCategoryId;
std::string rememberedMaterialId;

/// A JavaScript string literal of the text.
std::string Literal(const std::string& text) {
    std::string literal = "'";
    // A bare quote, backslash or line break would end or break the literal in the script; it's
    // becomes 'it\'s'.
    for (const char c : text) {
        switch (c) {
        case '\'': literal += "\\'"; break;
        case '\\': literal += "\\\\"; break;
        case '\n': literal += "\\n"; break;
        case '\r': literal += "\\r"; break;
        default: literal += c;
        }
    }
    return literal + "'";
}

std::string Fixed(double value) {
    char text[64];
    // Six decimals, rounded: 0.1234567 gives 0.123457.
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// Expects a component from 0 to 1, as a larger or negative one does not fit the byte. The fraction
// is cut off, not rounded: 0.5 gives 127.5 and so 127.
std::uint8_t Byte(double component) {
    return static_cast<std::uint8_t>(component * 255.0);
}

void ReportUnreadable() {
    UI::ShowNotification(Tr("The material from the library could not be imported."), NotificationType::Error,
                         UI::kUntilClosed);
}

/// Tells the user about the page's alerts without stopping the dialog.
class LibraryPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl&, const QString& message) override {
        UI::ShowNotification(message.toStdString(), NotificationType::Error, UI::kUntilClosed);
    }
};

} // namespace

MaterialLibraryDialog::MaterialLibraryDialog(QWidget* parent) : QDialog(parent) {
    Statistics::Log(kOpenedEvent);
    setWindowTitle(QTr("Quorva Material Library"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setObjectName("MaterialLibraryDialog");
    if (rememberedGeometry.isNull())
        setMinimumSize(1312, 700);
    else
        setGeometry(rememberedGeometry);

    auto* layout = new QVBoxLayout(this);
    webView = new QWebEngineView(this);
    webView->setObjectName("webView");
    webView->setMinimumSize(1000, 700);
    // Comes before the channel, which is attached to the page the view has at that moment.
    webView->setPage(new LibraryPage(webView));
    // The page comes from the resources and the library from the network.
    webView->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    spinner = new WaitingSpinner(webView, {6, 12}, 6, 3, 1, 200, 60,
                                 WaitingSpinner::CoverParent | WaitingSpinner::DisableParent);
    webChannel = new QWebChannel(webView->page());
    webView->page()->setWebChannel(webChannel);
    webChannel->registerObject(kBridgeName, this);
    connect(webView, &QWebEngineView::loadStarted, spinner, &WaitingSpinner::Start);
    // loadFinished also comes after a failed load, so the spinner ends in either case. The
    // previous material has to wait for it, because the script object it calls belongs to the
    // page.
    connect(webView, &QWebEngineView::loadFinished, this, [this] {
        spinner->Stop(false);
        LoadPreviousMaterial();
    });
    layout->addWidget(webView);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->setAlignment(Qt::AlignRight);
    importButton = new QPushButton(QTr("Import"), this);
    importButton->setObjectName("PrimaryActionButton");
    cancelButton = new QPushButton(QTr("Cancel"), this);
    cancelButton->setObjectName("MaterialImportCancelButton");
    buttons->addWidget(importButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(importButton, &QPushButton::clicked, this, &MaterialLibraryDialog::onImportBtnClicked);
    connect(cancelButton, &QPushButton::clicked, this, &MaterialLibraryDialog::onCancelBtnClicked);

    // The library's address follows the "#"; without it the page shows that the categories cannot be fetched.
    const std::string library = Services::GetAddress(Services::Service::MaterialLibrary).value_or(std::string());
    // The page is loaded even without an address; this only tells the user which setting is
    // missing.
    if (library.empty())
        UI::ShowNotification(Services::DescribeMissingSetting(Services::Service::MaterialLibrary),
                             NotificationType::Error);
    // Encoded in full, so that characters such as "#" or "%" in the address stay part of the
    // fragment: ":" becomes "%3A" and "/" becomes "%2F".
    webView->load(
        QUrl("qrc:/html/materialImportLibrary.html#" + QUrl::toPercentEncoding(QString::fromStdString(library))));
}

MaterialLibraryDialog::~MaterialLibraryDialog() {
    // The channel is a child of the page and goes with it after this body, so it is still there to
    // forget the dialog.
    webChannel->deregisterObject(this);
}

void MaterialLibraryDialog::LoadPreviousMaterial() {
    if (rememberedCategoryId.empty() || rememberedMaterialId.empty())
        return;
    webView->page()->runJavaScript(QString::fromStdString("MaterialImportJSAPI.loadPreviousMaterial(" +
                                                          Literal(rememberedCategoryId) + ", " +
                                                          Literal(rememberedMaterialId) + ")"));
}

void MaterialLibraryDialog::onImportBtnClicked() {
    // runJavaScript does not wait: the page's answer reaches finishImport after the dialog has
    // gone from the screen. accept comes before close, since closing a visible dialog counts as a
    // rejection; close is still needed for closeEvent, which keeps the geometry.
    webView->page()->runJavaScript("MaterialImportJSAPI.finishImport()");
    accept();
    close();
}

void MaterialLibraryDialog::onCancelBtnClicked() {
    webView->page()->runJavaScript("MaterialImportJSAPI.cancelImport()");
    close();
}

void MaterialLibraryDialog::enableImportBtn(bool enabled) {
    importButton->setEnabled(enabled);
}

void MaterialLibraryDialog::finishImport(const QString& text, const QString& prevCategoryID,
                                         const QString& prevMaterialID) {
    // Kept before the text is parsed, so the choice is loaded again next time even if this import
    // fails.
    rememberedCategoryId = prevCategoryID.toStdString();
    rememberedMaterialId = prevMaterialID.toStdString();
    // The last argument turns exceptions off; bad text gives a discarded value instead.
    const json material = json::parse(text.toStdString(), nullptr, false);
    if (material.is_discarded()) {
        ReportUnreadable();
        return;
    }
    ImportMaterial(material);
}

bool MaterialLibraryDialog::ImportMaterial(const json& material) {
    const std::lock_guard lock(importMutex);
    // An answer without an "_id" is taken as no material: the dialog ends without a message.
    if (!material.is_object() || !material.contains("_id")) {
        accept();
        close();
        return false;
    }
    MaterialPreviewInfo info;
    if (!info.read(material)) {
        ReportUnreadable();
        return false;
    }
    // Also catches negative sizes; exactly 1e-12 passes.
    if (info.width < kSmallestScale || info.height < kSmallestScale) {
        UI::ShowNotification(Tr("Cannot import material with zero scale."), NotificationType::Error, UI::kUntilClosed);
        return false;
    }

    Materials::MaterialData data({Byte(info.red), Byte(info.green), Byte(info.blue), Byte(info.alpha)}, info.texture,
                                 {info.width, info.height}, true);
    data.parameters = {{"advancedMaterialType", "corvane"}, {"family", info.family}, {"name", info.name}};
    std::string message;
    data.name = MaterialProvider::IsValidMaterialName(kSketchLibrary, kNoMaterial, info.name, message)
                    ? info.name
                    : MaterialProvider::GetNewMaterialName(kSketchLibrary, info.name);

    // Opened after the checks, so a rejected material leaves no undo state behind.
    UndoManagement::StateManager state(UndoManagement::kAllHistories);
    // The map needs an object with a "uri": a null or an empty object under "bm" adds none. The
    // same goes for "ci".
    if (material.contains("bm") && material["bm"].is_object() && material["bm"].contains("uri"))
        data.maps.emplace_back("normalMap", info.bump);
    if (material.contains("ci") && material["ci"].is_object() && material["ci"].contains("uri"))
        data.maps.emplace_back("opacityMap", info.cutout);
    // Absent keys are left out rather than stored as 0; a number such as 0.04 is stored as the
    // text 0.040000.
    for (const char* key : {"r0", "r90", "g"})
        if (material.contains(key))
            data.parameters.emplace_back(key, Fixed(material[key].get<double>()));
    const MaterialID id = MaterialProvider::CreateMaterial(kSketchLibrary, data);
    state.Apply(Tr("Import material"));
    if (id == kNoMaterial)
        ReportUnreadable();
    return id != kNoMaterial;
}

void MaterialLibraryDialog::closeEvent(QCloseEvent* event) {
    rememberedGeometry = geometry();
    QDialog::closeEvent(event);
}
