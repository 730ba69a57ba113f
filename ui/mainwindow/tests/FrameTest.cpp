/*
 * Checks the window around the view: menus, toolbars, docks, shortcuts, themes, notifications and
 * cursors, reached through the same actions, keys and events that a user produces. Widgets come
 * from Controls() or are found by their object names, and are looked up again after Restart. What
 * should outlast a run is tested by changing a setting or a mode, restarting and reading the
 * result. Dialog answers are queued before the command that needs them. The wait-cursor tests fill
 * the model past BusyScope::kManyElements and record the cursor from inside the change
 * notifications, since it may be gone once a command returns.
 */
#include "components/VelmoPopupToolbar.h"
#include "core/app/DebugMode.h"
#include "core/app/Settings.h"
#include "core/app/Statistics.h"
#include "core/cameras/View.h"
#include "core/clipboard/Clipboard.h"
#include "core/collaboration/Collaboration.h"
#include "core/commands/CommandNames.h"
#include "core/commands/ShortcutSettings.h"
#include "core/files/Files.h"
#include "core/graphics/Graphics.h"
#include "core/groupedit/GroupEdit.h"
#include "core/kinetra/Kinetra.h"
#include "core/notifications/UI.h"
#include "core/selection/Selection.h"
#include "core/styles/VisualStyles.h"
#include "core/system/FileSystem.h"
#include "core/tools/Tools.h"
#include "core/undo/UndoStep.h"
#include "gryph/Json.h"
#include "gryph/Measures.h"
#include "gryph/Objects.h"
#include "gryph/model/Model.h"
#include "lingvel/L10nDictionary.h"
#include "testing/Massing.h"
#include "testing/WindowFixture.h"
#include "ui/app/Language.h"
#include "ui/common/UIStyle.h"
#include "ui/mainwindow/CommandNames.h"
#include "ui/mainwindow/EditMenu.h"
#include "ui/mainwindow/FileMenu.h"
#include "ui/mainwindow/NavigationBars.h"
#include "ui/mainwindow/QToolButtonContextMenu.h"
#include "ui/mainwindow/QVelmoAction.h"
#include "ui/mainwindow/RecentFile.h"
#include "ui/mainwindow/WindowControls.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/panels/EditGeometry.h"
#include "ui/preferences/AutoSaveSettings.h"
#include "ui/view/QtGlintGLView.h"
#include "ui/view/ViewCursors.h"
#include "ui/view/tools/ToolOptionsDialog.h"

#include <QClipboard>
#include <QDockWidget>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryFile>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <iterator>
#include <thread>

using namespace Velmo;
using namespace testing;

namespace {

// Has no data of its own: the tests work on the window of WindowFixture, and the helpers that do
// not need it are static.
class Frame : public WindowFixture {
protected:
    WindowControls& Controls() { return window->GetControls(); }

    // Sends a real mouse click to the open menu. Calling trigger() would skip the menu's own mouse
    // handling, which is what decides whether it stays open.
    static void Click(QMenu* menu, QAction* action) {
        menu->popup({100, 100});
        menu->setActiveAction(action);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }

    // The total may already be above zero, so an increase has to be measured against a reading
    // taken beforehand.
    static std::uint64_t Count(int event) { return Statistics::GetUsage()[event].count; }

    /// The entries of the popup toolbars and the pie menu, which no menu holds.
    std::vector<QAction*> PopupAndPieEntries() {
        // An action can stand in several places and so appear here more than once. Both callers
        // keep a set of what they have tried.
        std::vector<QAction*> entries;
        // Buttons without a default action are passed over, so the popups add no null pointers to
        // the list.
        for (const QWidget* popup :
             {Controls().drawPopup, Controls().advancedPopup, Controls().solidsPopup, Controls().groupPopup})
            for (const QToolButton* button : popup->findChildren<QToolButton*>())
                if (button->defaultAction())
                    entries.push_back(button->defaultAction());
        for (const auto& [id, action] : Controls().contextActions)
            entries.push_back(action);
        return entries;
    }

    /// A model of so many elements that work on all of them shows the wait cursor, drawn.
    static void AddBoxesEnoughToWait() {
        // The boxes are 1 wide and stand 2 apart in rows of 150, so none touch: number 151, for
        // instance, has its corner at (2, 2).
        constexpr int kSide = 150;
        // One step for all the boxes, so that a single undo removes them and a single redo brings
        // them back.
        ASSERT_TRUE(UndoManagement::InUndoStep("Boxes", [] {
            for (std::size_t i = 0; i < BusyScope::kManyElements; ++i) {
                const Gryph::Point3d corner{2.0 * double(i % kSide), 2.0 * double(i / kSide), 0};
                AddBox(corner, corner + Gryph::Vector3d{1, 1, 1});
            }
        }));
        // What counts is how many elements have been drawn, and drawing follows the model later,
        // so the helper waits for the view to catch up.
        ASSERT_TRUE(WaitFor([] { return Graphics::GetDrawnElementCount() >= BusyScope::kManyElements; }));
    }

