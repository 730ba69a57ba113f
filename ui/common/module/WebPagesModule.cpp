// The web pages' module: the one place that the rest of the window reaches its pages through.

#include "ui/clouddocs/module/DepotraOpenDialog.h"
#include "ui/clouddocs/module/DepotraSaveDialog.h"
#include "ui/common/WebPages.h"
#include "ui/contentlibrary/module/DepotraContentLibraryComponent.h"
#include "ui/materials/module/MaterialLibraryDialog.h"
#include "ui/plugins/module/PluginDialog.h"
#include "ui/plugins/module/PluginInterface.h"
#include "ui/plugins/module/ScriptWidget.h"
#include "ui/view/sun/module/LocationDialog.h"

#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

constexpr int kMenuIconSize = 36;

// Holds no state, so one constant instance serves the whole window. Dialogs with a result run here
// as local objects and are gone when the call returns; pages and the remaining dialogs are created
// on the heap and handed to the caller.
class Pages final : public WebPages {
public:
    void RunLocationDialog(QWidget* parent, std::function<void()> onSetLocationOnly) const override {
        LocationDialog(parent, std::move(onSetLocationOnly)).exec();
    }

    QDialog* MakeMaterialLibraryDialog(QWidget* parent) const override { return new MaterialLibraryDialog(parent); }

    void RunCloudOpenDialog(Velmo::DepotraDocs::DepotraDocsHelper* helper, QWidget* parent,
                            bool import) const override {
        // The dialog is a temporary that lives until exec returns. What its constructor throws
        // passes through to the caller.
        Velmo::DepotraDocs::DepotraOpenDialog(helper, parent, import).exec();
    }

    std::optional<std::string> RunCloudSaveDialog(Velmo::DepotraDocs::DepotraDocsHelper* helper, QWidget* parent,
                                                  const std::string& defaultFileName, bool exportMode) const override {
        Velmo::DepotraDocs::DepotraSaveDialog dialog(helper, parent, defaultFileName, exportMode);
        // Cancelling gives nullopt, which stays distinct from an accepted name. The name is read
        // while the dialog still exists.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.GetFileName();
    }

    CloudLibraryPage* MakeCloudLibraryPage(Velmo::DepotraDocs::DepotraDocsHelper* helper, QWidget* parent,
                                           std::function<void(const I18nString&)> onDownloaded) const override {
        auto* page = new DepotraContentLibraryComponent(helper, parent);
        // Connected before the page is loaded, so that no download can finish unheard. The parent
        // is the context object: it must not be null, and the connection ends when either it or
        // the page is destroyed.
        QObject::connect(page, &Velmo::DepotraDocs::DepotraBaseReactComponent::DownloadCompleteSignal, parent,
                         [onDownloaded = std::move(onDownloaded)](const I18nString& path) { onDownloaded(path); });
        page->LoadPage("qrc:/html/depotraContentLibrary.html");
        return page;
    }

    PluginPage* MakePluginPanel(const json& description, QWidget* parent, QWidget* raiseTarget,
                                bool raise) const override {
        // ScriptWidget is built either from a description, as here, or from a bare address, as for
        // the web menu below, which has no widget to raise and asks for no raising.
        return new ScriptWidget(description, parent, raiseTarget, raise);
    }

    PluginPage* MakePluginWebMenu(const std::string& url, QWidget* parent) const override {
        return new ScriptWidget(url, parent, nullptr, false);
    }

    QWidget* MakePluginMenuIcon(const std::string& url, QWidget* parent, PluginPage& menu) const override {
        auto* icon = new QWebEngineView(parent);
        icon->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        icon->load(QUrl(QString::fromStdString(url)));
        icon->resize(kMenuIconSize, kMenuIconSize);
        icon->show();
        // The menu keeps the callback and may outlive the icon. The weak pointer turns null when
        // the icon is destroyed, and messages after that are dropped.
        QPointer<QWebEngineView> target = icon;
        menu.SetEmitMessageCallback([target](const QString& message) {
            if (target)
                target->page()->runJavaScript("eval(Velmo.MessagingUtils.ReceiveMessage(" + message + "));");
        });
        return icon;
    }

    PluginBackgroundPage* MakePluginBackgroundPage(const std::string& url,
                                                   std::function<void()> loadFinished) const override {
        // No parent is passed, unlike for the panels and dialogs, so no parent widget takes it
        // along when it is destroyed.
        return new PluginInterface(url, std::move(loadFinished));
    }

    QDialog* MakePluginDialog(QWidget* parent, const json& description) const override {
        return new PluginDialog(parent, description);
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so that it can be found by the text in
// kWebModuleEntry; the two must be changed together.
extern "C" void* VelmoWebPages() {
    static Pages pages;
    // Converted to the interface before it becomes void*, because the loading side reads the
    // pointer as WebPages. Without the cast the address would be that of Pages, which need not be
    // the same.
    return static_cast<WebPages*>(&pages);
}
