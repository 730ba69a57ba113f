// Plug-in panels, toolbars and dialogs, built from the descriptions that the plug-in loader hands over
// (docs/plugins.md). A description with members of the wrong type is reported and builds nothing more.

#include "ui/mainwindow/QtMainWindow.h"

#include "components/VelmoPopupToolbar.h"
#include "core/commands/ShortcutSettings.h"
#include "core/messages/GuiThread.h"
#include "core/scripting/PluginFiles.h"
#include "syndral/Request.h"
#include "ui/common/QActionIconURL.h"
#include "ui/common/UIStyle.h"
#include "ui/common/WebPages.h"
#include "ui/mainwindow/PluginState.h"

#include <QGridLayout>
#include <QMenuBar>
#include <QScrollArea>
#include <QToolButton>

#include <stdexcept>

using namespace Velmo;
using Velmo::Plugins::ResolvePluginLocation;

namespace {

// Sizes for the picture that AddPluginCommandButton draws from a button's text. The font size
// holds at 96 dpi and is scaled from there.
constexpr int kIconSize = 64;
constexpr int kIconFontSize = 18;
constexpr double kStandardDpi = 96;
// Limits for an icon that is itself a web page: its holder may grow from the first value to the
// second, while the button over it stays at the first.
constexpr int kIconPageSize = 36;
constexpr int kIconPageMaximum = 50;

/// What a command button runs: a core command, or a function of the toolbar's background page.
struct PluginButtonCommand {
    // Either the name of a core command or, with useBackgroundContext, the name of a script
    // function in the background page.
    std::string command;
    bool useBackgroundContext = false;
    // Weak, so that copies held by buttons and shortcuts do not keep a removed page alive.
    std::weak_ptr<PluginBackgroundPage> background;
};

void RunPluginCommand(const PluginButtonCommand& record) {
    if (!record.useBackgroundContext) {
        ShortcutSettings::DoCommand(record.command);
    } else if (const auto background = record.background.lock()) {
        // For the command "start" the script is "if (start) { start(); }", so the call is made
        // only when the name holds something.
        background->RunJavaScript("if (" + record.command + ") { " + record.command + "(); }");
    }
}

/// A member that must be a text. The error names it, which the JSON library's own does not.
std::string Text(const json& object, const char* key) {
    const auto found = object.find(key);
    // A value that is not an object has no members, so it also ends here. The builders catch the
    // exception and show it to the user. An empty text passes, and callers that cannot use one
    // test for it themselves.
    if (found == object.end())
        throw std::runtime_error(std::string("\"") + key + "\" is missing");
    if (!found->is_string())
        throw std::runtime_error(std::string("\"") + key + "\" must be a text, but is " + found->type_name());
    return found->get<std::string>();
}

/// A member that may be missing: true, false or a number.
bool Flag(const json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end())
        return false;
    // Any number but 0 counts as true. A text such as "true" is neither kind, and the JSON library
    // throws, which the caller reports like any other wrong member.
    return found->is_boolean() ? found->get<bool>() : found->get<double>() != 0;
}

// Takes the text by value because ResolvePluginLocation changes it in place. The description stays
// as it was.
std::string Resolved(const std::string& location, std::string text, bool prefixRelative) {
    ResolvePluginLocation(location, text, prefixRelative);
    return text;
}

void ReportPluginError(const std::exception& error) {
    UI::ShowNotification(Tr("Could not load plugin: ") + error.what(), NotificationType::Error);
}

} // namespace

