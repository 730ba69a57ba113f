/*
 * Drives the Preferences dialog as a user would, through its child widgets, and checks what
 * reaches the settings, the model and the message log. Most tests open a page, change controls and
 * then accept or reject the dialog; Restart shows what outlives the session. Expected message
 * boxes and file dialogs are announced before the click that brings them up, since that click
 * waits for them.
 */
#include "core/app/Settings.h"
#include "core/autosave/AutoSave.h"
#include "core/commands/ShortcutSettings.h"
#include "core/system/FileSystem.h"
#include "testing/CoreFixture.h"
#include "testing/WindowFixture.h"
#include "ui/mainwindow/WindowSettings.h"
#include "ui/preferences/AutoSaveSettings.h"
#include "ui/preferences/LibraryPages.h"
#include "ui/preferences/PreferencesDialog.h"
#include "ui/preferences/UIPrefsWidget.h"

using namespace Velmo;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class Preferences : public WindowFixture {
protected:
    // Replaces any earlier dialog without accepting or rejecting it. Widget pointers taken from
    // the old one are then invalid.
    void Open(PreferencesDialog::PrefsWidgetID page) { dialog = std::make_unique<PreferencesDialog>(page, nullptr); }

    // Looked up anew each time, so it follows the dialog when that changes the page by itself.
    QWidget* Page() const { return dialog->findChild<QStackedWidget*>("preferenceStackedWidget")->currentWidget(); }

    template <class Widget>
    Widget* Find(const char* name = nullptr, int index = 0) const {
        // Without a name every widget of the type counts. The index then follows the page's object
        // tree, so adding a control to a page can shift it.
        return Page()->findChildren<Widget*>(name).at(index);
    }

    void Turn(PreferencesDialog::PrefsWidgetID page) {
        // The enum values double as row numbers, so the list must keep the order of the enum.
        dialog->findChild<QListWidget*>("PrefsWidgetList")->setCurrentRow(page);
    }

    /// Records Ctrl+F9 for the first command that the filter leaves, and clicks Add.
    void Bind(const QString& filter) {
        Find<QLineEdit>("ShortcutsFilterQLineEdit")->setText(filter);
        // Setting the filter may have rebuilt the tree, which leaves no current row and the Add
        // button disabled. Choosing a row enables it again; a click on a disabled button does
        // nothing.
        Find<QTreeWidget>()->setCurrentItem(Find<QTreeWidget>()->topLevelItem(0));
        auto* recorder = Find<QLineEdit>("shortcutRecorder");
        // The recorder keeps its sequence when the filter or the row changes, so the keys are sent
        // once per test. Sent again in quick succession, they would record Ctrl+F9 as the second
        // key too.
        if (!std::exchange(recorded, true)) {
            // Control comes first, as on a real keyboard, and must not count as a key of the
            // sequence.
            for (const int key : {Qt::Key_Control, Qt::Key_F9}) {
                QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
                QApplication::sendEvent(recorder, &event);
            }
        }
        Find<QPushButton>("PrimaryActionButton")->click();
    }

    static std::string BoundCommand() {
        // The result is empty while the keys are free.
        return ShortcutSettings::ShortcutKeyAssignment(ShortcutSettings::ParseKeySequence("Ctrl+F9").value());
    }

    std::unique_ptr<PreferencesDialog> dialog;
    bool recorded = false;
};

} // namespace

TEST_F(Preferences, RemembersOnlyThePageThatTheUserChose) {
    Open(PreferencesDialog::Ardel);
    Open(PreferencesDialog::LastShown);
    // Ardel was opened by the program and not chosen in the list, so the default page comes up.
    EXPECT_EQ(Page()->objectName(), "PrecisionPrefsWidget");
    Turn(PreferencesDialog::Shortcuts);
    Open(PreferencesDialog::LastShown);
    EXPECT_EQ(Page()->objectName(), "ShortcutPrefsWidget");
    Open(PreferencesDialog::Development);
    EXPECT_EQ(Page()->objectName(), "AutoSaveWidget") << "the developer menu is hidden";
}

