#pragma once

#include <QDockWidget>
#include <QMenu>
#include <QPointer>
#include <QToolBar>

#include <map>
#include <memory>
#include <string>
#include <vector>

class PluginBackgroundPage;
class PluginPage;

/// The main window's share of the plug-ins: their toolbars, background pages and panels.
struct PluginState {
    struct Panel {
        QPointer<PluginPage> widget;
        QPointer<QDockWidget> dock;
    };

    /// By plug-in location: one toolbar each.
    std::map<std::string, QPointer<QToolBar>> toolbars;
    /// By plug-in location; null for a toolbar without a background page. Buttons hold weak pointers, so that a
    /// removed page is deleted later and its commands then do nothing.
    std::map<std::string, std::shared_ptr<PluginBackgroundPage>> backgroundPages;
    /// By plug-in location: the commands that its toolbar registered.
    std::map<std::string, std::vector<std::string>> commands;
    /// By plug-in root: the panel pages, in the order they were made.
    std::map<std::string, std::vector<std::string>> panelURLs;
    /// By panel page.
    std::map<std::string, Panel> panels;
    QPointer<QMenu> debugToolbarMenu;
};
