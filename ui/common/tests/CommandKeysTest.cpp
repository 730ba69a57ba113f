/*
 * Presses command keys in panel fields, a drop-down list and popups of a real window, and checks
 * whether the model or the field answers. The number of bodies serves as the measure: the tests
 * add boxes, then expect undo to take one away and redo to bring it back. Every key press is
 * followed by Settle, so that the checks see the window after its pending updates.
 */
#include "core/selection/Selection.h"
#include "gryph/model/Model.h"
#include "testing/WindowFixture.h"
#include "ui/account/UserInfoWidget.h"
#include "ui/common/Flyout.h"
#include "ui/panels/EditGeometry.h"
#include "ui/view/QtGlintGLView.h"

#include <QComboBox>
#include <QSlider>
#include <QTest>

using namespace Velmo;

namespace {

/// Ctrl keys pressed in the fields of the panels, as the user presses them.
class CommandKeys : public WindowFixture {
protected:
    /// Shows the dock and puts the focus in its field.
    template <class Field = QLineEdit>
    static Field* Focus(QDockWidget* dock, const char* field) {
        // The dock is raised as well as shown, since it may lie behind another tab. A missing
        // field throws with its name instead of leading to a null pointer.
        dock->show();
        dock->raise();
        Settle();
        auto* edit = dock->findChild<Field*>(field);
        if (!edit)
            throw std::runtime_error(std::string("No field ") + field);
        edit->setFocus(Qt::MouseFocusReason);
        Settle();
        return edit;
    }

    static void Settle() {
        HandleTimerTick(0);
        QCoreApplication::processEvents();
        // processEvents leaves deferred deletions pending when no event loop is running, so they
        // are sent explicitly. Otherwise fields that were replaced would linger and findChild
        // could still return them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    /// To whatever has the focus now, since a panel may have rebuilt its field meanwhile.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        Settle();
    }

    static std::size_t Bodies() { return Gryph::CurrentModel().Root().AllOfType(Gryph::nObjectType::Body).size(); }

    /// Ctrl+Z and Ctrl+Y pressed on a control of the popup undo and redo the second of two boxes; Escape closes it.
    /// The view has the focus, as it has when the popup was opened over it.
    void ExpectKeysReachTheModel(QWidget& popup, QWidget* control) const {
        auto* view = window->findChild<QtGlintGLView*>();
        view->setFocus();
        Settle();
        ASSERT_TRUE(view->hasFocus());
        popup.show();
        Settle();
        // Sent to the control itself, not to the focus widget as Press does, because the view was
        // given the focus beforehand.
        QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(Bodies(), 1u);
        QTest::keyClick(control, Qt::Key_Y, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(Bodies(), 2u);
        // Checked before Escape, to show that the undo and redo keys did not close the popup
        // themselves.
        EXPECT_TRUE(popup.isVisible());
        QTest::keyClick(control, Qt::Key_Escape);
        Settle();
        EXPECT_TRUE(popup.isHidden());
    }

    QDockWidget* Dock(const char* name) const { return window->findChild<QDockWidget*>(name); }

    /// A scene, made and selected as the panel's button does.
    void AddScene() const {
        Dock("ScenesDock")->findChild<QAction*>("AddScene")->trigger();
        Settle();
    }
};

TEST_F(CommandKeys, UndoAndRedoReachTheModelFromEveryKindOfField) {
    EditGeometryEnabled = true;
    // Made before the boxes, so that the newest step to undo in each pass is the added box.
    AddScene();
    const Gryph::ObjectID box = AddBox();
    struct Field {
        const char* dock;
        const char* name;
        bool selectBox;
    };
    // Each pass leaves its extra box in the model, so the counts are compared with the number
    // taken at the start of the pass.
    for (const Field field : {Field{"PropertyDock", "Volume", true}, Field{"PropertyDock", "Target Area", false},
                              Field{"ScenesDock", "pauseTimeLE", false}}) {
        SCOPED_TRACE(field.name);
        Selection::SetSelections(field.selectBox ? Gryph::GroupInstancePaths{{{Model::GetHistoryID(), box}}}
                                                 : Gryph::GroupInstancePaths{});
        AddBox({20, 0, 0}, {25, 5, 5});
        const std::size_t bodies = Bodies();
        Focus(Dock(field.dock), field.name);
        Press(Qt::Key_Z);
        EXPECT_EQ(Bodies(), bodies - 1);
        Press(Qt::Key_Y);
        EXPECT_EQ(Bodies(), bodies);
        Press(Qt::Key_Z);
        // Ctrl+Shift+Z must redo just as Ctrl+Y does, so the undo before it is cancelled out.
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Bodies(), bodies);
        EXPECT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget())) << "the field keeps the focus";
    }
}

