#pragma once

#include "ui/common/module/ExternalLinksPage.h"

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

/// The page of a plug-in's web view.
class ScriptWidgetQWebEnginePage : public ExternalLinksPage {
public:
    using ExternalLinksPage::ExternalLinksPage;
};