void QtMainWindow::CreateToolbar(const std::string& URL, const json& toolbarJSON) {
    try {
        // A reload replaces the location's toolbar and background page.
        RemoveToolbar(URL);
        // Without a background page there is nothing to wait for, so the toolbar is built at once.
        // With one, building is left to the page's callback, so that buttons find their page
        // ready.
        if (!toolbarJSON.is_object() || !toolbarJSON.contains("BackgroundHtml"))
            return BuildPluginToolbar(URL, toolbarJSON);
        const std::string page = Resolved(URL, Text(toolbarJSON, "BackgroundHtml"), true);
        if (page.empty())
            return;
        // The callback may come after the window has gone, so it holds a weak pointer and its own
        // copies of the location and the description.
        QPointer<QtMainWindow> window = this;
        auto build = [window, URL, toolbarJSON] {
            if (window)
                window->BuildPluginToolbar(URL, toolbarJSON);
        };
        // Deleted later: the page may be inside its own callback, or a button's command, when it goes. The window
        // deletes what is left when it goes itself.
        PluginBackgroundPage* bridge = Web().MakePluginBackgroundPage(page, std::move(build));
        bridge->setParent(this);
        // This entry is the only lasting owner. Erasing it makes the buttons' weak pointers expire
        // at once, although the page object itself lives on until the event loop deletes it.
        plugins->backgroundPages[URL] =
            std::shared_ptr<PluginBackgroundPage>(bridge, [](PluginBackgroundPage* doomed) { doomed->deleteLater(); });
        CreateDebugToolbarPluginMenu();
    } catch (const std::exception& error) {
        ReportPluginError(error);
    }
}

void QtMainWindow::BuildPluginToolbar(const std::string& location, const json& description) {
    // Creates a null entry when the toolbar has no background page. The reference stays good while
    // other locations are added, as std::map does not move its elements.
    std::shared_ptr<PluginBackgroundPage>& background = plugins->backgroundPages[location];
    // The page finishes loading again when it reloads itself.
    if (const auto existing = plugins->toolbars.find(location); existing != plugins->toolbars.end()) {
        if (existing->second) {
            removeToolBar(existing->second);
            existing->second->deleteLater();
        }
        plugins->toolbars.erase(existing);
    }
    try {
        // By now the former toolbar is gone. A description without a name adds no new one, but a
        // background page stays and keeps running.
        if (!description.is_object() || !description.contains("name"))
            return;
        const std::string name = Text(description, "name");
        if (name.empty())
            return;
        QToolBar* toolbar = addToolBar(QString::fromStdString(name));
        // Recorded before the buttons are added, so that RemoveToolbar finds the toolbar even if a
        // button's description stops the build halfway.
        plugins->toolbars[location] = toolbar;
        toolbar->setWindowTitle(QString::fromStdString(name));
        // FindPluginButton compares this object name with the toolbar name it is given, so the two
        // must stay the same text.
        toolbar->setObjectName(QString::fromStdString(name));
        toolbar->setMovable(true);
        const auto buttons = description.find("buttons");
        if (buttons == description.end() || !buttons->is_array())
            return;
        // Each button works on a copy, so that a reload of the page during the build cannot change it.
        for (const json& button : json(*buttons)) {
            // An entry that is not an object goes to the command branch, where its missing
            // "command" is reported and ends the build.
            if (button.is_object() && button.contains("webMenu"))
                AddPluginWebMenu(*toolbar, location, button);
            else
                AddPluginCommandButton(*toolbar, location, name, button, background);
        }
    } catch (const std::exception& error) {
        ReportPluginError(error);
        // The toolbar keeps the buttons made so far. Those that use the background context do
        // nothing from here on, since their page has gone; those that run core commands still
        // work.
        plugins->backgroundPages.erase(location);
    }
}

