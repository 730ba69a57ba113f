/*
 * Tests the dialogs that set a tool's options and dimensions, the array dialog, and how a dialog
 * that closes hands on the keyboard. A tool is started and given its first points, then a dialog
 * is opened on it and its fields are edited, and the outcome is read from the tool's options, the
 * measured drawing or the dialog's result. Option changes reach the tool at once, while a
 * dimension waits for OK. The last tests send real key presses, so they need a window that has the
 * focus.
 */
#include "testing/ToolFixture.h"

#include "core/units/StringConversion.h"
#include "testing/TestApplication.h"
#include "ui/common/Theme.h"
#include "ui/view/tools/ArrayDialog.h"
#include "ui/view/tools/ToolOptionsDialog.h"
#include "ui/view/tools/TypeAheadDialog.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using namespace Velmo;
using namespace User;

namespace {

// Adds typing into a field and reading a tool's option to the tool fixture.
class ToolDialogsTest : public ToolFixture {
protected:
    static void Edit(QLineEdit* field, const QString& text) {
        // setText alone does not emit editingFinished, which a user causes by leaving the field,
        // so it is emitted by hand.
        field->setText(text);
        Q_EMIT field->editingFinished();
    }

    template <typename Value>
    static Value Option(size_t index) {
        // The type must be exactly the one that the option holds, such as int for the sides or
        // double for a length. Otherwise any_cast throws.
        return std::any_cast<Value>(Tools::GetActiveToolOptions().at(index)->GetValue());
    }
};

TEST_F(ToolDialogsTest, OptionsChangeAtOnceAndOnlyCancelPutsThemBack) {
    Do(kDrawPolygon);
    // Kept before the dialog opens, as this is what Cancel has to bring back.
    const int sides = Option<int>(0);
    ToolOptionsDialog dialog(nullptr, kNoDimension, "", 0, true);
    QLineEdit* field = dialog.findChild<QLineEdit*>();
    EXPECT_TRUE(field->hasSelectedText());

    // The 9 is taken, "many" is no number, and 2 is below the least of 3 sides. Each refusal gives
    // its own message and leaves the field at 9.
    Edit(field, "9");
    Edit(field, "many");
    Edit(field, "2");
    std::vector<std::pair<bool, int>> notices;
    MessageListener listener;
    // The option is read inside the notice, which shows that it changes between the two: still 0
    // at the first and 1 at the second.
    listener.On(kDimensionEditUnderWay, [&](bool underWay) { notices.emplace_back(underWay, Option<int>(1)); });
    dialog.findChild<QComboBox*>()->setCurrentIndex(1);
    EXPECT_EQ(notices, (std::vector<std::pair<bool, int>>{{true, 0}, {false, 1}})) << "the tool shows the choice";
    EXPECT_EQ(field->text(), "9");
    EXPECT_EQ(notifications, (std::vector<std::string>{"Invalid number format", "A polygon has 3 to 100 sides."}));

    // Rejecting just closes and keeps what was set. Only onCancel puts the options back.
    dialog.reject();
    EXPECT_EQ(std::pair(Option<int>(0), Option<int>(1)), std::pair(9, 1));
    dialog.onCancel();
    EXPECT_EQ(std::pair(Option<int>(0), Option<int>(1)), std::pair(sides, 0));
}

// An option that ends where it started must not be touched by Cancel, so it gets no notices.
TEST_F(ToolDialogsTest, CancelPutsBackEachChangedOptionBetweenItsOwnNoticesAndLeavesTheRest) {
    Do(kPrimitiveCube);
    ToolOptionsDialog dialog(nullptr, kNoDimension, "", 0, false);
    const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 3);
    const auto sizes = [] { return std::vector{Option<double>(0), Option<double>(1), Option<double>(2)}; };
    const std::vector<double> initial = sizes();
    // Each notice, with the sizes that the tool had at that moment.
    std::vector<std::pair<bool, std::vector<double>>> notices;
    MessageListener listener;
    listener.On(kDimensionEditUnderWay, [&](bool underWay) { notices.emplace_back(underWay, sizes()); });

