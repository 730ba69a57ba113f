#pragma once

#include "core/messages/MessageListener.h"
#include "gryph/Json.h"
#include "ui/common/WebPages.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class PluginInterface;
class QWebEnginePage;
class WaitingSpinner;
class WebView;

/// A plug-in page in a panel, a dialog or a toolbar's web menu: a web view with its bridge and a busy spinner.
/// A fourth form shows the developer tools of another page. The view goes when the application's window closes.
class ScriptWidget : public PluginPage, public Velmo::MessageListener {
    Q_OBJECT

public:
    /// A dialog's page. Without "PluginRootPath" or "PluginURL" in the description, the widget stays empty.
    ScriptWidget(const json& description, const std::string& url, QWidget* parent, QWidget* raiseTarget, bool raise);
    /// A panel: the page is the description's "Panel". Throws for members of the wrong type.
    ScriptWidget(const json& description, QWidget* parent, QWidget* raiseTarget, bool raise);
    /// A web menu.
    ScriptWidget(const std::string& url, QWidget* parent, QWidget* raiseTarget, bool raise);
    /// The developer tools of `inspected`.
    ScriptWidget(QWidget* parent, QWebEnginePage* inspected);
    ~ScriptWidget() override;

    void Reload() override;
    const std::string& GetPluginRoot() const override { return pluginRoot; }
    const json& GetDescription() const { return description; }
    void RegisterObject(const QString& name, QObject* object);
    void DeregisterObject(QObject* object);
    void SetEmitMessageCallback(std::function<void(const QString&)> callback) override;

private:
    /// False when the description names no plug-in root.
    bool RecordPluginRoot();
    void LoadPage(const std::string& url, QWidget* raiseTarget, bool raise);

    WebView* webView = nullptr;
    WaitingSpinner* spinner = nullptr;
    std::string pluginRoot;
    json description;
    std::unique_ptr<PluginInterface> bridge;
};
