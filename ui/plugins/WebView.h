#pragma once

#include <QWebEnginePage>
#include <QWebEngineView>

class QWebEngineDownloadItem;
class ScriptWidget;

/// The view of a plug-in page: a translated context menu with "Hard Reload" and "Debug", and images saved where
/// the user chooses.
class WebView : public QWebEngineView {
    Q_OBJECT

public:
    explicit WebView(ScriptWidget* owner);

    /// Loads the plug-in again, which reloads its panel; a dialog's page is also reloaded.
    void HardReload();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnDownloadRequested(QWebEngineDownloadItem* download);

    ScriptWidget* owner;
};

/// A page that opens the targets of new-window links in the system's browser.
class ScriptWidgetQWebEnginePage : public QWebEnginePage {
    Q_OBJECT

public:
    using QWebEnginePage::QWebEnginePage;

protected:
    QWebEnginePage* createWindow(WebWindowType type) override;

private slots:
    void onUrlChanged(const QUrl& url);
};
