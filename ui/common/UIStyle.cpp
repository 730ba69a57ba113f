/*
 * Keeps one table of docks, from which the translated titles and the built-in tab icons are both
 * derived. InitDockTitles fills the title map that the title functions read. GetDockTabIcon looks
 * a title up in the icon table, makes a pixmap for it on first use and serves later requests from
 * a cache. The icon table is keyed by translated title, so the language has to be settled before
 * it is first touched.
 */
#include "ui/common/UIStyle.h"

#include "ui/app/ApplicationStartup.h"

#include <QCoreApplication>
#include <QPointer>

namespace UIStyle {
namespace {

// The title is the untranslated source text and doubles as the key of the title map. A null
// tabImage leaves the dock out of the built-in icon table.
struct Dock {
    const char* title;
    const char* tabImage;
};

constexpr Dock kDocks[] = {
    {TrNoop("Properties"), "properties"},
    {TrNoop("Materials"), "materials"},
    {TrNoop("Chat"), nullptr},
    {TrNoop("Users"), nullptr},
    {TrNoop("Layers"), "layers"},
    {TrNoop("Levels"), "levels"},
    {TrNoop("Scenes"), "scenes"},
    {TrNoop("Visual Styles"), "visual_styles"},
    {TrNoop("Groups Tree"), "groups_tree"},
    {TrNoop("Kinetra"), "dynamic_content"},
    {TrNoop("Content Library"), "content_library"},
    {TrNoop("Model Tree"), nullptr},
    {TrNoop("Undo Manager"), "undo_manager"},
    {TrNoop("Script Editor"), "script_editor"},
    {TrNoop("Script Output"), "script_output"},
    {TrNoop("Tests"), nullptr},
    {TrNoop("Render"), "render"},
};

/// The translated titles by their source texts.
std::map<std::string, I18nString> titles;
TextIconSpec tabIconSettings{0, 0, Qt::transparent};
std::function<void()> onTabIconReady;

QtPixmapURL* CreateTabPixmap(const QString& title) {
    // An unknown title is inserted here with a default entry, Local and without a location.
    const DockTabIcon& source = DockTabIconTable()[title];
    auto* pixmap = new QtPixmapURL(source.kind, source.location, tabIconSettings, title);
    // A pixmap must not outlive the application.
    pixmap->setParent(QCoreApplication::instance());
    // The handler is looked up when the image arrives, not now, so one set after the pixmap was
    // made still runs.
    pixmap->ConnectPixmapReady([] {
        if (onTabIconReady)
            onTabIconReady();
    });
    return pixmap;
}

} // namespace

// Assigns in place, so references already handed out by the title functions stay valid if this
// runs again. Their keys must match the table's source texts exactly, or the lookup adds an empty
// title.
void InitDockTitles() {
    for (const Dock& dock : kDocks)
        titles[dock.title] = Tr(dock.title);
}

// clang-format off
const I18nString& PropertiesTitle() { return titles["Properties"]; }
const I18nString& MaterialsTitle() { return titles["Materials"]; }
const I18nString& ChatTitle() { return titles["Chat"]; }
const I18nString& UsersTitle() { return titles["Users"]; }
const I18nString& LayersTitle() { return titles["Layers"]; }
const I18nString& LevelsTitle() { return titles["Levels"]; }
const I18nString& ScenesTitle() { return titles["Scenes"]; }
const I18nString& VisualStylesTitle() { return titles["Visual Styles"]; }
const I18nString& GroupsTreeTitle() { return titles["Groups Tree"]; }
const I18nString& KinetraTitle() { return titles["Kinetra"]; }
const I18nString& ContentLibraryTitle() { return titles["Content Library"]; }
const I18nString& ModelTreeTitle() { return titles["Model Tree"]; }
const I18nString& UndoManagerTitle() { return titles["Undo Manager"]; }
const I18nString& ScriptEditorTitle() { return titles["Script Editor"]; }
const I18nString& ScriptOutputTitle() { return titles["Script Output"]; }
const I18nString& TestsTitle() { return titles["Tests"]; }
const I18nString& RenderTitle() { return titles["Render"]; }
// clang-format on

QMap<QString, DockTabIcon>& DockTabIconTable() {
    // Built once, on the first call; a later change of language does not translate the keys again.
    static QMap<QString, DockTabIcon> table = [] {
        QMap<QString, DockTabIcon> builtIn;
        for (const Dock& dock : kDocks)
            if (dock.tabImage)
                builtIn[QTr(dock.title)].location = QString(":/Images/Tabs/button_%1@2x.png").arg(dock.tabImage);
        return builtIn;
    }();
    return table;
}

void SetTabIconColors(const TextIconSpec& settings) {
    tabIconSettings = settings;
}

void SetDockTabIconReadyHandler(std::function<void()> handler) {
    onTabIconReady = std::move(handler);
}

// The cache holds weak pointers, so a pixmap that has been destroyed is made anew. One pixmap per
// title serves all angles.
QIcon GetDockTabIcon(const QString& title, float degrees) {
    static QMap<QString, QPointer<QtPixmapURL>> cache;
    QPointer<QtPixmapURL>& pixmap = cache[title];
    if (!pixmap)
        pixmap = CreateTabPixmap(title);
    return pixmap->GetPixmap(degrees);
}

int DefaultPanelWidth() {
    // The wide panel needs more than 5 * 506 = 2530 pixels: a screen 2560 wide gets 506, one 1920
    // wide gets 342.
    constexpr int kNarrow = 342;
    constexpr int kWide = 506;
    // The wide panel must take less than a fifth of the screen.
    return 5 * kWide < ApplicationStartup::ScreenAvailableWidth() ? kWide : kNarrow;
}

I18nString ShowInExplorerText() {
    return Tr("Show in Explorer");
}

} // namespace UIStyle
