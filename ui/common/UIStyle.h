#pragma once

#include "lingvel/I18N.h"
#include "ui/common/QtPixmapURL.h"

#include <QMap>

/// What the docked panels have in common: titles, tab icons and widths.
namespace UIStyle {

/// Translates the dock titles. Call it once the language is set, and before any title or tab icon is asked for.
void InitDockTitles();

const I18nString& PropertiesTitle();
const I18nString& MaterialsTitle();
const I18nString& ChatTitle();
const I18nString& UsersTitle();
const I18nString& LayersTitle();
const I18nString& LevelsTitle();
const I18nString& ScenesTitle();
const I18nString& VisualStylesTitle();
const I18nString& GroupsTreeTitle();
const I18nString& KinetraTitle();
const I18nString& ContentLibraryTitle();
const I18nString& ModelTreeTitle();
const I18nString& UndoManagerTitle();
const I18nString& ScriptEditorTitle();
const I18nString& ScriptOutputTitle();
const I18nString& TestsTitle();
const I18nString& RenderTitle();

/// Where a dock's tab icon comes from.
struct DockTabIcon {
    QtPixmapURL::Kind kind = QtPixmapURL::Kind::Local;
    QString location;
};

/// The tab icons by translated dock title. Plug-in panels add theirs.
QMap<QString, DockTabIcon>& DockTabIconTable();

/// Sets how the lettered icons of tabs without an image are drawn from now on.
void SetTabIconColors(const TextIconSpec& settings);

/// Sets what runs when a tab's image has been downloaded. The main window uses it to apply the icons again.
void SetDockTabIconReadyHandler(std::function<void()> handler);

/// The tab icon of a dock, rotated.
QIcon GetDockTabIcon(const QString& title, float degrees = 0);

/// The default width of the library panels, in pixels.
int DefaultPanelWidth();

I18nString ShowInExplorerText();

} // namespace UIStyle