void QtMainWindow::AddPluginCommandButton(QToolBar& toolbar, const std::string& location,
                                          const std::string& toolbarName, const json& button,
                                          const std::shared_ptr<PluginBackgroundPage>& background) {
    // "command" is the one member that a command button must have. These texts and flags are read
    // before the action is made, so a mistake in them leaves no half-made button.
    PluginButtonCommand record{Text(button, "command"), Flag(button, "useBackgroundContext"), background};
    const bool separator = Flag(button, "addSeparator");
    // FindPluginButton finds a button by this text. Without a "name" it is the two names run
    // together: toolbar "Tools" and command "start" give "Toolsstart".
    const std::string text = button.contains("name") ? Text(button, "name") : toolbarName + record.command;
    const std::string iconText = button.contains("iconText") ? Text(button, "iconText") : "B";

    auto* action = new QActionIconURL(QString::fromStdString(text), &toolbar);
    // Shrinks the font as the logical resolution grows: 18 at 96 dpi, 18 / 1.25 = 14.4 and so 14
    // at 120 dpi, 12 at 144 dpi. The double constant keeps the division from being a whole-number
    // one.
    const int fontSize = static_cast<int>(kIconFontSize / (logicalDpiX() / kStandardDpi));
    action->SetIconFromText(QString::fromStdString(iconText), {kIconSize, fontSize, Qt::transparent});
    // The member is looked up only after contains(), because operator[] on a constant JSON object
    // requires the key to exist. A value that is not a text throws.
    if (button.contains("iconURL"))
        action->pixmapURL.SetURL(QString::fromStdString(Resolved(location, button["iconURL"], true)));
    if (button.contains("ToolTip"))
        action->setToolTip(QString::fromStdString(Text(button, "ToolTip")));
    // Functions of the background page become shortcuts under a name such as "Tools : start". The
    // name is noted by location so that RemoveToolbar can unregister it; a shortcut left behind
    // would outlive its toolbar.
    if (record.useBackgroundContext) {
        const std::string name = toolbarName + " : " + record.command;
        ShortcutSettings::RegisterShortcut({name, [record] { RunPluginCommand(record); }});
        plugins->commands[location].push_back(name);
    }
    connect(action, &QAction::triggered, action, [record] { RunPluginCommand(record); });
    toolbar.addAction(action);
    if (separator)
        toolbar.addSeparator();
}

void QtMainWindow::AddPluginWebMenu(QToolBar& toolbar, const std::string& location, const json& button) {
    const std::string menuPage = Resolved(location, Text(button, "webMenu"), false);
    PluginPage* menu = Web().MakePluginWebMenu(menuPage, &toolbar);
    auto* popup = new VelmoPopupToolbar(this, {}, menu);
    // The popup is created on the window, not on the toolbar, so it has to be told when the
    // toolbar goes.
    connect(&toolbar, &QObject::destroyed, popup, &QObject::deleteLater);
    // The size is optional, and width or height may be given alone. Fractions are cut off, so
    // 320.7 becomes 320. A member that is not a number throws and stops the build.
    if (const auto size = button.find("menuSize"); size != button.end() && size->is_object()) {
        if (size->contains("width"))
            popup->setFixedWidth(static_cast<int>((*size)["width"].get<double>()));
        if (size->contains("height"))
            popup->setFixedHeight(static_cast<int>((*size)["height"].get<double>()));
    }

    // Here the icon is a live web page. The page and a see-through button share one grid cell; the
    // button is made later, lies on top and takes the clicks that open the popup.
    if (button.contains("iconWebURL")) {
        const std::string iconPage = Resolved(location, Text(button, "iconWebURL"), false);
        auto* container = new QWidget(&toolbar);
        auto* grid = new QGridLayout(container);
        grid->setContentsMargins(0, 0, 0, 0);
        auto* holder = new QWidget(container);
        holder->setMinimumSize(kIconPageSize, kIconPageSize);
        holder->setMaximumSize(kIconPageMaximum, kIconPageMaximum);
        Web().MakePluginMenuIcon(iconPage, holder, *menu);
        auto* overlay = new QToolButton(container);
        overlay->setStyleSheet("background-color: rgba(0, 0, 0, 0);");
        overlay->setFixedSize(kIconPageSize, kIconPageSize);
        AttachPopupToButton(overlay, popup);
        grid->addWidget(holder, 0, 0, Qt::AlignTop);
        grid->addWidget(overlay, 0, 0, Qt::AlignTop);
        toolbar.addWidget(container);
        return;
    }
    // Without "iconWebURL" the member "iconURL" is required, and its absence is reported as an
    // error.
    const std::string iconURL = Resolved(location, Text(button, "iconURL"), false);
    auto* toolButton = new QToolButton(&toolbar);
    AttachPopupToButton(toolButton, popup);
    toolbar.addWidget(toolButton);
    // The picture may arrive after the toolbar has been removed, so the button is held weakly and
    // tested again just before use.
    QPointer<QToolButton> target = toolButton;
    web::utils::request(web::utils::kGet, iconURL, "", [target](const std::string& body) {
        const QImage image = QImage::fromData(QByteArray::fromStdString(body));
        // A failed download or data that is no picture leaves the button without an icon.
        if (image.isNull())
            return;
        // A QImage may be decoded on any thread, but QPixmap and widgets belong to the GUI thread,
        // so the last step is posted there.
        PostToGuiThread([target, image] {
            if (target)
                target->setIcon(QIcon(QPixmap::fromImage(image)));
        });
    });
}

