/*
 * Hosts a plug-in page in a widget and keeps the view, its bridge and its spinner in step. The
 * constructors for panels and dialogs load a page only after a plug-in root has been found; a web
 * menu loads its address directly, and the developer tools form has a view but no bridge. Later
 * calls therefore test the view or the bridge first and do nothing without it. The view can go
 * earlier than the widget, when the application's window closes, while the bridge stays until the
 * destructor.
 */
#include "ui/plugins/module/ScriptWidget.h"

#include "core/app/AppMessages.h"
#include "ui/common/WaitingSpinner.h"
#include "ui/mainwindow/QtMainWindow.h"
#include "ui/plugins/module/PluginInterface.h"
#include "ui/plugins/module/WebView.h"

#include <QVBoxLayout>

namespace {

// The zoom is the window's logical DPI over this: 96 gives 1.0 and 144 gives 1.5.
constexpr double kStandardDpi = 96;

} // namespace

ScriptWidget::ScriptWidget(const json& description, const std::string& url, QWidget* parent, QWidget* raiseTarget,
                           bool raise)
    : PluginPage(parent), description(description) {
    if (RecordPluginRoot())
        LoadPage(url, raiseTarget, raise);
}

ScriptWidget::ScriptWidget(const json& description, QWidget* parent, QWidget* raiseTarget, bool raise)
    : PluginPage(parent), description(description) {
    // The address is read before the root is looked for, so an object without "Panel" throws even
    // if it names no root either. A description that is not an object leaves the widget empty.
    const std::string url = description.is_object() ? description.at("Panel").get<std::string>() : std::string();
    if (RecordPluginRoot())
        LoadPage(url, raiseTarget, raise);
}

ScriptWidget::ScriptWidget(const std::string& url, QWidget* parent, QWidget* raiseTarget, bool raise)
    : PluginPage(parent) {
    LoadPage(url, raiseTarget, raise);
}

ScriptWidget::ScriptWidget(QWidget* parent, QWebEnginePage* inspected) : PluginPage(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    webView = new WebView(this);
    inspected->setDevToolsPage(webView->page());
    layout->addWidget(webView);
}

ScriptWidget::~ScriptWidget() {
    // The page goes before its bridge, which it calls while it unloads.
    delete webView;
    bridge.reset();
}

bool ScriptWidget::RecordPluginRoot() {
    if (!description.is_object())
        return false;
    // The order matters: when both members are present, "PluginRootPath" wins.
    for (const char* member : {"PluginRootPath", "PluginURL"}) {
        if (description.contains(member)) {
            pluginRoot = description[member].get<std::string>();
            return true;
        }
    }
    return false;
}

void ScriptWidget::LoadPage(const std::string& url, QWidget* raiseTarget, bool raise) {
    setObjectName("ScriptWidget");
    auto* layout = new QVBoxLayout(this);
    webView = new WebView(this);
    bridge = std::make_unique<PluginInterface>(webView->page());
    // The target can be destroyed before this widget, so the callbacks hold a guarded pointer,
    // which is then null and skipped.
    QPointer<QWidget> target = raiseTarget;
    bridge->SetRaiseCallback([target] {
        if (target)
            target->raise();
    });
    webView->setObjectName("webView");
    webView->setMinimumSize(300, 150);
    if (const QtMainWindow* window = GetMainWindow())
        webView->setZoomFactor(window->logicalDpiY() / kStandardDpi);

    spinner = new WaitingSpinner(webView);
    connect(webView, &QWebEngineView::loadStarted, this, [this] {
        spinner->Start();
        webView->setEnabled(false);
    });
    // This signal also comes after a failed load, so the view does not stay disabled then.
    connect(webView, &QWebEngineView::loadFinished, this, [this, target, raise] {
        spinner->Stop();
        webView->setEnabled(true);
        if (raise && target)
            target->raise();
        if (QtMainWindow* window = GetMainWindow())
            window->RequestSetDockIcons();
    });
    // Loading begins after the handlers are connected, so the first start and finish are not
    // missed.
    webView->load(QUrl(QString::fromStdString(url)));
    layout->addWidget(webView);
    layout->setContentsMargins(0, 0, 0, 0);

    On(Velmo::kAppUIExit, [this] {
        // The member is cleared before the deletion starts, so that code running meanwhile, a
        // later Reload and the destructor all find null. The spinner was made on the view, so its
        // pointer is dropped as well.
        delete std::exchange(webView, nullptr);
        spinner = nullptr;
    });
}

void ScriptWidget::Reload() {
    if (webView)
        webView->page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}

void ScriptWidget::RegisterObject(const QString& name, QObject* object) {
    if (bridge)
        bridge->RegisterObject(name, object);
}

void ScriptWidget::DeregisterObject(QObject* object) {
    if (bridge)
        bridge->DeregisterObject(object);
}

void ScriptWidget::SetEmitMessageCallback(std::function<void(const QString&)> callback) {
    if (bridge)
        bridge->SetEmitMessageCallback(std::move(callback));
}