TEST_F(CommandKeys, CommandKeysReachTheModelFromADropDownList) {
    const Gryph::ObjectID box = AddBox();
    // Only the first box is selected here, so the two selections expected after Ctrl+A can come
    // only from the key having reached the model.
    Selection::SetSelections({{{Model::GetHistoryID(), box}}});
    AddBox({20, 0, 0}, {25, 5, 5});
    const QComboBox* layers = Focus<QComboBox>(Dock("PropertyDock"), "LayerMenu");
    ASSERT_EQ(QApplication::focusWidget(), layers);
    Press(Qt::Key_Z);
    EXPECT_EQ(Bodies(), 1u);
    Press(Qt::Key_Y);
    EXPECT_EQ(Bodies(), 2u);
    Press(Qt::Key_A);
    EXPECT_EQ(Selection::GetSelections().size(), 2u) << "the list has no text to select";
}

TEST_F(CommandKeys, CommandKeysReachTheModelFromAFlyoutAndEscapeClosesIt) {
    AddBox();
    AddBox({20, 0, 0}, {25, 5, 5});
    Flyout flyout(window.get());
    // A slider has no text to undo, so it has no use of its own for Ctrl+Z.
    auto* slider = new QSlider(&flyout);
    ExpectKeysReachTheModel(flyout, slider);
}

// The same check as for the plain flyout, made on the sign-in button of a popup that the program
// really shows.
TEST_F(CommandKeys, CommandKeysReachTheModelFromTheAccountFlyoutAndEscapeClosesIt) {
    AddBox();
    AddBox({20, 0, 0}, {25, 5, 5});
    UserInfoWidget flyout(window.get());
    ExpectKeysReachTheModel(flyout, flyout.GetSignInButton());
}

TEST_F(CommandKeys, AFieldUndoesItsOwnTypingUntilItIsCommitted) {
    AddScene();
    AddBox();
    QLineEdit* pause = Focus(Dock("ScenesDock"), "pauseTimeLE");
    const QString shown = pause->text();
    // Typed but not committed: Ctrl+Z must take back the 9 and leave the box alone, and Ctrl+Y
    // must bring the 9 back.
    QTest::keyClicks(pause, "9");
    Press(Qt::Key_Z);
    EXPECT_EQ(pause->text(), shown);
    EXPECT_EQ(Bodies(), 1u);
    Press(Qt::Key_Y);
    EXPECT_EQ(pause->text(), shown + "9");

    // Return commits the text and makes the pause time a step of the model. From here the first
    // undo takes back that step and the second removes the box, leaving no bodies.
    Press(Qt::Key_Return, {});
    Press(Qt::Key_Z);
    Press(Qt::Key_Z);
    EXPECT_EQ(Bodies(), 0u) << "the pause time, then the box";
}

TEST_F(CommandKeys, OtherCommandKeysWorkFromAFieldAndTextKeysStayItsOwn) {
    AddBox();
    QLineEdit* area = Focus(Dock("PropertyDock"), "Target Area");
    bool exported = false;
    // Registered before the key is pressed, because the dialog opens during the press. Rejecting
    // it closes it without exporting anything.
    ExpectDialog([&exported](QDialog& dialog) {
        exported = true;
        dialog.reject();
    });
    Press(Qt::Key_E);
    EXPECT_TRUE(exported);

    // Fetched again from the focus, since the panel may have replaced the field while the dialog
    // was open.
    area = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(area);
    Press(Qt::Key_A);
    EXPECT_EQ(area->selectedText(), area->text());
    EXPECT_TRUE(Selection::GetSelections().empty()) << "Ctrl+A selects the text, not the model";
}

} // namespace