void QtMainWindow::CreateDebugToolbarPluginMenu() {
    if (plugins->debugToolbarMenu)
        return;
    plugins->debugToolbarMenu = new QMenu(QTr("&Debug Toolbar Plugin"), this);
    plugins->debugToolbarMenu->setObjectName("DebugToolbarPluginMenu");
    menuBar()->addMenu(plugins->debugToolbarMenu);
    // The entries are made afresh at each opening, so toolbars that come and go need not update
    // the menu.
    connect(plugins->debugToolbarMenu, &QMenu::aboutToShow, this, [this] {
        QMenu* menu = plugins->debugToolbarMenu;
        menu->clear();
        for (const auto& [location, page] : plugins->backgroundPages) {
            // The entry copies the location and looks the page up when chosen, as the page may
            // have been replaced or removed since the menu opened. A null page is passed over.
            menu->addAction(I18N::tr("VelmoUI", location).ToQString(), this, [this, location = location] {
                const auto found = plugins->backgroundPages.find(location);
                if (found != plugins->backgroundPages.end() && found->second)
                    found->second->ShowDevTools(this);
            });
        }
    });
}

void QtMainWindow::CreatePanel(const json& manifest, bool raisePanel) {
    try {
        if (!manifest.is_object())
            return;
        // "PluginRootPath" wins when both members are present. Its value is the key under which
        // RemovePanel later finds the panels.
        const char* rootMember = manifest.contains("PluginRootPath") ? "PluginRootPath" : "PluginURL";
        if (!manifest.contains(rootMember))
            return;
        const std::string root = Text(manifest, rootMember);
        const std::string page = Text(manifest, "Panel");
        const QString name = QString::fromStdString(Text(manifest, "PluginName"));
        const std::string icon = manifest.contains("PanelIcon") ? Text(manifest, "PanelIcon") : "";
        if (root.empty())
            return;
        // A page already listed under this root is reloaded in its present dock instead of getting
        // a second one.
        const std::vector<std::string>& pages = plugins->panelURLs[root];
        if (std::find(pages.begin(), pages.end(), page) != pages.end()) {
            if (const auto& panel = plugins->panels[page]; panel.widget)
                panel.widget->Reload();
            return;
        }

        // Held by a unique_ptr until the panel is recorded, so that an exception on the way
        // deletes the dock along with the scroll area in it.
        auto dock = std::make_unique<QDockWidget>(name, this);
        // Qt tells docks apart by object name when it saves and restores a window's layout, so the
        // name is the page and not the title.
        dock->setObjectName(QString::fromStdString(page));
        auto* scroll = new QScrollArea(dock.get());
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setFrameShape(QFrame::NoFrame);
        PluginPage* widget = Web().MakePluginPanel(manifest, scroll, dock.get(), raisePanel);
        scroll->setWidget(widget);
        scroll->setWidgetResizable(true);
        dock->setWidget(scroll);

        // Keyed by the dock's title. Without a "PanelIcon" the entry is marked as having no image
        // and carries the name instead of an address.
        UIStyle::DockTabIconTable()[name] =
            icon.empty() ? UIStyle::DockTabIcon{QtPixmapURL::Kind::NoImage, name}
                         : UIStyle::DockTabIcon{QtPixmapURL::Kind::Web, QString::fromStdString(icon)};
        AddDock(Qt::RightDockWidgetArea, dock.get(), true);
        // Recorded only once everything above has succeeded, so a failed attempt does not count as
        // an existing panel. After release() the window, as the parent, owns the dock.
        plugins->panels[page] = {widget, dock.release()};
        plugins->panelURLs[root].push_back(page);
    } catch (const std::exception& error) {
        ReportPluginError(error);
    }
}

void QtMainWindow::CreatePluginDialog(const json& manifest) {
    try {
        if (!manifest.is_object() || !manifest.contains("DialogBoxType"))
            return;
        QDialog* dialog = Web().MakePluginDialog(this, manifest);
        // show() returns at once, while exec() holds this call until the dialog closes. Any value
        // other than "Modeless", even one that is not a text, leads to exec().
        if (manifest["DialogBoxType"] == "Modeless")
            dialog->show();
        else
            dialog->exec();
    } catch (const std::exception& error) {
        ReportPluginError(error);
    }
}

