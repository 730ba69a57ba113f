#pragma once

#include "gryph/Json.h"
#include "lingvel/I18N.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QDialog;

namespace Velmo::DepotraDocs {
class DepotraDocsHelper;
}

/// A plug-in's page in a panel or in a toolbar's web menu.
class PluginPage : public QWidget {
public:
    using QWidget::QWidget;

    virtual void Reload() = 0;
    virtual const std::string& GetPluginRoot() const = 0;
    /// Hands what the page emits to its host, such as the icon of a web menu.
    virtual void SetEmitMessageCallback(std::function<void(const QString&)> callback) = 0;
};

/// The page behind a plug-in's toolbar, which runs the commands of its buttons.
class PluginBackgroundPage : public QObject {
public:
    virtual void RunJavaScript(const std::string& script) = 0;
    /// Opens the developer tools of the page.
    virtual void ShowDevTools(QWidget* parent) = 0;
};

/// The Content Library's page of cloud documents.
class CloudLibraryPage {
public:
    virtual QWidget& Widget() = 0;
    /// Starts afresh for the user who has signed in.
    virtual void Reinitialize() = 0;
    /// Lists the current folder again, from the service; nothing while signed out.
    virtual void Refresh() = 0;

protected:
    ~CloudLibraryPage() = default;
};

/// Everything of the window that shows a web page. It lies in a module of its own (gryph/Module.h), since the web
/// engine, its libraries and the pages that it maps cost some 20 MB the moment they are loaded: a run that opens no
/// page never loads them. Functions that run a dialog return once it has closed.
class WebPages {
public:
    /// Picks the sketch's location on a map; `onSetLocationOnly` may be empty.
    virtual void RunLocationDialog(QWidget* parent, std::function<void()> onSetLocationOnly) const = 0;
    /// The online material library, not yet shown.
    virtual QDialog* MakeMaterialLibraryDialog(QWidget* parent) const = 0;
    /// Opens a cloud document as the sketch, or imports one. Throws `std::runtime_error` when the browser cannot be
    /// made.
    virtual void RunCloudOpenDialog(Velmo::DepotraDocs::DepotraDocsHelper* helper, QWidget* parent,
                                    bool import) const = 0;
    /// The name under which to save or export to the cloud, or nothing when the user cancelled. Throws as the above.
    virtual std::optional<std::string> RunCloudSaveDialog(Velmo::DepotraDocs::DepotraDocsHelper* helper,
                                                          QWidget* parent, const std::string& defaultFileName,
                                                          bool exportMode) const = 0;
    /// Loading its page; `onDownloaded` gets the path of each file that the user chose, once it is downloaded.
    virtual CloudLibraryPage* MakeCloudLibraryPage(Velmo::DepotraDocs::DepotraDocsHelper* helper, QWidget* parent,
                                                   std::function<void(const I18nString&)> onDownloaded) const = 0;

    /// The page named by the description's "Panel". Throws for members of the wrong type.
    virtual PluginPage* MakePluginPanel(const json& description, QWidget* parent, QWidget* raiseTarget,
                                        bool raise) const = 0;
    virtual PluginPage* MakePluginWebMenu(const std::string& url, QWidget* parent) const = 0;
    /// A small page that stands for a web menu's button, and hears what the menu's page emits.
    virtual QWidget* MakePluginMenuIcon(const std::string& url, QWidget* parent, PluginPage& menu) const = 0;
    /// Starts loading the page at once; `loadFinished` runs whenever it has loaded.
    virtual PluginBackgroundPage* MakePluginBackgroundPage(const std::string& url,
                                                           std::function<void()> loadFinished) const = 0;
    /// Deletes itself when closed. Throws for members of the wrong type.
    virtual QDialog* MakePluginDialog(QWidget* parent, const json& description) const = 0;

protected:
    ~WebPages() = default;
};

/// The module's library and the function of it that returns its `WebPages`.
inline constexpr char kWebModuleFile[] = "libVelmoWeb.so";
inline constexpr char kWebModuleEntry[] = "VelmoWebPages";

/// The web pages, loaded on the first call. Throws `Gryph::Error` with the loader's reason when the module cannot be
/// loaded, and the next call tries again.
const WebPages& Web();

/// Calls `use` with the web pages; when they cannot be loaded, tells the user why instead and returns false.
bool UseWebPages(const std::function<void(const WebPages&)>& use);
