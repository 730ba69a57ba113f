/*
 * Gives plug-in pages their context menu, image saving and hard reload. The constructor reads the
 * owner's description to choose the page class, so the owner must have stored its description
 * before it creates the view. The menu leads to the two developer functions: a hard reload, which
 * goes through the script engine, and a dialog with the page's developer tools.
 */
#include "ui/plugins/module/WebView.h"

#include "gryph/scripting/ScriptArguments.h"
#include "lingvel/I18N.h"
#include "ui/common/SaveDialog.h"
#include "ui/plugins/module/PluginDialog.h"
#include "ui/plugins/module/ScriptWidget.h"
#include "ui/scripting/ScriptEngineHost.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEngineDownloadItem>
#include <QWebEngineProfile>

namespace {

void TranslateActions(QMenu& menu) {
    // The action's present text serves as the translation key, and submenus are translated by
    // recursion.
    for (QAction* action : menu.actions()) {
        action->setText(I18N::tr("VelmoUI", action->text().toStdString()).ToQString());
        if (QMenu* submenu = action->menu())
            TranslateActions(*submenu);
    }
}

bool OpensNewWindowLinks(const json& description) {
    if (!description.is_object())
        return false;
    const auto settings = description.find("Settings");
    if (settings == description.end() || !settings->is_object())
        return false;
    const auto option = settings->find("EnableNewWindowLinks");
    // Only a real boolean counts: `{"Settings": {"EnableNewWindowLinks": true}}` turns it on,
    // while 1 or "true" does not.
    return option != settings->end() && option->is_boolean() && option->get<bool>();
}

} // namespace

WebView::WebView(ScriptWidget* owner) : QWebEngineView(owner), owner(owner) {
    // The page is replaced before its profile is used below and before the owner builds its bridge
    // on page(). A later change would leave the bridge on the old page.
    if (OpensNewWindowLinks(owner->GetDescription()))
        setPage(new ScriptWidgetQWebEnginePage(this));
    if (page())
        connect(page()->profile(), &QWebEngineProfile::downloadRequested, this, &WebView::OnDownloadRequested);
}

void WebView::OnDownloadRequested(QWebEngineDownloadItem* download) {
    // Every view hears every download of the shared profile: the first one asks.
    if (!download || download->state() != QWebEngineDownloadItem::DownloadRequested)
        return;
    // A name typed without an extension gets the chosen filter's, and replacing a file is asked of that name.
    const QString path = Velmo::Utils::GetSaveFileName(this, QTr("Specify file path to save to"), QString(),
                                                       QTr("Images (*.jpeg);;Images (*.png)"));
    // Cancelling, like accepting, moves the download out of the requested state, which is why the
    // views that hear of it afterwards skip it.
    if (path.isEmpty())
        return download->cancel();
    download->setDownloadFileName(path);
    download->accept();
}

void WebView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = page()->createStandardContextMenu();
    TranslateActions(*menu);
    // The menu shows the page's own actions, so changing their state on the page changes the
    // entries.
    page()->action(QWebEnginePage::Reload)->setEnabled(false);
    page()->action(QWebEnginePage::DownloadImageToDisk)->setEnabled(true);
    menu->addAction(QTr("Hard Reload"), this, &WebView::HardReload);
    menu->addAction(QTr("Debug"), this, [this] { (new PluginDialog(this, page()))->show(); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup returns at once, so the menu must outlive this method and delete itself on closing.
    menu->popup(event->globalPos());
}

void WebView::HardReload() {
    if (!owner)
        return;
    const json& description = owner->GetDescription();
    if (!description.is_object())
        return;
    // The first member that holds a string decides. A "PluginRootPath" that is a number is passed
    // over for "PluginURL", but an empty string ends the search without loading anything.
    for (const char* member : {"PluginRootPath", "PluginURL"}) {
        const auto root = description.find(member);
        if (root == description.end() || !root->is_string())
            continue;
        if (!root->get_ref<const std::string&>().empty())
            EvaluateScript("Velmo.LoadPlugin(" + Gryph::Scripting::ToStringLiteral(*root) + ");", "");
        break;
    }
    // A dialog's page is reloaded here directly, past the cache.
    if (description.contains("DialogBox"))
        page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
}