// The argument is compared with the plug-in's root, not with the address of a panel page, and
// takes all panels of that root.
void QtMainWindow::RemovePanel(const std::string& panelURL) {
    for (auto panel = plugins->panels.begin(); panel != plugins->panels.end();) {
        if (panel->second.widget && panel->second.widget->GetPluginRoot() == panelURL) {
            if (QDockWidget* dock = panel->second.dock) {
                removeDockWidget(dock);
                dock->deleteLater();
            }
            // erase() returns the next element, so the loop advances only in the other branch.
            panel = plugins->panels.erase(panel);
        } else {
            ++panel;
        }
    }
    // With the list gone, CreatePanel builds the root's pages anew instead of looking for a panel
    // to reload.
    plugins->panelURLs.erase(panelURL);
}

void QtMainWindow::RemoveToolbar(const std::string& URL) {
    // By location, or by root for all its versions, as uninstalling names it.
    const auto matches = [&URL](const std::string& location) {
        // The added slash keeps neighbours apart: "plugins/tool" matches itself and
        // "plugins/tool/2", but not "plugins/toolbox".
        return location == URL || location.starts_with(URL + "/");
    };
    // The predicate does the removal as well as the choosing: it takes the toolbar out of the
    // window before its entry is erased. The pointer is null if the toolbar was already deleted.
    std::erase_if(plugins->toolbars, [this, &matches](const auto& entry) {
        if (!matches(entry.first))
            return false;
        if (entry.second) {
            removeToolBar(entry.second);
            entry.second->deleteLater();
        }
        return true;
    });
    std::erase_if(plugins->backgroundPages, [&matches](const auto& entry) { return matches(entry.first); });
    std::erase_if(plugins->commands, [&matches](const auto& entry) {
        if (!matches(entry.first))
            return false;
        // These are the names that AddPluginCommandButton collected.
        for (const std::string& name : entry.second)
            ShortcutSettings::UnregisterShortcut(name);
        return true;
    });
    // The developer menu lists the background pages, and goes with the last of them.
    if (plugins->backgroundPages.empty() && plugins->debugToolbarMenu) {
        menuBar()->removeAction(plugins->debugToolbarMenu->menuAction());
        plugins->debugToolbarMenu->deleteLater();
    }
}

void QtMainWindow::SetToolbarIcon(const std::string& URL, const std::string& toolBarName, const std::string& buttonName,
                                  const std::string& buttonPath) {
    // The button is sought by names alone; URL serves only to resolve the picture's path. If
    // nothing matches, the call has no effect.
    if (QActionIconURL* action = FindPluginButton(toolBarName, buttonName))
        action->pixmapURL.SetURL(QString::fromStdString(Resolved(URL, buttonPath, true)));
}

void QtMainWindow::SetToolbarToolTip(const std::string& toolBarName, const std::string& buttonName,
                                     const std::string& buttonToolTip) {
    if (QActionIconURL* action = FindPluginButton(toolBarName, buttonName))
        action->setToolTip(QString::fromStdString(buttonToolTip));
}

// Searches in order of location and returns the first match. A toolbar of the right name without
// such a button does not end the search. Web menu buttons are never found, because they are added
// as widgets and have no QActionIconURL.
QActionIconURL* QtMainWindow::FindPluginButton(const std::string& toolBarName, const std::string& buttonName) const {
    for (const auto& [location, toolbar] : plugins->toolbars) {
        if (!toolbar || toolbar->objectName() != QString::fromStdString(toolBarName))
            continue;
        for (QAction* action : toolbar->actions()) {
            auto* button = qobject_cast<QActionIconURL*>(action);
            if (button && !action->isSeparator() && action->text() == QString::fromStdString(buttonName))
                return button;
        }
    }
    return nullptr;
}

// Takes the root and not a single location, so that the toolbars of all versions below it go too.
void QtMainWindow::ForgetPlugin(const std::string& root) {
    RemovePanel(root);
    RemoveToolbar(root);
}