    Edit(fields[0], "wide");
    EXPECT_TRUE(notices.empty()) << "a text that is no length changes nothing";
    Edit(fields[0], "20'");
    Edit(fields[1], "30'");
    Edit(fields[2], "40'");
    // Types the third size back to where it was, through the text that the field would show. The
    // sizes must then be exactly equal, so the text has to carry the full value.
    Edit(fields[2], QString::fromStdString(StringConversion::LinearValueToString(initial[2], false)));
    EXPECT_EQ(sizes(), (std::vector<double>{20, 30, initial[2]}));
    // Drops the notices of the edits, so that the list holds those of Cancel alone.
    notices.clear();

    dialog.onCancel();
    EXPECT_EQ(sizes(), initial);
    // Two options changed, so there are two pairs. The first size is back by the end of its own
    // pair while the second is still 30, and the third never appears.
    const std::vector<std::pair<bool, std::vector<double>>> expected{
        {true, {20, 30, initial[2]}},
        {false, {initial[0], 30, initial[2]}},
        {true, {initial[0], 30, initial[2]}},
        {false, initial},
    };
    EXPECT_EQ(notices, expected);
}

TEST_F(ToolDialogsTest, OKSendsTheDimensionOnlyWhenItWasTouchedAndToTheOneCreatedMeanwhile) {
    Do(kDrawPolyline);
    Click({5, 5, 0});
    // The pointer gives the direction of the line, so a length is all that is missing.
    Hover({15, 5, 0});
    ToolOptionsDialog untouched(nullptr, 0, "1'", 0, false);
    untouched.onOK();
    EXPECT_EQ(untouched.result(), QDialog::Accepted);
    EXPECT_EQ(Measure().length, 0);

    ToolOptionsDialog clickedInto(nullptr, 0, "1'", 0, false);
    // A click into the field is enough to count as touching it, even if the text stays the same.
    // OK then draws the one foot that is shown.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(clickedInto.findChild<QLineEdit*>(), &focusIn);
    clickedInto.onOK();
    EXPECT_NEAR(Measure().length, 1, 1e-9);
    Escape();

    Do(kDrawRectangle);
    Click({20, 0, 0});
    Hover({30, 5, 0});
    ASSERT_TRUE(Type("10"));
    ToolOptionsDialog dialog(nullptr, 0, "10'", 0, false);
    // The dialog was opened for dimension 0, which typing 10 has already settled. The notice moves
    // it on to dimension 1, so the 3' becomes the second side.
    kDimensionCreated.Broadcast(1);
    Edit(dialog.findChild<QLineEdit*>(), "3'");
    dialog.onOK();
    // The second side is known now too, so the rectangle is drawn: ten by three.
    EXPECT_NEAR(Measure().area, 30, 1e-9);
}

TEST_F(ToolDialogsTest, TheThemeSetsTheLabelsApartFromEachOther) {
    Do(kPrimitiveCube);
    ToolOptionsDialog dialog(nullptr, 0, "10'", 0, false);
    const QLabel* label = dialog.findChild<QLabel*>();
    const int plain = label->sizeHint().height();
    ASSERT_TRUE(Theme::Apply(":/Themes/Default/default.qss"));
    // Polishing applies the style sheet to widgets that are not shown, and the size hint reads the
    // margins from there.
    dialog.ensurePolished();
    for (QWidget* child : dialog.findChildren<QWidget*>())
        child->ensurePolished();
    // A margin of 0.35em above and below.
    EXPECT_GE(label->sizeHint().height(), plain + label->fontInfo().pixelSize() * 7 / 10 - 1);
}