    // Empty when nothing overrides the cursor, which the tests tell apart from an arrow set as an
    // override.
    static std::optional<Qt::CursorShape> OverrideShape() {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor ? std::optional(cursor->shape()) : std::nullopt;
    }
};

TEST_F(Frame, EveryActionAndDefaultKeyNamesACommandAndEveryIconExists) {
    // The search also finds actions that Qt or other widgets made. Those that carry a command are
    // QVelmoActions with an object name, and that name is the command.
    for (QAction* action : window->findChildren<QAction*>()) {
        const std::string command = action->objectName().toStdString();
        if (!dynamic_cast<QVelmoAction*>(action) || command.empty())
            continue;
        EXPECT_TRUE(ShortcutSettings::CommandForShortcutExists(command)) << command;
        // An action may go without an icon, but an icon that was set has to yield a picture.
        EXPECT_TRUE(action->icon().isNull() || !action->icon().pixmap(16).isNull()) << command;
    }
    // Toolbar buttons, unlike menu entries, must have a picture whatever they are.
    for (const auto& [id, toolbar] : Controls().toolbars) {
        for (const QToolButton* button : toolbar->findChildren<QToolButton*>())
            EXPECT_FALSE(button->icon().pixmap(16).isNull()) << button->text().toStdString();
    }
    const json defaults =
        json::parse(*FileSystem::ReadFile(FileSystem::GetFullPathFromPathInAssetsFolder("default.vsf")));
    // Checked in both directions: the command exists, and each of its keys leads back to it. Two
    // commands with the same default key would fail here, as a key can lead to one of them only.
    for (const auto& [command, keys] : defaults["shortcuts"].items()) {
        EXPECT_TRUE(ShortcutSettings::CommandForShortcutExists(command)) << command;
        for (const json& sequence : keys)
            EXPECT_EQ(ShortcutSettings::ShortcutKeyAssignment(ShortcutSettings::ParseKeySequence(sequence).value()),
                      command);
    }
}

TEST_F(Frame, EveryModellingEntryOfTheMenusToolbarsAndPieMenuHasABody) {
    // Material placement comes with the material tools; the options are not modelling.
    const std::set<std::string> elsewhere = {kToolsEditTextures, UICommand::kTouchMode, UICommand::kPreferences};
    // These ask for their figures first.
    const std::set<std::string> asking = {kToolsArray, kToolsOffsetBody, kToolsShellBodyOrFaces,
                                          kToolsBlendFaceOrEdges};
    std::vector<const QAction*> entries;
    // Goes down into submenus and keeps just the entries at the ends. It is a std::function
    // because it has to call itself by name.
    const std::function<void(const QMenu*)> collect = [&](const QMenu* menu) {
        for (const QAction* action : menu->actions())
            action->menu() ? collect(action->menu()) : entries.push_back(action);
    };
    // The ampersand is removed before comparing, since it marks the access key and may stand
    // anywhere in the title.
    for (const QAction* entry : window->menuBar()->actions())
        if (entry->menu() == Controls().editMenu || entry->text().remove('&') == "Create")
            collect(entry->menu());
    collect(Controls().selectMenu);
    collect(Controls().measureMenu);
    for (const ToolbarId id : {ToolbarId::Sketch, ToolbarId::Geometry, ToolbarId::Solids})
        for (const QAction* action : Controls().toolbars.at(id)->actions())
            action->menu() ? collect(action->menu()) : entries.push_back(action);
    std::ranges::copy(PopupAndPieEntries(), std::back_inserter(entries));

    // Holds command names, so a command that sits in several menus and toolbars runs once.
    std::set<std::string> tried;
    for (const QAction* entry : entries) {
        const std::string command = entry->objectName().toStdString();
        if (!dynamic_cast<const QVelmoAction*>(entry) || elsewhere.contains(command) || !tried.insert(command).second)
            continue;
        Gryph::ObjectIDs bodies;
        EXPECT_TRUE(Gryph::APIGetAllObjectsByTypeReadOnly(Model::GetHistoryID(), Gryph::nObjectType::Body, bodies));
        // An earlier command may have deleted everything, and without a body many modelling
        // commands would have nothing to work on.
        if (bodies.empty())
            AddBox();
        Run(kEditSelectAll);
        // The answer is queued just for commands known to ask, and rejecting the dialog ends the
        // command without a figure.
        if (asking.contains(command))
            ExpectDialog([](QDialog& dialog) { dialog.reject(); });
        EXPECT_TRUE(ShortcutSettings::CommandForShortcutExists(command)) << command << " has no action";
        Run(command);
        // A command may leave its tool active, which would then take part in the next command.
        Tools::ClearTools();
    }
    // Guards against an empty success: if the collecting broke, the loop would check little and
    // still pass.
    EXPECT_GT(tried.size(), 70);
}

TEST_F(Frame, EveryEntryOfTheMenusToolbarsAndPieMenuRuns) {
    std::vector<QAction*> entries;
    const std::function<void(const QMenu*)> collect = [&](const QMenu* menu) {
        for (QAction* action : menu->actions())
            action->menu() ? collect(action->menu()) : entries.push_back(action);
    };
    for (const QAction* entry : window->menuBar()->actions())
        if (entry->menu())
            collect(entry->menu());
    for (const auto& [id, toolbar] : Controls().toolbars)
        for (QAction* action : toolbar->actions())
            action->menu() ? collect(action->menu()) : entries.push_back(action);
    std::ranges::copy(PopupAndPieEntries(), std::back_inserter(entries));

    // Exit has to be found so that it can be left out, because it would close the window under
    // test.
    const auto exit =
        std::ranges::find(entries, "Exit", [](const QAction* entry) { return entry->text().remove('&'); });
    ASSERT_NE(exit, entries.end());

    // Any entry may open a dialog here, and no list says which, so they are cancelled as they
    // come.
    cancelUnexpectedDialogs = true;
    // Balloons would wait their turn on the screen; the entries' notifications are not what is tested here.
    UI::SetNativeShowNotification(
        [](const std::string&, NotificationType, int, UI::LinkCallback) { return NotificationHandle{}; });
    // Holds the actions themselves and not command names, since entries without a command are
    // tried here too.
    std::set<QAction*> tried;
    for (QAction* entry : entries) {
        const std::string command = entry->objectName().toStdString();
        // Whether an entry is enabled is asked just before its turn, because the entries run
        // before it can change that.
        if (entry->isSeparator() || !entry->isEnabled() || entry == *exit || !tried.insert(entry).second)
            continue;
        Gryph::ObjectIDs bodies;
        EXPECT_TRUE(Gryph::APIGetAllObjectsByTypeReadOnly(Model::GetHistoryID(), Gryph::nObjectType::Body, bodies));
        if (bodies.empty())
            AddBox();
        Run(kEditSelectAll);
        if (dynamic_cast<const QVelmoAction*>(entry))
            EXPECT_TRUE(ShortcutSettings::CommandForShortcutExists(command)) << command << " has no action";
        entry->trigger();
        // Lets anything the entry has queued happen now, so that it is not taken for the doing of
        // a later entry.
        QCoreApplication::processEvents();
        // Closing one popup can uncover another, so this goes on until none is left.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        Tools::ClearTools();
    }
    EXPECT_GT(tried.size(), 150u);
}

TEST_F(Frame, TogglesLeaveTheirMenuOpenAndOtherEntriesCloseIt) {
    QMenu* menu = Controls().windowMenu;
    // The Sketch toolbar starts hidden. Ticking it shows the toolbar and leaves the menu open for
    // further ticks.
    Click(menu, Controls().Action(UICommand::kWindowSketchToolbar));
    EXPECT_TRUE(Controls().toolbars.at(ToolbarId::Sketch)->isVisible());
    EXPECT_TRUE(menu->isVisible());

    // The first entry is not a toggle: it takes the toolbar away again and closes the menu.
    Click(menu, menu->actions().front());
    EXPECT_FALSE(Controls().toolbars.at(ToolbarId::Sketch)->isVisible());
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(Frame, EachToolbarsCreatePrimitivesButtonOpensASolidsPopupOfItsOwn) {
    // Returns the first solids popup found visible after the click. A popup still open from an
    // earlier call could be returned by mistake, so each one is hidden before the next is opened.
    // The result is null if the toolbar has no such button.
    const auto openSolids = [&](ToolbarId id) -> VelmoPopupToolbar* {
        QToolBar* toolbar = Controls().toolbars.at(id);
        toolbar->show();
        for (QToolButton* button : toolbar->findChildren<QToolButton*>())
            if (button->toolTip() == "Create Primitives") {
                button->click();
                for (auto* popup : window->findChildren<VelmoPopupToolbar*>())
                    if (popup->isVisible())
                        return popup;
            }
        return nullptr;
    };
    const auto entries = [](const QWidget* popup) {
        std::vector<std::string> names;
        for (const QToolButton* button : popup->findChildren<QToolButton*>())
            if (button->defaultAction())
                names.push_back(button->defaultAction()->iconText().toStdString());
        return names;
    };

    VelmoPopupToolbar* geometry = openSolids(ToolbarId::Geometry);
    ASSERT_NE(geometry, nullptr);
    geometry->hide();
    VelmoPopupToolbar* standard = openSolids(ToolbarId::Standard);
    ASSERT_NE(standard, nullptr);
    EXPECT_NE(geometry, standard);
    // The Standard toolbar uses the popup kept in the controls, while the Geometry toolbar makes
    // its own with the same entries.
    EXPECT_EQ(standard, Controls().solidsPopup);
    EXPECT_THAT(entries(geometry), ElementsAre("Cube", "Dome", "Pyramid", "Cylinder", "Roof"));
    EXPECT_EQ(entries(geometry), entries(standard));
    standard->hide();

    // Only the kept popup follows the large buttons.
    const int normal = geometry->findChild<QToolButton*>()->iconSize().width();
    window->SetLargeButtons(true);
    EXPECT_EQ(standard->findChild<QToolButton*>()->iconSize().width(), ToolbarIconSize());
    EXPECT_EQ(geometry->findChild<QToolButton*>()->iconSize().width(), normal);
    window->SetLargeButtons(false);
}

TEST_F(Frame, FieldsAndRowsStayReadableWhenTheThemeChanges) {
    constexpr int kLeastContrast = 100; // in lightness, out of 255
    // Dark comes twice so that the change from light to dark is covered too: a colour left over
    // from the previous theme shows up only in certain orders.
    for (const char* theme :
         {UICommand::kThemeDark, UICommand::kThemeBlue, UICommand::kThemeLight, UICommand::kThemeDark}) {
        Run(theme);
        QCoreApplication::processEvents();
        for (const QLineEdit* field : window->findChildren<QLineEdit*>()) {
            // A read-only field that shows what lies behind it has no colours of its own.
            const QPalette& palette = field->palette();
            if (!field->isEnabled() || palette.color(QPalette::Base).alpha() == 0)
                continue;
            // Compares how light the text is with how light its background is. Text at 230 on a
            // base of 40 differs by 190 and passes; 120 on 60 would fail.
            EXPECT_GT(std::abs(palette.color(QPalette::Text).lightness() - palette.color(QPalette::Base).lightness()),
                      kLeastContrast)
                << theme << ": " << field->parent()->objectName().toStdString();
        }
        for (QTreeWidget* tree : window->findChildren<QTreeWidget*>()) {
            // Visits nested items too. Where a widget fills the row, the row must be at least as
            // tall as the widget asks, or its content is cut off.
            for (QTreeWidgetItemIterator item(tree); *item; ++item) {
                if (const QWidget* row = tree->itemWidget(*item, 0))
                    EXPECT_GE(tree->visualItemRect(*item).height(), row->sizeHint().height())
                        << theme << ": " << row->objectName().toStdString();
            }
        }
    }
}

TEST_F(Frame, TheUsersKeysGainNewDefaultsOnceAVersion) {
    // Writes the stored shortcuts directly, as if an earlier run had left them.
    const auto store = [](const char* text) { QSettings().setValue(kShortcutsKey, text); };
    // Sets one key and leaves out Redo. On the first load Redo gets its default, Ctrl+Y, beside
    // the user's F9 for Undo.
    const char* custom = R"({"version": 1, "shortcuts": {"Edit: Undo": ["F9"]}})";
    store(custom);
    window->LoadShortcuts(false);
    EXPECT_EQ(Controls().editMenu->undoAction->text(), "Undo\tF9");
    EXPECT_EQ(Controls().editMenu->redoAction->text(), "Redo\tCtrl+Y");

    // The very same text is stored again, but now Redo stays without a key. The record that the
    // defaults were already offered must therefore lie outside this text; otherwise a key that the
    // user removed would return at every start.
    store(custom);
    window->LoadShortcuts(false);
    EXPECT_EQ(Controls().editMenu->redoAction->text(), "Redo\t");

    // Text that is not JSON counts as no settings at all, and Undo has its default key again.
    store("damaged");
    window->LoadShortcuts(false);
    EXPECT_EQ(Controls().editMenu->undoAction->text(), "Undo\tCtrl+Z");
}

TEST_F(Frame, HidingTheMenuBarNamesTheKeyThatBringsItBack) {
    ExpectQuestion("the Ctrl+M key", "Yes");
    Run(UICommand::kWindowMainMenu);
    EXPECT_FALSE(window->menuBar()->isVisible());
    // Bringing the bar back asks nothing, so no question is queued for it.
    Run(UICommand::kWindowMainMenu);
    EXPECT_TRUE(window->menuBar()->isVisible());
}

TEST_F(Frame, AValuePromptRefusesATextThatIsNoLengthAndAsksAgainWithIt) {
    AddBox();
    Run(kEditSelectAll);
    // Builds the answer to one prompt. The text is captured by value because the answer runs
    // later, when the dialog opens; the target of the pointer has to live until then. An empty
    // text stands for Cancel.
    const auto answer = [](const QString& text, QString* shown = nullptr) {
        return [text, shown](QDialog& dialog) {
            auto& input = dynamic_cast<QInputDialog&>(dialog);
            // Read before the text is replaced, so it holds what the prompt offered when it
            // opened.
            if (shown)
                *shown = input.textValue();
            input.setTextValue(text);
            text.isEmpty() ? input.reject() : input.accept();
        };
    };
    QString shownAgain;
    // The first answer is refused, so the same command opens a second prompt. That one has to show
    // the refused text unchanged, while the balloon has to show it escaped and not as bold type.
    ExpectDialog(answer("ten <b>feet</b>"));
    ExpectDialog(answer("", &shownAgain));
    Run(kToolsOffsetBody);
    EXPECT_EQ(shownAgain, "ten <b>feet</b>");
    EXPECT_THAT(BalloonTexts(), HasSubstr("\"ten &lt;b&gt;feet&lt;/b&gt;\" is no length"));

    Gryph::Measurement before;
    ASSERT_TRUE(Gryph::APIMeasureReadOnly(Model::GetHistoryID(), Gryph::INVALID_ID, before));
    // After "ten" is refused, the second prompt takes "-1" and the command goes on with it. A
    // negative length is valid here and moves the faces inwards, so the volume has to shrink.
    ExpectDialog(answer("ten"));
    ExpectDialog(answer("-1"));
    Run(kToolsOffsetBody);
    Gryph::Measurement after;
    ASSERT_TRUE(Gryph::APIMeasureReadOnly(Model::GetHistoryID(), Gryph::INVALID_ID, after));
    EXPECT_LT(after.volume, before.volume);
}

TEST_F(Frame, CommandKeysWorkFromAPanelButPlainKeysDoNot) {
    // The window is the parent, so it deletes the list in the end. A list takes the focus and
    // stands for any panel.
    auto* panel = new QListWidget(window.get());
    panel->show();
    panel->setFocus();
    AddBox();
    Run(kEditSelectAll);
    // Delete must stay with the panel although the box is selected. If it reached the model,
    // Ctrl+Z would merely bring the box back, and Undo would still have the adding of the box to
    // undo. Undo being disabled shows that there was just the one step.
    QTest::keyClick(panel, Qt::Key_Delete);
    QTest::keyClick(panel, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Controls().editMenu->undoAction->isEnabled());
    EXPECT_TRUE(Controls().editMenu->redoAction->isEnabled());
}

TEST_F(Frame, ACommandFromAMenuOrAPanelOnAModelOfManyElementsShowsTheWaitCursor) {
    AddBoxesEnoughToWait();
    // Whether the wait cursor shows while the model changes.
    std::vector<bool> waiting;
    // Called while the model is changing, the one moment at which the cursor of a blocking command
    // can be seen. It stays registered to the end of the test, so the list has to be emptied
    // before each part that is checked.
    const Gryph::ModelObserver observer([&](const std::vector<Gryph::ModelChangeData>&) {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waiting.push_back(cursor && cursor->shape() == Qt::WaitCursor);
    });
    Controls().editMenu->undoAction->trigger();
    // Each(true) also holds for an empty list, hence the demand that there was a change at all.
    // The exchange empties the list for the next part.
    EXPECT_THAT(std::exchange(waiting, {}), AllOf(Not(IsEmpty()), Each(true))) << "the undo from the Edit menu";
    auto* panel = new QListWidget(window.get());
    panel->show();
    panel->setFocus();
    QTest::keyClick(panel, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_THAT(std::exchange(waiting, {}), AllOf(Not(IsEmpty()), Each(true))) << "the redo by its key in a panel";
    EXPECT_EQ(OverrideShape(), Qt::WaitCursor) << "until the view has drawn the redo";
    // Draws the view at once, and with that the wait ends.
    window->GetView()->grabFramebuffer();
    EXPECT_FALSE(QGuiApplication::overrideCursor());

    // Takes the boxes away again, so that the double click in the undo panel has a step to roll
    // forward to.
    Controls().editMenu->undoAction->trigger();
    waiting.clear();
    auto* history = window->findChild<QDockWidget*>("undo management dock");
    history->show();
    // The dock shares its place with other tabs, and a click needs it in front.
    history->raise();
    auto* states = history->findChild<QTreeWidget*>();
    ASSERT_TRUE(WaitFor([&] { return states->topLevelItemCount() > 0 && states->topLevelItem(0)->childCount() > 0; }));
    // The last entry under the first heading is the step that added the boxes. Scrolling to it
    // puts its rectangle inside the visible part, where a click can hit it.
    QTreeWidgetItem* boxes = states->topLevelItem(0)->child(states->topLevelItem(0)->childCount() - 1);
    states->scrollToItem(boxes);
    const QPoint onBoxes = states->visualItemRect(boxes).center();
    // A real double click begins with a plain click, so one is sent first.
    QTest::mouseClick(states->viewport(), Qt::LeftButton, {}, onBoxes);
    QTest::mouseDClick(states->viewport(), Qt::LeftButton, {}, onBoxes);
    EXPECT_THAT(waiting, AllOf(Not(IsEmpty()), Each(true))) << "the roll by a double click in the undo panel";
    EXPECT_TRUE(WaitFor([] { return !QGuiApplication::overrideCursor(); }));
    // Typing in a field of a panel does nothing to the model until Enter.
    auto* materials = window->findChild<QDockWidget*>("MaterialDock");
    materials->show();
    auto* filter = materials->findChild<QLineEdit*>("FilterBox");
    ASSERT_TRUE(filter);
    QTest::keyClick(filter, Qt::Key_B);
    EXPECT_FALSE(QGuiApplication::overrideCursor());

    // A selection window dragged over the whole view, with nothing selected before.
    ASSERT_TRUE(WaitFor([] { return Graphics::GetDrawnElementCount() >= BusyScope::kManyElements; }));
    Selection::ClearSelections();
    // Brings the whole model into view, so that a drag from corner to corner takes in all of it.
    View::FitToModel(true, false);
    QtGlintGLView& view = *window->GetView();
    std::vector<bool> waitingWhileSelecting;
    MessageListener selections;
    // Selecting does not change the model, so the observer above says nothing here. The message
    // about the selection is the moment to look at the cursor.
    selections.On(kSelectionsChanged, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waitingWhileSelecting.push_back(cursor && cursor->shape() == Qt::WaitCursor);
    });
    // Both corners lie just inside the edge: in a view 800 wide, x runs from 1 to 798.
    const QPoint corner(1, 1), opposite(view.width() - 2, view.height() - 2);
    QTest::mousePress(&view, Qt::LeftButton, {}, corner);
    // The moves report the left button as held, which makes them a drag, and the stop halfway
    // gives it a course instead of a single jump.
    for (const QPoint& to : {(corner + opposite) / 2, opposite}) {
        QMouseEvent move(QEvent::MouseMove, to, view.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&view, &move);
    }
    QTest::mouseRelease(&view, Qt::LeftButton, {}, opposite);
    EXPECT_THAT(waitingWhileSelecting, AllOf(Not(IsEmpty()), Each(true))) << "the release of the selection window";
    EXPECT_GE(Selection::CountSelections(), BusyScope::kManyElements);
    // The picture that shows them all selected takes as long again, and comes after the release.
    const QCursor* untilDrawn = QGuiApplication::overrideCursor();
    EXPECT_TRUE(untilDrawn && untilDrawn->shape() == Qt::WaitCursor) << "the picture after the selection window";
    EXPECT_TRUE(WaitFor([] { return !QGuiApplication::overrideCursor(); }));

    // A copy of them all, placed by a click with nothing selected.
    Run(kEditCopy);
    Selection::ClearSelections();
    Run(kEditPaste);
    ASSERT_EQ(Tools::GetActiveToolType(), ToolType::Paste);
    const QPoint middle = view.rect().center();
    // A move without a button comes first, as with a real mouse, so that the paste has a position
    // under the cursor before the click places it.
    QMouseEvent hover(QEvent::MouseMove, middle, view.mapToGlobal(middle), Qt::NoButton, Qt::NoButton, {});
    QApplication::sendEvent(&view, &hover);
    // Drops what was recorded up to here, so that the check covers the click alone.
    waiting.clear();
    QTest::mouseClick(&view, Qt::LeftButton, {}, middle);
    EXPECT_THAT(waiting, AllOf(Not(IsEmpty()), Each(true))) << "the click that places a paste";
    // The pasted copies become the selection, so at least as many elements are selected as were
    // copied.
    EXPECT_GE(Selection::CountSelections(), BusyScope::kManyElements);
}

TEST_F(Frame, AToolWaitsForItsTypedValueUnderTheArrowAndWorksOnItUnderTheWaitCursor) {
    AddBoxesEnoughToWait();
    View::FitToModel(true, false);
    QtGlintGLView& view = *window->GetView();
    const auto hover = [&view](const QPoint& to) {
        QMouseEvent move(QEvent::MouseMove, to, view.mapToGlobal(to), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(&view, &move);
    };
    // The extent of the model is enough to tell whether a tool did anything, and later whether the
    // undo put everything back.
    const auto bounds = [] {
        Gryph::Interval3d box;
        EXPECT_TRUE(Gryph::APIGetBoxReadOnly(Model::GetHistoryID(), Gryph::INVALID_ID, box).IsGood());
        return box;
    };
    const QPoint middle = view.rect().center();
    // Each takes its value after one click: the centre of the turn, the point that stays, where the move starts.
    for (const auto& [tool, value] :
         {std::pair{kToolsRotate, "30"}, std::pair{kToolsScale, "25"}, std::pair{kToolsTranslation, "50"}}) {
        Run(kEditSelectAll);
        Run(tool);
        hover(middle);
        QTest::mouseClick(&view, Qt::LeftButton, {}, middle);
        // Moves away from the first point, so that the tool has a direction by the time the value
        // is typed.
        hover(middle + QPoint(60, 10));
        // The click on so large a selection keeps the wait cursor until the picture after it.
        ASSERT_TRUE(WaitFor([] { return !QGuiApplication::overrideCursor(); })) << tool;

        // The dialog opens as the first digit is typed into the view, and the rest of the value follows.
        std::optional<std::optional<Qt::CursorShape>> whileOpen;
        QTimer answer;
        // Looks for the dialog again and again, because the key press below does not return while
        // the dialog is open. Once whileOpen is set it does nothing more, so the dialog is
        // answered a single time.
        QObject::connect(&answer, &QTimer::timeout, [&, value = value] {
            auto* dialog = window->findChild<ToolOptionsDialog*>();
            if (!dialog || !dialog->isVisible() || whileOpen)
                return;
            whileOpen = OverrideShape();
            dialog->findChild<QLineEdit*>()->setText(value);
            dialog->onOK();
        });
        // Has to run before the key is pressed, since nothing after the press is reached until the
        // dialog has been answered.
        answer.start(5);
        std::vector<std::optional<Qt::CursorShape>> whileWorking;
        const Gryph::Interval3d before = bounds();
        {
            // Lives in a block of its own, so that the undo further down is not recorded as the
            // tool's work.
            const Gryph::ModelObserver observer(
                [&](const std::vector<Gryph::ModelChangeData>&) { whileWorking.push_back(OverrideShape()); });
            // Types the first character, "3" for the value 30. The timer then puts the whole value
            // into the dialog.
            QTest::keyClick(&view, value[0]);
        }
        // An arrow has to be set as the override. No override would not do, because a wait cursor
        // or a tool's own cursor could show through.
        EXPECT_EQ(whileOpen, std::optional(std::optional(Qt::ArrowCursor))) << tool << ": the dialog waits";
        EXPECT_THAT(whileWorking, AllOf(Not(IsEmpty()), Each(Optional(Qt::WaitCursor)))) << tool << ": the work";
        EXPECT_NE(bounds(), before) << tool;
        // The wait cursor stays until the view has drawn the work.
        view.grabFramebuffer();
        EXPECT_FALSE(QGuiApplication::overrideCursor()) << tool;
        // The next tool starts from the same model, and the drawing after this clears the wait
        // cursor so that the next round does not inherit it.
        Controls().editMenu->undoAction->trigger();
        EXPECT_EQ(bounds(), before) << tool;
        view.grabFramebuffer();
    }
}

TEST_F(Frame, CopiedObjectsBecomeTextOnlyForAProgramThatAsksAndPasteAsTheyWereCopied) {
    AddBox({0, 0, 0}, {4, 4, 4});
    Run(kEditSelectAll);
    Run(kEditCopy);
    // The clipboard owns this data and drops it when something else is copied, so its text is read
    // before "hello" goes in below.
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied && copied->hasText());
    Run(kEditDelete);
    Run(kEditPasteInPlace);
    // 4 x 4 x 4: the box has come back although it was deleted from the sketch after the copy.
    EXPECT_EQ(Massing::Volume(), 64);

    // Another program reads the text later: it holds the objects as they were copied, not as the sketch has them.
    AddBox({10, 0, 0}, {12, 2, 2});
    const std::string text = copied->text().toStdString();
    ASSERT_TRUE(NewFile(true));
    ASSERT_TRUE(Clipboard::SetJSONStringFromClipboard(text));
    Edit::PasteInPlace();
    EXPECT_EQ(Massing::Volume(), 64);

    // Once another program has put its own text there, nothing of the copy is pasted.
    QGuiApplication::clipboard()->setText("hello");
    Run(kEditPasteInPlace);
    EXPECT_EQ(Massing::Volume(), 64);
}

TEST_F(Frame, DamagedSettingsFallBackToTheDefaults) {
    // None of these settings can be read as what it should be. As a number, "damaged" gives 0 in
    // Qt, which must not come through as the interval for saving.
    for (const char* key : {"geometry", "state", "ThemeStyleSheet", "recentFileList", "AutoSaveInterval"})
        QSettings().setValue(key, "damaged");
    Restart();
    EXPECT_TRUE(QtMainWindow::IsLightThemeSelected());
    // By default the Standard toolbar is the only one shown.
    for (const auto& [id, toolbar] : Controls().toolbars)
        EXPECT_EQ(toolbar->isVisible(), id == ToolbarId::Standard);
    // The settings file keeps what was written; the core works with an interval in range.
    EXPECT_GE(GetAutoSaveMinutes(), 1);
}

TEST_F(Frame, ThePanelsStartAsWideAsTheLibraryPanelsAndTheViewHasTheRest) {
    auto* properties = window->findChild<QDockWidget*>("PropertyDock");
    // Lets Qt carry out the pending layout first; until then the dock still reports its previous
    // width.
    const auto panelWidthIsDefault = [&] {
        QApplication::processEvents();
        return std::abs(properties->width() - UIStyle::DefaultPanelWidth()) <= 10; // with the dock's frame
    };
    EXPECT_TRUE(panelWidthIsDefault()) << properties->width();
    EXPECT_GT(window->centralWidget()->width(), properties->width());

    // 200 more than the default lies far beyond the tolerance of 10, so the reset has something to
    // undo.
    window->resizeDocks({properties}, {UIStyle::DefaultPanelWidth() + 200}, Qt::Horizontal);
    EXPECT_FALSE(panelWidthIsDefault());
    window->ResetWindowLayout();
    EXPECT_TRUE(panelWidthIsDefault()) << properties->width();
}

TEST_F(Frame, TheMenuBarReadsInOrderAndTheEditMenuTakesTheSelectionAsItOpens) {
    QStringList titles;
    // Hidden menus are left out, so the titles are those a user reads.
    for (const QAction* entry : window->menuBar()->actions())
        if (entry->isVisible())
            titles << entry->text();
    EXPECT_EQ(titles, QStringList({"&File", "E&dit", "&View", "&Create", "Design Too&ls", "Se&ttings",
                                   "Energy Anal&ysis", "Collabo&ration", "&Window", "I&nfo"}));

    EditMenu* menu = Controls().editMenu;
    // The shortcut follows the text after a tab, so only the part before it is compared. If
    // nothing matches, the failure is recorded and the menu's own action returned, so that callers
    // can use the result without a check for null.
    const auto entry = [menu](const QString& text) {
        for (QAction* action : menu->actions())
            if (action->text().section('\t', 0, 0) == text)
                return action;
        ADD_FAILURE() << text.toStdString();
        return menu->menuAction();
    };
    const QStringList needSelection = {"Cut", "Copy", "Delete"};
    const auto enabled = [&](const QStringList& texts) {
        return std::ranges::all_of(texts, [&](const QString& text) { return entry(text)->isEnabled(); });
    };
    // Emitted by hand: this is the signal at which the menu brings its entries up to date, and it
    // spares opening the menu.
    emit menu->aboutToShow();
    EXPECT_FALSE(std::ranges::any_of(needSelection, [&](const QString& text) { return entry(text)->isEnabled(); }));
    EXPECT_TRUE(enabled({"Paste", "Paste In Place", "Select All"}));

    AddBox();
    Run(kEditSelectAll);
    // The selection alone does not enable the entries. They keep the state of the last opening
    // until the menu opens again.
    EXPECT_FALSE(enabled(needSelection));
    emit menu->aboutToShow();
    EXPECT_TRUE(enabled(needSelection));

    // The tick has to follow the setting both ways, and the last round leaves touch mode off.
    for (const bool touch : {true, false}) {
        SetTouchEnabled(touch);
        emit menu->aboutToShow();
        EXPECT_EQ(entry("Touch Mode")->isChecked(), touch);
    }
}

TEST_F(Frame, TheEditToolsOfCirclesAndSplinesAreOfferedEachInItsOwnDebugMode) {
    // The last two numbers of the pie menu. 0, -1 and 39 lie outside its range and give null,
    // while 36, the entry before these two, is there without any debug mode.
    constexpr int kEditCircleEntry = 37, kEditSplineEntry = 38;
    const auto offered = [this] {
        return std::pair(window->GetContextAction(kEditCircleEntry) != nullptr,
                         window->GetContextAction(kEditSplineEntry) != nullptr);
    };
    EXPECT_EQ(offered(), std::pair(false, false));
    EXPECT_FALSE(window->GetContextAction(0) || window->GetContextAction(-1) || window->GetContextAction(39));
    ASSERT_TRUE(window->GetContextAction(kEditCircleEntry - 1));

    // The entries are chosen as the window is built, so a change of mode shows after a restart.
    // The modes outlast the window, which is why each is switched off again.
    DebugMode::SetMode(DebugMode::kDebugModeEditSplineTool, true);
    Restart();
    EXPECT_EQ(offered(), std::pair(false, true));
    DebugMode::SetMode(DebugMode::kDebugModeEditSplineTool, false);
    DebugMode::SetMode(DebugMode::kDebugModeEditCircleTool, true);
    Restart();
    EXPECT_EQ(offered(), std::pair(true, false));
    DebugMode::SetMode(DebugMode::kDebugModeEditCircleTool, false);
}

TEST_F(Frame, TheRecentFilesShowALongLocalPathShortenedInItsMiddleAndACloudPathWhole) {
    FileMenu* menu = Controls().fileMenu;
    // Entries for files are known by the RecentFile they carry; the other entries of the menu have
    // none.
    const auto shown = [menu] {
        QList<QAction*> entries;
        for (QAction* action : menu->actions())
            if (action->isVisible() && action->data().canConvert<RecentFile>())
                entries << action;
        return entries;
    };
    const auto separatorsShown = [menu] {
        return std::ranges::count_if(
            menu->actions(), [](const QAction* action) { return action->isSeparator() && action->isVisible(); });
    };
    EXPECT_TRUE(shown().isEmpty());
    // The menu has separators of its own, so the one that sets off the recent files is counted on
    // top of these.
    const auto separatorsWithoutFiles = separatorsShown();

    // The whole local path has 102 characters. The cloud path below has 131 and is still shown in
    // full, so it is the kind of path and not its length that decides.
    const std::string folders = "/home/user/" + std::string(40, 'a') + "/" + std::string(40, 'b') + "/";
    Tarsis::FileInfo cloud;
    cloud.name = "tower.vmd";
    menu->AddRecentFile(RecentFile(folders + "tower.vmd"));
    menu->AddRecentFile({{"h", std::string(60, 'H')}, {"p", std::string(60, 'P')}, cloud});
    ASSERT_EQ(shown().size(), 2);
    EXPECT_EQ(separatorsShown(), separatorsWithoutFiles + 1);

    const QString cloudPath = QString::fromStdString(std::string(60, 'H') + "/" + std::string(60, 'P') + "/tower.vmd");
    // The cloud file was added last and so comes first.
    EXPECT_EQ(shown()[0]->text(), "&1 " + cloudPath);
    const QString local = shown()[1]->text();
    // The start and the file name are kept, and an ellipsis stands for the middle. The tooltip
    // below still has the whole path.
    EXPECT_TRUE(local.startsWith("&2 /home/user/aaa") && local.endsWith("tower.vmd") && local.contains(QChar(0x2026)))
        << local.toStdString();
    EXPECT_EQ(shown()[1]->toolTip().toStdString(), folders + "tower.vmd");
}

TEST_F(Frame, AFreshStartTabsTheTenPanelsOnTheRightWithPropertiesInFront) {
    // Saved layouts know each dock by its name.
    const auto dock = [this](const char* name) { return window->findChild<QDockWidget*>(name); };
    const std::vector<std::string> right = {
        "PropertyDock",       "MaterialDock",  "LayerDock",      "LevelDock",        "ScenesDock",
        "visual styles dock", "KinetraWidget", "ContentLibrary", "groups tree dock", "undo management dock"};
    QDockWidget* properties = dock("PropertyDock");
    ASSERT_TRUE(properties);
    // Qt leaves a dock out of its own list of tab neighbours, so this one is entered by hand.
    std::vector<std::string> tabbed = {"PropertyDock"};
    for (const QDockWidget* other : window->tabifiedDockWidgets(properties)) {
        // Render joins the tabs once the Window menu shows it.
        if (other->isHidden())
            continue;
        tabbed.push_back(other->objectName().toStdString());
        // A dock behind another tab is not hidden, but nothing of it can be seen, which an empty
        // visible region shows.
        EXPECT_TRUE(other->visibleRegion().isEmpty()) << tabbed.back();
    }
    EXPECT_THAT(tabbed, UnorderedElementsAreArray(right));
    EXPECT_FALSE(properties->visibleRegion().isEmpty());
    for (const std::string& name : right)
        EXPECT_EQ(window->dockWidgetArea(dock(name.c_str())), Qt::RightDockWidgetArea) << name;

    // These start closed, yet already have their place, so they open on the right side the first
    // time.
    const std::pair<const char*, Qt::DockWidgetArea> hidden[] = {{"RenderDock", Qt::RightDockWidgetArea},
                                                                 {"model tree dock", Qt::LeftDockWidgetArea},
                                                                 {"script editor dock", Qt::BottomDockWidgetArea},
                                                                 {"ScriptOutputDock", Qt::BottomDockWidgetArea}};
    for (const auto& [name, area] : hidden) {
        ASSERT_TRUE(dock(name)) << name;
        EXPECT_FALSE(dock(name)->isVisible()) << name;
        EXPECT_EQ(window->dockWidgetArea(dock(name)), area) << name;
    }
}

TEST_F(Frame, TheChatAndUsersDocksOpenBesideThePanelsOnceAndReturnForTheNextSession) {
    // Always looks in the same order, so two results can be compared as lists. A dock that does
    // not exist yet is left out.
    const auto docks = [this] {
        QList<QDockWidget*> found;
        for (const char* name : {"ChatDock", "UserAwareness"})
            if (auto* dock = window->findChild<QDockWidget*>(name))
                found << dock;
        return found;
    };
    EXPECT_TRUE(docks().isEmpty());
    // 0 brings the two docks up and 2 puts them away.
    kCollabConnectionChange.Broadcast(0);
    const QList<QDockWidget*> first = docks();
    ASSERT_EQ(first.size(), 2);
    const QList<QDockWidget*> panels = window->tabifiedDockWidgets(window->findChild<QDockWidget*>("PropertyDock"));
    for (QDockWidget* dock : first) {
        EXPECT_TRUE(dock->isVisible() && !dock->visibleRegion().isEmpty()) << dock->objectName().toStdString();
        EXPECT_EQ(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        // Tabbed neither with the panels nor with each other, so both can be read at once.
        EXPECT_FALSE(panels.contains(dock) || window->tabifiedDockWidgets(dock).size()) << "beside, not behind";
    }

    kCollabConnectionChange.Broadcast(2);
    EXPECT_FALSE(first[0]->isVisible() || first[1]->isVisible());
    kCollabConnectionChange.Broadcast(0);
    // The same objects as before: the end of the session hid the docks instead of deleting them,
    // and the next one makes no second pair.
    EXPECT_EQ(docks(), first);
    EXPECT_TRUE(first[0]->isVisible() && first[1]->isVisible());
}

TEST_F(Frame, EnablingTheInterfaceAgainRestoresWhatWasThere) {
    auto* output = window->findChild<QDockWidget*>("ScriptOutputDock");
    FileMenu* fileMenu = Controls().fileMenu;
    QAction* newSketch = fileMenu->actions().front();

    window->DisableMainUI(QtMainWindow::kDisableForSolarAnalysis);
    EXPECT_FALSE(newSketch->isEnabled() || output->isEnabled() || Controls().editMenu->isEnabled() ||
                 GetKeyboardShortcutsEnabled());
    // During a solar analysis the File menu and its export stay available, while its first entry
    // is disabled.
    EXPECT_TRUE(fileMenu->isEnabled() && fileMenu->exportMenu->menuAction()->isEnabled());
    window->EnableMainUI();
    EXPECT_TRUE(newSketch->isEnabled() && output->isEnabled() && Controls().editMenu->isEnabled() &&
                GetKeyboardShortcutsEnabled());
    // Enabling a dock must not open it: this one was closed before and stays closed.
    EXPECT_FALSE(output->isVisible());

    // As a session's guest.
    fileMenu->SetActionsEnabled(false);
    window->DisableMainUI(QtMainWindow::kDisableForRecording);
    window->EnableMainUI();
    EXPECT_FALSE(newSketch->isEnabled());
    EXPECT_TRUE(window->centralWidget()->isEnabled());
}

TEST_F(Frame, NotificationsFromAnotherThreadShowAndCloseInOrder) {
    // The GUI thread waits in join() while these calls are made, so it serves them afterwards and
    // in order. The last notification is withdrawn before it had a chance to appear, and must not
    // turn up later.
    std::thread([] {
        UI::ShowNotification("kept\nlonger", NotificationType::Warning, UI::kUntilClosed);
        UI::ShowNotification("silent", NotificationType::Silent);
        UI::CloseNotification(UI::ShowNotification("withdrawn", NotificationType::Error, UI::kUntilClosed));
    }).join();
    EXPECT_THAT(BalloonTexts(), AllOf(HasSubstr("Warning"), HasSubstr("kept<br>longer"), Not(HasSubstr("silent")),
                                      Not(HasSubstr("withdrawn"))));

    // With the window gone there is nothing to show a balloon in, so the call has to return a null
    // handle.
    window.reset();
    EXPECT_EQ(UI::ShowNotification("too late", NotificationType::Error), nullptr);
}

TEST_F(Frame, ALanguageChosenFromTheMenuIsStoredAndTakesEffectAtTheNextStart) {
    // These values are not the window's and would carry over to other tests. The guard puts them
    // back however the test ends.
    const auto restore = qScopeGuard([code = Getbcp47NameCode(), shown = CurrentLanguageCode] {
        Setbcp47NameCode(code);
        CurrentLanguageCode = shown;
    });
    Run("Locale: German");
    EXPECT_TRUE(WaitFor([this] {
        return window->statusBar()->currentMessage() ==
               "Language changed. The change will take effect once you restart Velmo.";
    }));
    EXPECT_EQ(QSettings().value("bcp47NameCode").toString(), "de-DE");
    EXPECT_EQ(Getbcp47NameCode(), "de-DE");
    EXPECT_EQ(CurrentLanguageCode, "German");
    // The choice is stored and current, but the texts stay in English until the restart that the
    // status bar asks for.
    EXPECT_EQ(Tr("Preferences"), "Preferences");

    Run(kSystemLanguageCommand);
    // The expected language is worked out from the system's locale, so the test does not depend on
    // the machine it runs on.
    const LanguageInfo system = FindLanguage(LanguageField::Code, QLocale::system().bcp47Name().toStdString());
    EXPECT_EQ(CurrentLanguageCode, system.displayName);
    EXPECT_EQ(QSettings().value("bcp47NameCode").toString().toStdString(), system.code);
}

TEST_F(Frame, TheStatusBarShowsANotificationsTextWithoutItsMarkup) {
    // Tags go and their text stays, and a line break becomes a space. In the last case the "<"
    // opens no tag and the "&" begins no entity, so both have to survive.
    const std::pair<std::string, std::string> cases[] = {
        {"Pick in the <b>Select + Filter</b> menu.", "Pick in the Select + Filter menu."},
        {"No geometry.\nCheck the <b>SendToVelmo</b> node. <a style=\"color:#FFFFFF\" href=\"https://a.b/\">Learn "
         "more</a>.",
         "No geometry. Check the SendToVelmo node. Learn more."},
        {"Width < 3 & depth > 2", "Width < 3 & depth > 2"},
    };
    for (const auto& [text, shown] : cases) {
        UI::ShowNotification(text, NotificationType::Error);
        EXPECT_TRUE(WaitFor([&] { return window->statusBar()->currentMessage().toStdString() == shown; }))
            << window->statusBar()->currentMessage().toStdString();
    }
}

TEST_F(Frame, AQuestionFromAnotherThreadIsAskedOnTheGuiThread) {
    std::string answer;
    ExpectQuestion("Replace?", "Keep");
    // The emitting thread must not wait for the answer: the GUI thread is held in join() and could
    // not give one. The question is therefore asked after that, while WaitFor lets events run.
    // "Keep" is the refusing button, so the second callback is the one called.
    std::thread([&] {
        emit window->SignalShowConfirmationDialog(
            "Upload", "Replace?", "Replace", "Keep", [&] { answer = "yes"; }, [&] { answer = "no"; });
    }).join();
    EXPECT_TRUE(WaitFor([&] { return answer == "no"; }));
}

TEST_F(Frame, TheDeveloperMenuNeedsItsAccessCode) {
    QSettings().setValue(kShowDotMenuKey, true);
    // The menu is switched on in the settings, but with a wrong code the switch alone must not
    // show it.
    QSettings().setValue("DotMenuAccessKey", "a guess");
    Restart();
    EXPECT_FALSE(QtMainWindow::IsDotMenuShown());

    QAction* techPreview = window->menuBar()->actions().last();
    EXPECT_EQ(techPreview->text(), "Tech Preview");
    EXPECT_FALSE(techPreview->isVisible());
    // Emitting the signal does what the key would do. Unlike the developer menu, this one needs no
    // code, and the choice survives the restart.
    emit window->findChild<QShortcut*>(QString(), Qt::FindDirectChildrenOnly)->activated();
    Restart();
    EXPECT_TRUE(window->menuBar()->actions().last()->isVisible());
}

TEST_F(Frame, TheTechPreviewMenuIsExplainedWhenItAppearsAndItsEntriesWorkInEveryRun) {
    ASSERT_FALSE(QtMainWindow::IsDotMenuShown());
    QAction* techPreview = window->menuBar()->actions().last();
    auto* shortcut = window->findChild<QShortcut*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(shortcut->key(), QKeySequence("Ctrl+Shift+Alt+P"));
    // Counts how often the notice stands in the balloons. Each search starts one character after
    // the last hit, so the same hit is not found twice.
    const auto notices = [this] {
        const std::string texts = BalloonTexts();
        std::size_t count = 0;
        for (std::size_t at = 0; (at = texts.find("under consideration for a future release", at)) != texts.npos; ++at)
            ++count;
        return count;
    };
    emit shortcut->activated();
    EXPECT_TRUE(techPreview->isVisible());
    EXPECT_EQ(notices(), 1u);
    emit shortcut->activated();
    EXPECT_FALSE(techPreview->isVisible());
    EXPECT_FALSE(QSettings().value("ShowTechPreviewMenu").toBool());
    EXPECT_EQ(notices(), 1u) << "hiding says nothing";

    QMenu* menu = techPreview->menu();
    // The list is kept in a variable because actions() returns a new one each time, and iterators
    // from two lists cannot be compared. Returns null if no entry starts with the text.
    const auto entry = [menu](const QString& text) {
        const QList<QAction*> actions = menu->actions();
        const auto found =
            std::ranges::find_if(actions, [&](const QAction* each) { return each->text().startsWith(text); });
        return found == actions.end() ? nullptr : *found;
    };
    QAction* editGeometry = entry("&Show Edit Geometry...");
    QAction* cameraOption = entry("&Show Camera Synchronization Option...");
    ASSERT_TRUE(editGeometry && cameraOption);
    editGeometry->trigger();
    cameraOption->trigger();
    // The ticks are brought up to date as the menu opens, so that has to happen before they are
    // read.
    emit menu->aboutToShow();
    EXPECT_TRUE(editGeometry->isChecked()) << "also without the developer menu";
    EXPECT_TRUE(cameraOption->isChecked());
    EXPECT_TRUE(Controls().Action(kCameraSyncWithArdel)->isVisible());
    // Switches the first option off for the restart. The camera option is left on, and has to be
    // there again in the new run.
    EditGeometryEnabled = false;
    Restart();
    emit window->menuBar()->actions().last()->menu()->aboutToShow();
    EXPECT_TRUE(Controls().Action(kCameraSyncWithArdel)->isVisible()) << "the option is kept";
}

TEST_F(Frame, QuietModeClosesWithoutAsking) {
    AddBox();
    // The box is unsaved and no question is queued, so closing has to succeed without one. The
    // rollback puts the flag back when the test ends.
    const QScopedValueRollback quiet(g_quietMode, true);
    EXPECT_TRUE(window->Close());
}

TEST_F(Frame, TheToolsHintOutlastsAButtonsStatusTip) {
    Run(kDrawRectangle);
    const QString hint = window->statusBar()->currentMessage();
    ASSERT_FALSE(hint.isEmpty());
    // Qt sends a button's tip when the mouse enters it and an empty one when it leaves. The empty
    // one would normally clear the status bar and take the tool's hint with it.
    for (const char* text : {"Draw a circle", ""}) {
        QStatusTipEvent tip(text);
        QCoreApplication::sendEvent(window.get(), &tip);
    }
    EXPECT_EQ(window->statusBar()->currentMessage(), hint);
}

TEST_F(Frame, TouchModeSuspendsThePreSelectionHighlight) {
    // Run as a toggle: the first call turns touch mode on and the highlight off, the second
    // reverses both.
    Run(UICommand::kTouchMode);
    EXPECT_TRUE(Controls().touchMode->isChecked());
    EXPECT_FALSE(VisualStyles::GetHighlightPreselect());
    Run(UICommand::kTouchMode);
    EXPECT_TRUE(VisualStyles::GetHighlightPreselect());
}

TEST_F(Frame, TheVisualStylesPanelIsCountedByItsEnglishTitleInAnyLanguage) {
    constexpr int kVisualStylesEvent = 60;
    QTemporaryFile pack;
    ASSERT_TRUE(pack.open());
    pack.write(R"({"VelmoUI": {"Visual Styles": "Visuelle Stile"}})");
    // Closing writes the buffered text out, so that the loader finds the whole file.
    pack.close();
    ASSERT_TRUE(L10nDictionary::LoadLanguagePackFromFileName(pack.fileName().toStdString(), false));
    // The docks take their titles when they are built, so the language pack shows after a restart.
    Restart();
    ASSERT_EQ(window->findChild<QDockWidget*>("visual styles dock")->windowTitle(), "Visuelle Stile");
    const std::uint64_t before = Count(kVisualStylesEvent);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(window->findChild<QWidget*>("VisualStylesWidget"), &enter);
    // Goes back to working without a pack, so that tests after this one see English titles.
    L10nDictionary::SetNoFile(true);
    EXPECT_EQ(Count(kVisualStylesEvent), before + 1);
}

TEST_F(Frame, TheLocationAsksToSignInFirstWhereThereIsAnAccountService) {
    int runs = 0;
    // No account service is set yet, so the action runs at once.
    window->RunWithSignInIfConfigured([&runs] { ++runs; });
    EXPECT_EQ(runs, 1) << "nothing to sign in to, so nothing asks";

    QSettings().setValue("Services/Accounts", "http://127.0.0.1:9");
    ExpectQuestion("You need to be signed in", "Cancel");
    window->Location();
    // Lets anything the first request has queued run now, so that it uses up the first answer and
    // not the one queued next.
    QCoreApplication::processEvents();
    ExpectQuestion("You need to be signed in", "Cancel");
    window->RunWithSignInIfConfigured([&runs] { ++runs; });
    // Still 1 from the first call: cancelling the question means the action does not run.
    EXPECT_EQ(runs, 1);
}

TEST_F(Frame, TheLocationIsLookedForAgainUntilItsDataHasCome) {
    constexpr char kDialog[] = "LocationDialog.ShowDialog";
    constexpr int kMissingEvent = 100, kCameEvent = 102;
    // Without this command there is no dialog to call, which is how the window sees that its data
    // has not come.
    ShortcutSettings::UnregisterShortcut(kDialog);
    const std::uint64_t missing = Count(kMissingEvent), came = Count(kCameEvent);
    window->Location();
    EXPECT_EQ(Count(kMissingEvent), missing + 1);
    // The data comes before the window serves any of the tries again, which a busy machine may have queued by now.
    int runs = 0;
    Commands::Register(kDialog, [&runs] { ++runs; });
    EXPECT_THAT(BalloonTexts(), HasSubstr("Something went wrong getting data for the Location dialog."));
    EXPECT_TRUE(WaitFor([&runs] { return runs > 0; }));
    // Several tries may be waiting when the command appears, but the dialog must open once.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Count(kCameEvent), came + 1);
}

TEST_F(Frame, EditingInsideAKinetraGroupBringsThePropertiesPanelForward) {
    using namespace Massing;
    const Path plain = Group(Box());
    // Stands apart from the first box, which runs up to the origin's side, and is the group that
    // gets a graph below. The plain one serves as the comparison.
    const Path generated = Group(Box({20, 0, 0}, {30, 10, 10}));
    ASSERT_TRUE(Kinetra::SetKinetraFile(Inside(generated), "{}", "graph"));
    auto* properties = window->findChild<QDockWidget*>("PropertyDock");
    // Closed at first, so that its appearing can come from nothing but entering the second group.
    properties->hide();
    ASSERT_TRUE(GroupEdit::SetInContextEditingPath(plain));
    EXPECT_TRUE(properties->isHidden());
    ASSERT_TRUE(GroupEdit::SetInContextEditingPath(generated));
    EXPECT_TRUE(properties->isVisible());
}

TEST_F(Frame, TheAboutBoxClosesByItsButtonAndKeepsItsTextOffTheEdge) {
    // The checks sit inside the callback and would be skipped without a word if no box opened, so
    // the flag is checked at the end.
    bool shown = false;
    ExpectDialog([&shown](QDialog& about) {
        shown = true;
        const QTextEdit* agreement = about.findChild<QTextEdit*>();
        // The text's rectangle is converted to the box's own coordinates, where at least 8 pixels
        // have to remain below it.
        const QRect text(agreement->mapTo(&about, QPoint()), agreement->size());
        EXPECT_LE(text.bottom() + 8, about.rect().bottom());
        QPushButton* close = nullptr;
        for (QPushButton* button : about.findChildren<QPushButton*>())
            close = button->text() == "Close" ? button : close;
        ASSERT_TRUE(close);
        close->click();
        EXPECT_FALSE(about.isVisible());
    });
    Run(UICommand::kHelpAbout);
    EXPECT_TRUE(shown);
}

TEST_F(Frame, WhatsNewKeepsItsSizeAndEachLinkOpensOnePageByItsTextOrItsButton) {
    QSettings().setValue("Services/Production/Website", "https://velmo.example");
    QTextBrowser browser;
    // Sends web addresses to this local browser instead of the desktop's, so that the test can
    // read which page was asked for. The handler is removed before the browser goes out of scope.
    QDesktopServices::setUrlHandler("https", &browser, "setSource");
    QStringList opened;
    ExpectDialog([&](QDialog& dialog) {
        EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
        EXPECT_EQ(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);
        // Buttons and texts are paired by their position, so both lists have to come in the same
        // order and have the same length.
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>("WhatsNewLinkPushButton");
        const QList<QLabel*> links = dialog.findChildren<QLabel*>("WhatsNewLink");
        ASSERT_EQ(buttons.size(), 3);
        ASSERT_EQ(links.size(), 3);
        for (int link = 0; link < 3; ++link) {
            buttons[link]->click();
            const QUrl byButton = browser.source();
            // Emptied in between; otherwise a text that opened nothing would seem to match the
            // page its button had opened.
            browser.setSource({});
            emit links[link]->linkActivated(links[link]->text());
            EXPECT_EQ(browser.source(), byButton);
            opened << byButton.toString();
        }
        dialog.reject();
    });
    Run(UICommand::kHelpWhatsNew);
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(opened, QStringList({"https://velmo.example/blog",
                                   "https://velmo.example/page/release-notes#release-notes-windows",
                                   "https://velmo.example/videos"}));
}

TEST_F(Frame, PanelUseIsCountedOnEntryUnlessTheUserHasRefused) {
    constexpr int kLayersEvent = 38;
    const std::uint64_t before = Count(kLayersEvent);
    // The second "Layers" in a row is no new entry. The last one is, because "Properties" came
    // between, so the total rises by 2 and not by 3.
    for (const char* panel : {"Layers", "Layers", "Properties", "Layers"})
        window->TrackPanelUsage(panel);
    EXPECT_EQ(Count(kLayersEvent), before + 2);

    // Flips the box for consent and leaves the dialog by rejecting it: the choice has to count
    // even so.
    const auto toggleApproval = [](QDialog& about) {
        EXPECT_FALSE(about.findChild<QTextEdit*>()->toPlainText().isEmpty());
        about.findChild<QCheckBox*>()->click();
        about.reject();
    };
    ExpectDialog(toggleApproval);
    Run(UICommand::kHelpAbout);
    // Turns the counting on again by hand, so the refusal has to come back with the restart for
    // the count below to be zero.
    Statistics::OptOutTracking(false);
    Restart();
    window->TrackPanelUsage("Layers");
    EXPECT_EQ(Count(kLayersEvent), 0u);

    // The same click now gives consent again, and this time a message has to be confirmed. The
    // stored refusal is gone afterwards.
    ExpectDialog(toggleApproval);
    ExpectQuestion("never sent", "OK");
    Run(UICommand::kHelpAbout);
    EXPECT_FALSE(QSettings().value(kAnalyticsOptOutKey).toBool());
}

TEST(ToolButtonContextMenu, OffersTheFileBrowserForAUsersFileOrFolderButNotForTheSamples) {
    // Path, whether it is a file, and the entries expected. The two sample paths are a file and a
    // folder, and neither gets the entry.
    const std::tuple<std::string, bool, QStringList> cases[] = {
        {"/home/user/Library/Chairs", false, {"Show in Explorer"}},
        {"/home/user/Library/chair.vmd", true, {"Show in Explorer"}},
        {"/opt/velmo/Content Library Samples/chair.vmd", true, {}},
        {"/opt/velmo/Material Samples", false, {}},
    };
    for (const auto& [path, isFile, offered] : cases) {
        QToolButtonContextMenu button(path, nullptr, isFile, false);
        button.show();
        QStringList shown;
        // Queued before the click, because an open menu can hold up the mouse press until it
        // closes. The timer then fires while the menu is open, reads its entries and closes it.
        QTimer::singleShot(0, [&shown] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (const QAction* action : menu->actions())
                    shown << action->text();
                menu->close();
            }
        });
        QTest::mousePress(&button, Qt::RightButton);
        // If no menu came, the timer is still waiting. It fires here, finds no popup and leaves
        // the list empty, and it does so before the list it refers to goes out of scope.
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, offered) << path;
    }
}

} // namespace
