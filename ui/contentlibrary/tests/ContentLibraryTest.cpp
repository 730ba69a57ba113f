/*
 * Tests the Content Library panel inside a running main window, through the widgets that a user
 * would touch. The fixture brings the panel's tab to the front, reads the grid by the buttons'
 * texts and checks placements by the instances in the model. Tests with linked folders first write
 * files to a temporary folder, then set the directories and broadcast the change, because the
 * panel rereads its libraries only on that message.
 */
#include "ui/contentlibrary/ContentLibraryWidget.h"

#include "core/cameras/Cameras.h"
#include "core/files/Files.h"
#include "core/properties/FamilyInformation.h"
#include "core/tools/Events.h"
#include "gryph/Groups.h"
#include "gryph/Measures.h"
#include "gryph/model/Model.h"
#include "gryph/model/Placements.h"
#include "testing/WindowFixture.h"
#include "ui/contentlibrary/ArdelFamilyButton.h"
#include "ui/preferences/LibraryPages.h"

#include <fstream>

using namespace Velmo;

namespace {

// Starts each test with the panel in view, as the grid stays empty while it is out of sight.
class ContentLibrary : public WindowFixture {
protected:
    ContentLibrary() { BringIntoView(); }

    /// Chooses the panel's tab, which lies behind the Properties' when the window starts.
    void BringIntoView() const {
        window->findChild<QDockWidget*>("ContentLibrary")->raise();
        // Raising the tab takes effect through the event loop, so the visible region has to be
        // waited for.
        EXPECT_TRUE(WaitFor([this] { return !Panel().visibleRegion().isEmpty(); }));
    }

    /// The buttons of the grid by the text that they show.
    std::map<QString, QToolButton*> Buttons() const {
        // The grid shows new buttons from the event loop.
        QCoreApplication::processEvents();
        // Being a map, it yields the texts in sorted order, which the expected lists below follow.
        // Two buttons with the same text would count as one.
        std::map<QString, QToolButton*> buttons;
        for (QToolButton* button : Panel().findChild<QWidget*>("ButtonHolder")->findChildren<QToolButton*>())
            if (!button->isHidden()) // Those of an earlier listing are hidden until they go.
                buttons[button->text()] = button;
        return buttons;
    }

    // Records a failure and returns null when the button is missing. It uses EXPECT since gtest's
    // ASSERT macros need a function that returns void.
    QToolButton* Button(const QString& text) const {
        const auto buttons = Buttons();
        const auto found = buttons.find(text);
        EXPECT_NE(found, buttons.end()) << text.toStdString();
        return found == buttons.end() ? nullptr : found->second;
    }

    /// Clicks in the view where the point of the ground is.
    static void ClickAt(const Gryph::Point3d& point) {
        const Gryph::Point2d pixel = Cameras::WorldToScreen(point);
        Events::MouseMove(pixel, {}, {});
        Events::MouseDown(pixel, MouseButton::Left, {});
        Events::MouseUp(pixel, MouseButton::Left, {});
    }

    static Gryph::Interval3d Bounds() {
        Gryph::Interval3d box;
        EXPECT_TRUE(Gryph::APIGetBoxReadOnly(Model::GetHistoryID(), Gryph::INVALID_ID, box));
        return box;
    }

    /// What the instances of the sketch place, in order.
    static std::vector<Gryph::HistoryID> Definitions() {
        // Holds one entry per instance, so content placed twice appears twice with the same id.
        std::vector<Gryph::HistoryID> definitions;
        const Gryph::History& root = Gryph::CurrentModel().Root();
        for (Gryph::ObjectID instance : root.AllOfType(Gryph::nObjectType::Instance))
            definitions.push_back(Gryph::DefinitionOf(root, instance)->Id());
        return definitions;
    }

    static std::vector<std::string> GroupNames() {
        std::vector<std::string> names;
        std::ranges::transform(Definitions(), std::back_inserter(names), Model::GetGroupHistoryName);
        return names;
    }

