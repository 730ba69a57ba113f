/*
 * Builds the Edit menu from tables of rows and hangs it on the window's menu bar. The constructor
 * turns the editing rows into actions, puts two axis actions from the window between them and the
 * option rows, and keeps the undo and redo actions for the window. Rows carry command identifiers
 * rather than handlers, so what a command does is decided elsewhere.
 */
#include "ui/mainwindow/EditMenu.h"

#include "core/app/Settings.h"
#include "core/commands/CommandNames.h"
#include "core/selection/Selection.h"
#include "core/tools/ContextMenuAction.h"
#include "lingvel/I18N.h"
#include "ui/mainwindow/ActionRow.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/IVelmoWidget.h"
#include "ui/mainwindow/QVelmoAction.h"

#include <QMenuBar>

#include <stdexcept>

using namespace Velmo;

namespace {

// The constructor picks Undo and Redo by position, so they must stay the first two rows. Rows that
// end in Selection::HasSelections pass the function itself, not its present answer.
ActionRows EditingRows() {
    return {
        {TrNoop("Undo"), TrNoop("Undo the last action"), kEditUndo, ":/Images/Toolbars/button_undo@2x.png"},
        {TrNoop("Redo"), TrNoop("Redo the previously undone action"), kEditRedo,
         ":/Images/Toolbars/button_redo@2x.png"},
        {},
        {TrNoop("Cut"),
         TrNoop("Cut the selection"),
         kEditCut,
         ":/Images/ContextMenu/button_context_cut_clipboard@2x.png",
         {},
         Selection::HasSelections},
        {TrNoop("Copy"),
         TrNoop("Copy the selection"),
         kEditCopy,
         ":/Images/ContextMenu/button_context_copy@2x.png",
         {},
         Selection::HasSelections},
        {TrNoop("Paste"), TrNoop("Paste from clipboard"), kEditPaste,
         ":/Images/ContextMenu/button_context_paste@2x.png"},
        {TrNoop("Paste In Place"), TrNoop("Paste in place from clipboard"), kEditPasteInPlace,
         ":/Images/ContextMenu/button_context_paste_in_place@2x.png"},
        {TrNoop("Delete"),
         TrNoop("Delete the selection"),
         kEditDelete,
         ":/Images/ContextMenu/button_context_delete@2x.png",
         {},
         Selection::HasSelections},
        {TrNoop("Select All"), TrNoop("Select all"), kEditSelectAll,
         ":/Images/ContextMenu/button_context_select_all@2x.png"},
        {},
    };
}

ActionRows OptionRows() {
    return {
        {TrNoop("Touch Mode"), TrNoop("Touch enabled?"), UICommand::kTouchMode, "", GetTouchEnabled},
        {TrNoop("Preferences..."), TrNoop("Display program Preferences"), UICommand::kPreferences},
    };
}

} // namespace

// A null widget passes through the cast as null, so the base is built without a parent and the
// check in the body then throws.
EditMenu::EditMenu(IVelmoWidget* widget) : QMenu(Tr("E&dit"), dynamic_cast<QWidget*>(widget)) {
    if (!widget)
        throw std::runtime_error("Can't add an edit menu to a null widget.");

    const std::vector<QVelmoAction*> editing = AddActions(this, EditingRows());
    undoAction = editing[0];
    redoAction = editing[1];
    // The window supplies these, so the menu shares its QAction objects.
    for (ContextMenuAction id : {ContextMenuAction::SetAxes, ContextMenuAction::ResetAxes})
        addAction(widget->GetContextAction(static_cast<int>(id)));
    AddActions(this, OptionRows());

    widget->GetMenuBar()->addMenu(this);
}