TEST_F(Preferences, OneInvalidPageAppliesNothing) {
    Open(PreferencesDialog::Ardel);
    // Kept in a variable because Find searches only the page that is shown, and the test turns
    // away from this one.
    QLineEdit* port = Find<QLineEdit>();
    Turn(PreferencesDialog::AutoSave);
    Find<QSpinBox>()->setValue(42);
    // One above the largest port, no number at all, and a number with a group separator.
    for (const char* refused : {"65536", "", "8,080"}) {
        port->setText(refused);
        // Leaves the refused page, so that the dialog has to bring it back itself.
        Turn(PreferencesDialog::AutoSave);
        QString pageShownWithTheError;
        ExpectDialog([&](QDialog& error) {
            // Read while the error is open, to prove that the page came up before the message and
            // not after it.
            pageShownWithTheError = Page()->objectName();
            ASSERT_THAT(static_cast<QMessageBox&>(error).text().toStdString(), HasSubstr("0-65535"));
            error.accept();
        });
        dialog->accept();
        EXPECT_EQ(pageShownWithTheError, "Ardel Preferences") << refused;
        EXPECT_EQ(Page()->objectName(), "Ardel Preferences");
        EXPECT_EQ(dialog->focusWidget(), port);
        EXPECT_EQ(port->selectedText(), port->text());
        // The auto-save page is valid on its own, yet its 42 must not be stored while another page
        // is refused.
        EXPECT_NE(GetAutoSaveMinutes(), 42);
    }
    Open(PreferencesDialog::LastShown);
    EXPECT_EQ(Page()->objectName(), "AutoSaveWidget") << "the page that the error showed is not remembered";
    Open(PreferencesDialog::Ardel);
    // The earlier pointer died with the previous dialog.
    port = Find<QLineEdit>();
    Turn(PreferencesDialog::AutoSave);
    Find<QSpinBox>()->setValue(42);
    port->setText("65535");
    dialog->accept();
    EXPECT_EQ(QSettings().value("ArdelPort").toInt(), 65535);
    EXPECT_EQ(GetAutoSaveMinutes(), 42);
}

TEST_F(Preferences, AutoSaveSettingsSurviveARestartAndAreHeldInRange) {
    EXPECT_TRUE(AutoSave::IsEnabled());
    Open(PreferencesDialog::AutoSave);
    Find<QCheckBox>()->click();
    EXPECT_FALSE(Find<QSpinBox>()->isEnabled());
    dialog->accept();
    Restart();
    EXPECT_FALSE(AutoSave::IsEnabled());

    // The range is 1 to 720 minutes. "0" rises to 1, "9999" and "1000" fall to 720, "15" stays,
    // and "soon", which is no number, ends at 1.
    for (const auto& [stored, minutes] : {std::pair("0", 1), {"soon", 1}, {"9999", 720}, {"1000", 720}, {"15", 15}}) {
        QSettings().setValue(kAutoSaveIntervalKey, stored);
        LoadAutoSaveSettings();
        EXPECT_EQ(GetAutoSaveMinutes(), minutes) << stored;
        EXPECT_EQ(QSettings().value(kAutoSaveIntervalKey).toString(), stored) << "the file is not rewritten";
    }
}

TEST_F(Preferences, AFolderListIsStoredAndAnnouncedOnlyWhenEditedAndConfirmed) {
    QtMainWindow::SetContentLibraryDirs({"/a", "", "/b"});
    const MessageLog messages;
    Open(PreferencesDialog::ContentLibrary);
    dialog->accept();
    for (const bool confirm : {false, true}) {
        // The first pass checks the unedited dialog that was just accepted, the second the edited
        // one that was rejected. Neither may announce a change.
        EXPECT_EQ(messages.Count(kContentLibraryLocationsChanged), 0);
        Open(PreferencesDialog::ContentLibrary);
        Find<QListWidget>()->setCurrentRow(0);
        // Both buttons share one object name: index 0 adds a folder and index 1 removes the
        // current one.
        Find<QPushButton>("DirAddRemove", 1)->click();
        ExpectFileDialog("/usr");
        Find<QPushButton>("DirAddRemove", 0)->click();
        confirm ? dialog->accept() : dialog->reject();
    }
    // "/a" was removed and "/usr" added at the end; the empty entry is not in the result either.
    EXPECT_THAT(QtMainWindow::GetContentLibraryDirs(), ElementsAre("/b", "/usr"));
    EXPECT_EQ(messages.Count(kContentLibraryLocationsChanged), 1);
    EXPECT_EQ(messages.Count(kKinetraFileLocationsChanged), 0);
}

TEST_F(Preferences, TheKinetraFoldersAreRereadAfterACancelledChoiceAndMayBeEmptied) {
    QtMainWindow::SetKinetraFileDirs({"/a", "/b"});
    const MessageLog messages;
    Open(PreferencesDialog::Kinetra);
    // An empty path stands for a file dialog that the user cancels.
    ExpectFileDialog("");
    Find<QPushButton>("DirAddRemove", 0)->click();
    dialog->accept();
    EXPECT_THAT(QtMainWindow::GetKinetraFileDirs(), ElementsAre("/a", "/b"));
    // The list is unchanged, but pressing the add button is enough for the message.
    EXPECT_EQ(messages.Count(kKinetraFileLocationsChanged), 1);

    Open(PreferencesDialog::Kinetra);
    auto* remove = Find<QPushButton>("DirAddRemove", 1);
    EXPECT_FALSE(remove->isEnabled());
    for (int left = 2; left > 0; --left) {
        // Removing needs a current row, so the first is chosen each time: two folders, then one,
        // then none.
        Find<QListWidget>()->setCurrentRow(0);
        ASSERT_TRUE(remove->isEnabled());
        remove->click();
    }
    EXPECT_FALSE(remove->isEnabled());
    dialog->accept();
    EXPECT_TRUE(QtMainWindow::GetKinetraFileDirs().empty());
    EXPECT_EQ(messages.Count(kKinetraFileLocationsChanged), 2);
}