TEST_F(ToolDialogsTest, TheDimensionGoesToTheToolOnOK) {
    Do(kDrawPolyline);
    Click({5, 5, 0});
    ToolOptionsDialog dialog(nullptr, 0, "1", 0, false);
    QLineEdit* field = dialog.findChild<QLineEdit*>();
    // 18 inches are shown as 1'-6", and this is the text that comes back, selected, when "far" is
    // refused.
    Edit(field, "18\"");
    Edit(field, "far");
    EXPECT_EQ(field->text(), "1'-6\"");
    EXPECT_EQ(field->selectedText(), field->text());
    // The refused text keeps the dialog open once, with the last good text to be typed over.
    dialog.onOK();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Measure().length, 0);
    dialog.onOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // 18 inches are 1.5 feet, the unit of the model.
    EXPECT_NEAR(Measure().length, 1.5, 1e-9);
    EXPECT_TRUE(notifications.empty());
}

TEST_F(ToolDialogsTest, TextThatTheToolCannotTakeKeepsTheDialogOpen) {
    Do(kDrawPolyline);
    Click({5, 5, 0});
    ToolOptionsDialog dialog(nullptr, 0, "1'", 0, false);
    QLineEdit* field = dialog.findChild<QLineEdit*>();
    // No editingFinished follows, as when OK comes before the field is left, so onOK has to read
    // and check the text itself.
    field->setText("12 parsecs");
    dialog.onOK();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(field->text(), "1'");
    EXPECT_EQ(field->selectedText(), "1'");
    EXPECT_EQ(Measure().length, 0);
}

TEST_F(ToolDialogsTest, AnAngleEndsInOneDegreeSign) {
    // A letter after the number gives way to the degree sign, an existing sign is not doubled, and
    // a bare digit is left alone.
    for (const auto& [given, shown] : {std::pair{"90x", "90°"}, {"90°", "90°"}, {"9", "9"}}) {
        ToolOptionsDialog dialog(nullptr, 0, given, static_cast<uint64_t>(DimensionType::Angle), false);
        EXPECT_EQ(dialog.findChild<QLineEdit*>()->text().toStdString(), shown);
    }
}

TEST(ArrayDialogTest, EachChoiceIsOneOfAPair) {
    ArrayDialog dialog(nullptr);
    // Finds a button by its text. The cast gives both returns the same type, as a lambda without a
    // stated return type requires.
    const auto button = [&](const QString& text) {
        for (QRadioButton* found : dialog.findChildren<QRadioButton*>())
            if (found->text() == text)
                return found;
        ADD_FAILURE() << text.toStdString();
        return static_cast<QRadioButton*>(nullptr);
    };
    button("Length between copies")->click();
    EXPECT_FALSE(dialog.IsTotalLength());
    EXPECT_FALSE(button("Total Length")->isChecked());
    button("Total Length")->click();
    EXPECT_TRUE(dialog.IsTotalLength());
    EXPECT_FALSE(button("Length between copies")->isChecked());
    button("Radial")->click();
    EXPECT_FALSE(button("Linear")->isChecked());
    button("Linear")->click();
    EXPECT_FALSE(dialog.IsRadial());
}

TEST(ArrayDialogTest, ItsTwoChoicesAreIndependent) {
    ArrayDialog dialog(nullptr);
    // The clicks on Radial must not reach the choice of length. If all the radio buttons excluded
    // each other, it would have unchecked "Total Length".
    for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
        if (button->text() == "Radial")
            button->click();
    // 0 lies below the least number, so the box holds it at 1.
    dialog.findChild<QSpinBox*>()->setValue(0);
    EXPECT_TRUE(dialog.IsRadial());
    EXPECT_TRUE(dialog.IsTotalLength());
    EXPECT_TRUE(dialog.IsGroupEachSolid());
    EXPECT_EQ(dialog.GetNumberOfCopies(), 1);
}