    // Takes the combo box's index: 0 for the samples, 1 for the cloud, and from 2 on the linked
    // folders. Choosing the index that is already current emits no signal and so lists nothing
    // again.
    void ShowLibrary(int index) const { Panel().findChild<QComboBox*>("DirectoriesComboBox")->setCurrentIndex(index); }

    /// A sketch of one box, which stands for a type of a family when it is given one.
    std::string SaveBox(const std::string& path, const std::string& reference = {}, const std::string& type = {}) {
        // Replaces the current sketch and leaves an empty one behind, so call it before placing
        // anything that a test is to examine.
        NewFile(true);
        AddBox({0, 0, 0}, {2, 2, 2});
        SetArdelFamilyInformation(Model::GetHistoryID(), {.familyReference = reference, .familyType = type});
        EXPECT_TRUE(SaveFile(path));
        NewFile(true);
        return path;
    }

    /// Of the window that runs now.
    ContentLibraryWidget& Panel() const { return *window->findChild<ContentLibraryWidget*>(); }
};

TEST_F(ContentLibrary, ASampleClickedTwiceIsImportedOnceAndPlacedTwice) {
    Button("Chair")->click();
    ClickAt({20, 30, 0});
    Button("Chair")->click();
    ClickAt({-10, 5, 0});
    EXPECT_THAT(GroupNames(), testing::ElementsAre("Chair", "Chair"));
    // Equal ids show that the second click reused the imported group; a second import would have
    // made another definition under the same name.
    EXPECT_EQ(Definitions()[0], Definitions()[1]);
    const Gryph::Interval3d box = Bounds();
    // The second chair sets the minimum at its click point, (-10, 5). The first, placed at (20,
    // 30) and 1.5 wide both ways, sets the maximum at (21.5, 31.5).
    EXPECT_NEAR(box.min.x, -10, 1e-6);
    EXPECT_NEAR(box.min.y, 5, 1e-6);
    EXPECT_NEAR(box.max.x, 21.5, 1e-6);
    EXPECT_NEAR(box.max.y, 31.5, 1e-6);
}

TEST_F(ContentLibrary, AfterNewOrOpenASampleIsImportedAgain) {
    // Ids start afresh in every sketch, so the group imported first into another one has the id of the chair's.
    NewFile(true);
    // SaveBox ends with an empty sketch, so the import that follows makes that sketch's first
    // group.
    ImportToGroup("vmd", SaveBox(TempPath("box.vmd")));
    ASSERT_TRUE(SaveFile(TempPath("boxes.vmd")));
    NewFile(true);

    Button("Chair")->click();
    ClickAt({20, 30, 0});
    ASSERT_TRUE(OpenFile(TempPath("boxes.vmd")));
    Button("Chair")->click();
    ClickAt({20, 30, 0});
    EXPECT_THAT(GroupNames(), testing::ElementsAre("box", "Chair")) << "Placed the boxes' group";

    // Opening a file and starting a new sketch reach the panel as different messages, so each way
    // of replacing the model is tried.
    NewFile(true);
    Button("Chair")->click();
    ClickAt({20, 30, 0});
    EXPECT_THAT(GroupNames(), testing::ElementsAre("Chair"));
}

TEST_F(ContentLibrary, TheTypesOfAFamilyShareAButtonThatShowsTheLastOne) {
    // The family's button carries the text of the type listed last, here the single door, so that
    // is the name to look it up by.
    auto* door = dynamic_cast<ArdelFamilyButton*>(Button("Door Single"));
    ASSERT_TRUE(door);
    QStringList types;
    for (const QAction* action : door->GetMenu()->actions())
        types << action->toolTip();
    EXPECT_EQ(types, QStringList({"Door Double", "Door Single"}));
    // Choosing a type in the menu both renames the button and starts placing that type, with no
    // further click on the button.
    door->GetMenu()->actions()[0]->trigger();
    EXPECT_EQ(door->text(), "Door Double");
    ClickAt({0, 0, 0});
    ASSERT_EQ(Definitions().size(), 1u);
    // The type is read from the placed definition, which shows that the double door itself was
    // placed and not just its name displayed.
    EXPECT_EQ(GetArdelFamilyInformation(Definitions()[0]).familyType, "Double");
}

TEST_F(ContentLibrary, ALinkedFolderIsBrowsedAndFiltered) {
    const std::string archive = TempPath("Archive");
    QDir().mkpath(QString::fromStdString(archive + "/Chairs"));
    QDir().mkpath(QString::fromStdString(archive + "/Tables"));
    SaveBox(archive + "/Stool.vmd");
    // The two files spell their family's reference differently, one with a drive and backslashes,
    // the other as a relative path. Both must still end up under one "Window" button.
    SaveBox(archive + "/Tall.vmd", R"(X:\Lib\Window.arf)", "Tall");
    SaveBox(archive + "/Low.vmd", "Lib/Window.arf", "Low");
    SaveBox(archive + "/Chairs/Arm.vmd");
    QtMainWindow::SetContentLibraryDirs({archive});
    kContentLibraryLocationsChanged.Broadcast();
    auto* libraries = Panel().findChild<QComboBox*>("DirectoriesComboBox");
    // The samples, the cloud and the one linked folder.
    EXPECT_EQ(libraries->count(), 3);
    EXPECT_EQ(libraries->currentIndex(), 0) << "The samples come first";
    EXPECT_EQ(libraries->itemText(1), "Quorva Docs");

    ShowLibrary(2);
    auto keys = [this] {
        QStringList texts;
        for (const auto& [text, button] : Buttons())
            texts << text;
        return texts;
    };
    // Subfolders get buttons, but their content does not: "Arm" is missing until "Chairs" is
    // entered. "Low" and "Tall" share the button that shows "Window Tall".
    EXPECT_EQ(keys(), QStringList({"Chairs", "Stool", "Tables", "Window Tall"}));
    // Files match by their whole path, which holds "ch" in "Archive"; folders by their names.
    Panel().findChild<QLineEdit*>("FilterBox")->setText("CH");
    EXPECT_EQ(keys(), QStringList({"Chairs", "Stool", "Window Tall"}));
    Panel().findChild<QLineEdit*>("FilterBox")->setText("");

    QAction* up = Panel().findChild<QAction*>("NavigateUp");
    EXPECT_FALSE(up->isEnabled());
    Button("Chairs")->click();
    // Carries out pending deleteLater calls at once, so the checks below also hold after widgets
    // of the earlier listing are destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(keys(), QStringList({"Arm"}));
    EXPECT_TRUE(up->isEnabled());
    up->trigger();
    EXPECT_FALSE(up->isEnabled());
    // Back at the root with an empty filter, the same four buttons as at first are listed.
    EXPECT_EQ(keys().size(), 4);

    // The folder was at index 2; refilling the libraries returns the panel to the samples.
    kContentLibraryLocationsChanged.Broadcast();
    EXPECT_EQ(libraries->currentIndex(), 0);
}

TEST_F(ContentLibrary, ALinkedFolderShowsAndPlacesEveryImportable3DFormat) {
    const std::string folder = TempPath("Mixed");
    QDir().mkpath(QString::fromStdString(folder));
    SaveBox(folder + "/Stool.vmd");
    // A single square face of 3 by 3, enough to give the import something to place.
    std::ofstream(folder + "/Crate.obj") << "v 0 0 0\nv 3 0 0\nv 3 3 0\nv 0 3 0\nf 1 2 3 4\n";
    std::ofstream(folder + "/Ramp.stl") << "solid ramp\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n"
                                           "vertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid ramp\n";
    std::ofstream(folder + "/Notes.txt") << "not a model";
    std::ofstream(folder + "/Old.vmdb") << "a backup is opened, never placed";
    QtMainWindow::SetContentLibraryDirs({folder});
    kContentLibraryLocationsChanged.Broadcast();
    ShowLibrary(2);
    QStringList texts;
    for (const auto& [text, button] : Buttons())
        texts << text;
    // The text file and the backup get no button.
    EXPECT_EQ(texts, QStringList({"Crate", "Ramp", "Stool"}));

    QToolButton* crate = Button("Crate");
    ASSERT_TRUE(crate);
    crate->click();
    ClickAt({0, 0, 0});
    ASSERT_EQ(Definitions().size(), 1u);
    // Asks only for some extent, so the test does not depend on the scale at which the square of 3
    // by 3 is imported.
    EXPECT_GT(Bounds().max.y - Bounds().min.y, 0);
}

TEST_F(ContentLibrary, TheChosenLibraryIsShownAgainAfterARestart) {
    const std::string folder = TempPath("Kept");
    QDir().mkpath(QString::fromStdString(folder));
    // The missing folder still takes index 2, which puts the existing one at 3.
    QtMainWindow::SetContentLibraryDirs({TempPath("Gone"), folder});
    kContentLibraryLocationsChanged.Broadcast();
    ShowLibrary(2);
    EXPECT_TRUE(Buttons().empty()) << "A folder that is gone lists nothing";
    ShowLibrary(3);
    EXPECT_TRUE(Buttons().empty());
    SaveBox(folder + "/Stool.vmd");
    // The panel does not notice the new file by itself; the refresh action reads the folder again.
    Panel().findChild<QAction*>("UpdateFilesList")->trigger();
    EXPECT_EQ(Buttons().size(), 1u);

    // Closing the panel writes index 3 to the settings, and the new one reads it once its UI is
    // initialised.
    Restart();
    // After a restart the Properties' tab is in front again, so the restored folder would not be
    // listed without this.
    BringIntoView();
    EXPECT_EQ(Panel().findChild<QComboBox*>("DirectoriesComboBox")->currentIndex(), 3);
    EXPECT_TRUE(Button("Stool"));
    // No change is broadcast, so the old panel keeps index 3 and saves it on closing. The new one
    // then has only 0 and 1 and falls back to the samples.
    QtMainWindow::SetContentLibraryDirs({});
    Restart();
    EXPECT_EQ(Panel().findChild<QComboBox*>("DirectoriesComboBox")->currentIndex(), 0) << "Index 3 names nothing now";

    // The link button opens the preferences at the folders of the Content Library.
    ExpectDialog([](QDialog& dialog) {
        const QWidget* page = dialog.findChild<QWidget*>("ContentLibraryPrefsWidget");
        EXPECT_TRUE(page && page->isVisible());
        dialog.reject();
    });
    // The dialog runs modally inside this call, which returns only after the handler above has
    // rejected it; the handler must therefore be set up first.
    Panel().findChild<QAction*>("LinkDirectory")->trigger();
}

TEST_F(ContentLibrary, AFileThatCannotBeImportedChangesNothing) {
    const std::string folder = TempPath("Broken");
    QDir().mkpath(QString::fromStdString(folder));
    std::ofstream(folder + "/Damaged.vmd") << "not an archive";
    QtMainWindow::SetContentLibraryDirs({folder});
    kContentLibraryLocationsChanged.Broadcast();
    ShowLibrary(2);
    Button("Damaged")->click();
    EXPECT_THAT(BalloonTexts(), testing::HasSubstr("Unable to import Damaged.vmd"));
    // A failed import must leave neither a half-made instance nor an unsaved change behind.
    EXPECT_TRUE(Gryph::CurrentModel().Root().Elements().empty());
    EXPECT_FALSE(Model::IsModified());
}

TEST_F(ContentLibrary, TheCloudAsksToSignInFirst) {
    // Has to come before the choice of the cloud, which raises the question at once for a user who
    // is signed out.
    ExpectQuestion("signed in", "Cancel");
    ShowLibrary(1);
    const auto* signIn = Panel().findChild<QLabel*>("SignInLabel");
    ASSERT_TRUE(signIn);
    // After the cancelled question the link stays, while the grid and its tools are hidden.
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_THAT(signIn->text().toStdString(), testing::HasSubstr("Quorva Docs"));
    EXPECT_FALSE(Panel().findChild<QScrollArea*>()->isVisible());
    EXPECT_FALSE(Panel().findChild<QLineEdit*>("FilterBox")->isVisible());
    EXPECT_FALSE(Panel().findChild<QWidget*>("NavigateContentToolbar")->isVisible());
    // Signed out, the refresh button asks nothing.
    Panel().findChild<QAction*>("UpdateFilesList")->trigger();

    ShowLibrary(0);
    EXPECT_FALSE(signIn->isVisible());
    EXPECT_TRUE(Panel().findChild<QScrollArea*>()->isVisible());
}

TEST_F(ContentLibrary, AHiddenPanelListsItsLibraryOnceItShows) {
    const std::string folder = TempPath("Later");
    QDir().mkpath(QString::fromStdString(folder));
    SaveBox(folder + "/Stool.vmd");
    auto* dock = window->findChild<QDockWidget*>("ContentLibrary");
    ASSERT_TRUE(dock);
    dock->hide();
    QtMainWindow::SetContentLibraryDirs({folder});
    kContentLibraryLocationsChanged.Broadcast();
    // The choice takes effect while hidden, but RefreshContent only clears the grid and sets
    // `listWhenShown`.
    ShowLibrary(2);
    EXPECT_TRUE(Buttons().empty()) << "Listed while hidden";
    dock->show();
    // Showing the dock may still leave it behind another tab, so its tab is chosen as well.
    BringIntoView();
    EXPECT_TRUE(Button("Stool"));
    ShowLibrary(0);
    EXPECT_TRUE(Button("Chair")) << "The samples, while shown";
}

TEST_F(ContentLibrary, BehindAnotherTabThePanelListsNothingUntilItsTabIsChosen) {
    // Undoes what the fixture's constructor did: the new window starts with the panel behind
    // another tab.
    Restart();
    // Qt calls the panel visible although none of it can be seen, so isVisible alone would not
    // hold back the listing.
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_TRUE(Panel().visibleRegion().isEmpty()) << "The Properties' tab is in front";
    EXPECT_TRUE(Buttons().empty()) << "Listed out of sight";

    BringIntoView();
    ASSERT_TRUE(WaitFor([this] { return Buttons().contains("Chair"); }));
    // The samples' previews are larger than their buttons, which keep them no larger than they show them.
    const int largest = static_cast<int>(120 * Panel().devicePixelRatioF());
    // At a device pixel ratio of 2 the limit is 240 pixels each way.
    for (const auto& [text, button] : Buttons()) {
        const QList<QSize> sizes = button->icon().availableSizes();
        // Without this check an icon that has no sizes would pass, as the loop below would have
        // nothing to test.
        EXPECT_FALSE(sizes.empty()) << text.toStdString();
        for (const QSize& size : sizes)
            EXPECT_TRUE(size.width() <= largest && size.height() <= largest) << text.toStdString();
    }
}

TEST_F(ContentLibrary, AsManyColumnsAsButtonsFit) {
    // Three buttons of 150 with two gaps of 6 take 462, which fits in 477 but not in 400. A width
    // of 0 still gives one column, and a spacing of -1 is accepted too.
    const std::tuple<int, int, int> cases[] = {{400, 6, 2}, {158, 6, 1}, {0, 6, 1}, {477, 6, 3}, {500, -1, 3}};
    for (const auto& [width, spacing, columns] : cases)
        EXPECT_EQ(ContentLibraryWidget::GetColumnCount(width, spacing), columns) << width;
}

} // namespace