TEST_F(Preferences, TheSketchAndNewSketchesHaveTheirOwnUnitsAndFaceting) {
    Open(PreferencesDialog::UnitsAndPrecision);
    dialog->accept();
    // Accepting the page untouched must not mark the sketch as modified.
    EXPECT_FALSE(Model::IsModified());

    Open(PreferencesDialog::UnitsAndPrecision);
    EXPECT_EQ(Find<QSpinBox>()->value(), 24);
    // The first controls belong to the open sketch, the later ones to new sketches. The stored
    // value is a quarter of the one shown: 12 gives 3 here, and 40 gives 10 after the restart.
    Find<QSlider>()->setValue(12);
    Find<QComboBox>()->setCurrentText("Imperial (inches)");
    Find<QSpinBox>(nullptr, 2)->setValue(40);
    Find<QComboBox>(nullptr, 1)->setCurrentText("Metric (meters)");
    dialog->accept();
    EXPECT_EQ(Model::GetCurveAccuracyOrCountCurrent(), 3);
    EXPECT_EQ(Model::GetUnitTypeCurrent(), UnitType::ImperialInches);
    Restart();
    EXPECT_EQ(Model::GetCurveAccuracyOrCountCurrent(), 10);
    EXPECT_EQ(Model::GetUnitTypeCurrent(), UnitType::MetricMeter);
}

TEST_F(Preferences, ShortcutsAskAboutConflictsAndCancelTakesThemBack) {
    Open(PreferencesDialog::Shortcuts);
    // The blanks, the capitals and the two words exercise the filter along with the binding.
    Bind(" ROOF solids ");
    EXPECT_EQ(BoundCommand(), kPrimitivePrism);
    // After No the keys stay with the first command; after Yes they move to the second.
    ExpectQuestion("already assigned", "No");
    Bind("dome");
    EXPECT_EQ(BoundCommand(), kPrimitivePrism);
    ExpectQuestion("already assigned", "Yes");
    Bind("dome");
    EXPECT_EQ(BoundCommand(), kPrimitiveDome);
    dialog->reject();
    // The backup dates from before the first Bind, when the keys were free, so cancelling undoes
    // both assignments.
    EXPECT_EQ(BoundCommand(), "");
}

TEST_F(Preferences, ShortcutsAreExportedResetAndImported) {
    Open(PreferencesDialog::Shortcuts);
    Bind("dome");
    // Given without a suffix, yet the import below reads "keys.vsf": the export has to add it.
    ExpectFileDialog(TempPath("keys"));
    Find<QPushButton>("Export")->click();

    // Broken JSON must produce an error message and leave the present bindings alone.
    FileSystem::OfstreamUTF8(TempPath("bad.vsf")) << "{";
    ExpectFileDialog(TempPath("bad.vsf"));
    Find<QPushButton>("Import")->click();
    EXPECT_THAT(BalloonTexts(), HasSubstr("Error"));
    EXPECT_EQ(BoundCommand(), kPrimitiveDome);

    ExpectQuestion("resets your Velmo shortcuts", "Reset");
    Find<QPushButton>("Reset")->click();
    EXPECT_EQ(BoundCommand(), "");

    ExpectFileDialog(TempPath("keys.vsf"));
    Find<QPushButton>("Import")->click();
    // Accepting stores the imported bindings, which is why they are still there after the restart.
    dialog->accept();
    Restart();
    EXPECT_EQ(BoundCommand(), kPrimitiveDome);
}

TEST_F(Preferences, JournalTypesAreStored) {
    Open(PreferencesDialog::Journaling);
    Find<QListWidget>()->item(1)->setCheckState(Qt::Checked);
    dialog->accept();
    // One check gives a list of two, so a type was already on when the page opened.
    EXPECT_EQ(QSettings().value("JournalingTypes"), QStringList({"Gryph", "GryphReadOnly"}));
}

TEST_F(Preferences, TheUserInterfacePageActsAtOnceAndReverts) {
    // The page stands alone here, without the dialog, so the test calls Revert itself.
    UIPrefsWidget page(nullptr);
    page.findChild<QComboBox*>()->setCurrentText("Dark");
    page.findChild<QCheckBox*>()->click();
    // Both changes show before anything has been applied.
    EXPECT_TRUE(QtMainWindow::IsDarkThemeSelected() && GetWindowSettings().largeButtons);
    page.Revert();
    EXPECT_TRUE(QtMainWindow::IsLightThemeSelected() && !GetWindowSettings().largeButtons);
}