TEST_F(ToolDialogsTest, TheNumberOfCopiesIsTakenAsTypedOrTypedAgain) {
    ArrayDialog dialog(nullptr);
    dialog.show();
    auto* copies = dialog.findChild<QSpinBox*>();
    // Selecting the old number first lets the typed digits replace it. Return then goes to the
    // spin box, as it does for a user.
    const auto type = [&](const QString& text) {
        copies->setFocus();
        copies->selectAll();
        QTest::keyClicks(copies, text);
        QTest::keyClick(copies, Qt::Key_Return);
    };
    // A long facade; a spin box of Qt's own range would make 15 of 150.
    type("150");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetNumberOfCopies(), 150);

    dialog.show();
    // Clears the Accepted of the first round, so that the one expected at the end must come from
    // the second.
    dialog.setResult(QDialog::Rejected);
    type("0");
    EXPECT_TRUE(dialog.isVisible()) << "rather than making 150 again";
    EXPECT_EQ(notifications, std::vector<std::string>{"An array has 1 to 10,000 copies."});
    // The last good number comes back selected, ready to be typed over. It also is what the Up key
    // starts from, hence 151.
    EXPECT_EQ(copies->findChild<QLineEdit*>()->selectedText(), "150");
    QTest::keyClick(copies, Qt::Key_Up);
    QTest::keyClick(copies, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetNumberOfCopies(), 151);
}

/// A window that keeps the text of the keys that reach it.
class KeyRecorder : public QWidget {
public:
    QString typed;

protected:
    void keyPressEvent(QKeyEvent* event) override { typed += event->text(); }
};

/// Types on the real keyboard, to whichever window has it.
void TypeKey(const QString& key) {
    // The key goes through the window system and not through Qt's event queue, so it lands
    // wherever the focus is at that moment. An exit code other than 0 means that it was not sent.
    ASSERT_EQ(QProcess::execute("xdotool", {"key", key}), 0);
}

TEST(TypeAheadDialogTest, AKeyTypedWhileTheKeyThatClosesItIsAtWorkReachesTheWindowBeneath) {
    KeyRecorder window;
    window.show();
    TypeAheadDialog dialog(&window);
    auto* field = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(field);
    // The window system sends the key to the dialog, which is still open while the work of Return goes on.
    QObject::connect(field, &QLineEdit::returnPressed, &dialog, [&] {
        TypeKey("r");
        dialog.accept();
    });
    // exec blocks, so the key press is queued to run inside its loop. It waits for the focus,
    // since the key would otherwise go to another window.
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); }));
        TypeKey("Return");
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    // The r was typed while the dialog was still open, and it must turn up in the window beneath,
    // neither lost nor put into the field.
    EXPECT_TRUE(WaitFor([&] { return window.typed == "r"; })) << window.typed.toStdString();

    // On a busy machine the window system may still send a key to the closed dialog after it has waited.
    QKeyEvent late(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
    // Sent to the dialog's native window, where the window system would deliver it, and expected
    // to be passed on behind the r.
    QCoreApplication::sendEvent(dialog.windowHandle(), &late);
    EXPECT_TRUE(WaitFor([&] { return window.typed == "rs"; })) << window.typed.toStdString();
    EXPECT_EQ(field->text(), "");
}

// Return has two meanings here: it picks an entry in an open list, and it confirms the dialog. The
// first must not lead to the second.
TEST_F(ToolDialogsTest, AChoiceMadeWithReturnInAMenuLeavesTheDialogOpen) {
    Do(kDrawPolygon);
    Click({0, 0, 0});
    Hover({6, 0, 0});
    ToolOptionsDialog dialog(nullptr, 0, "6'", 0, true);
    auto* menu = dialog.findChild<QComboBox*>();
    QTimer::singleShot(0, &dialog, [&] {
        ASSERT_TRUE(WaitFor([&] { return QGuiApplication::focusWindow() == dialog.windowHandle(); }));
        menu->setFocus(Qt::TabFocusReason);
        menu->showPopup();
        // Without an open list the keys would go to the closed menu, and Return would test
        // something else.
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        TypeKey("Down");
        TypeKey("Return");
        // A key after it, which the menu takes once its list has closed, shows that the Return has been dealt with.
        TypeKey("Up");
        // Down and Return choose entry 1 and Up goes back to entry 0. An index of 0 with no list
        // open therefore means that all three keys have been handled.
        EXPECT_TRUE(WaitFor([&] { return menu->currentIndex() == 0 && !QApplication::activePopupWidget(); }));
        EXPECT_TRUE(dialog.isVisible());
        // Ends the loop of exec below, which would otherwise not return.
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(Measure().length, 0) << "the polygon is still being drawn";
}

} // namespace
