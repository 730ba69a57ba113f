/*
 * Drives the layer and level docks of a real window with keys, clicks and menu entries, then
 * checks the rows shown, the balloons and the model behind them. The layer tests start from four
 * named layers with their dock already open. The level tests use the plain PanelFixture, so each
 * opens its dock before it looks for anything. Several tests end with undo, to show how many steps
 * an action has recorded.
 */
#include "PanelFixture.h"
#include "core/layers/Layers.h"

#include <QContextMenuEvent>
#include <QToolBar>

using namespace Velmo;
using namespace Massing;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class LayersPanelTest : public PanelFixture {
protected:
    // Column 1 holds the check box that locks a layer, so names are read and edited in column 2.
    static constexpr int kName = 2;

    // Two names match the filter of the first test only if the case of an accented letter is
    // ignored: "Étage 1" and "étage 2". The two layers between them do not match.
    LayersPanelTest() {
        for (const char* name : {"Étage 1", "Roof", "Site", "étage 2"})
            Layers::AddLayer(Model::GetHistoryID(), name, true);
        Open("LayerDock");
    }
};

TEST_F(LayersPanelTest, KeysMoveALayerPastThoseThatTheFilterHides) {
    Find<QLineEdit>("FilterBox")->setText("ÉTAGE");
    Click(Row(0), kName);
    // The first row shown has nothing above it, so this leaves the order as it was.
    QTest::keyClick(Tree(), Qt::Key_Up, Qt::ControlModifier);
    EXPECT_THAT(Column(kName), ElementsAre("Étage 1", "étage 2"));
    // One press takes "Étage 1" below "étage 2", the next row shown, and so past the hidden "Roof"
    // and "Site" as well.
    QTest::keyClick(Tree(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Tree()->currentItem(), Row(1));
    Find<QLineEdit>("FilterBox")->clear();
    EXPECT_THAT(Column(kName), ElementsAre("Roof", "Site", "étage 2", "Étage 1"));

    Click(Row(1), kName);
    // The period key must not act as Delete: all four rows are still there after it, and the real
    // Delete then removes "Site", the row clicked.
    QTest::keyClick(Tree(), Qt::Key_Period);
    EXPECT_EQ(Tree()->topLevelItemCount(), 4);
    QTest::keyClick(Tree(), Qt::Key_Delete);
    EXPECT_THAT(Column(kName), ElementsAre("Roof", "étage 2", "Étage 1"));
}

TEST_F(LayersPanelTest, ACheckBoxAppliesToTheRowsSelectedWithIt) {
    // One mark for each layer in list order, x for one that can't be picked: "x-x-" means that the
    // first and third are locked.
    const auto locked = [] {
        std::string marks;
        for (const Layers::LayerData& layer : Layers::GetLayerList())
            marks += layer.pickable ? '-' : 'x';
        return marks;
    };
    Click(Row(0), kName);
    Click(Row(2), kName, Qt::ControlModifier);
    Click(Row(2), 1);
    EXPECT_EQ(locked(), "x-x-");
    // This time only row 2 changes, so the first row keeps its lock. The two undos below take back
    // one click each.
    Click(Row(2), 1);
    EXPECT_EQ(locked(), "x---");
    UndoManagement::Undo();
    UndoManagement::Undo();
    EXPECT_EQ(Row(0)->checkState(1), Qt::Unchecked);
}

TEST_F(LayersPanelTest, AnUndoOverSeveralHistoriesFillsTheListOnceAtItsEnd) {
    const Gryph::HistoryID root = Model::GetHistoryID();
    // The group has a history of its own, so the step below touches two histories and its undo has
    // to roll back both.
    const Path group = Group(Box());
    {
        // One step that changes the group and the layers of the sketch.
        UndoManagement::StateManager state;
        Box({0, 0, 0}, {1, 1, 1}, group);
        Layers::AddLayer(root, "Walls", true);
        state.Apply("Walls");
    }
    ASSERT_EQ(Tree()->topLevelItemCount(), 5);

    std::vector<std::pair<bool, int>> seen;
    MessageListener watcher;
    // The tree is looked up once, outside the callback. Tree() settles the window, which in the
    // middle of an undo could fill the list and spoil what is being measured.
    watcher.On(kLayerManagerChanged, [&, tree = Tree()] {
        seen.emplace_back(UndoManagement::IsInRollingMultipleHistories(), tree->topLevelItemCount());
    });
    ASSERT_TRUE(UndoManagement::Undo());
    // Without any message the loop below would pass with nothing checked.
    ASSERT_FALSE(seen.empty());
    // Each message must come while the histories are still rolling and find the list empty; the
    // rows are back once Column has settled the window.
    for (const auto& [rolling, rows] : seen)
        EXPECT_TRUE(rolling && rows == 0) << "rolling " << rolling << ", rows shown: " << rows;
    EXPECT_THAT(Column(kName), ElementsAre("Étage 1", "Roof", "Site", "étage 2"));
}

TEST_F(LayersPanelTest, RenamesAssignsAndSelects) {
    // "Site" is another layer's name, so the rename is refused with a balloon and row 1 stays
    // "Roof".
    EditCell(Row(1), kName, "Site");
    EXPECT_THAT(BalloonTexts(), HasSubstr("already has that name"));
    EXPECT_EQ(Column(kName)[1], "Roof");
    Find<QLineEdit>("FilterBox")->setText("Roof");
    EditCell(Row(0), kName, "Attic");
    Find<QLineEdit>("FilterBox")->clear();

    const Path box = Box();
    Selection::SetSelections({box});
    Choose("Attic");
    // A second box, on no layer, replaces the selection. Selecting by the layer "Attic" must then
    // bring back the first box alone.
    Selection::SetSelections({Box()});
    Click(Row(1), kName);
    RunFromContextMenu("Select All On Layers");
    EXPECT_THAT(Selection::GetSelections(), ElementsAre(box));
    // These go back past the second box and the assignment, so the first box is on no layer again.
    UndoManagement::Undo();
    UndoManagement::Undo();
    EXPECT_EQ(Find<QComboBox>()->currentText(), "No Layer");
}

using LevelsPanelTest = PanelFixture;

TEST_F(LevelsPanelTest, AddsSeveralAndEditsThem) {
    Open("LevelDock");
    ExpectDialog([](QDialog& dialog) {
        const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
        // 3 is taken and 5000 refused, so the dialog goes on with 3 and three levels are made. At
        // 12 feet apart they stand at 0, 12 and 24.
        for (const char* count : {"3", "5000"}) {
            fields[0]->selectAll();
            fields[0]->insert(count);
            emit fields[0]->editingFinished();
        }
        Enter(fields[1], "12'");
    });
    RunFromContextMenu("Add Multiple Levels");
    EXPECT_THAT(BalloonTexts(), HasSubstr("from 1 to 1000"));
    EXPECT_THAT(Column(0), ElementsAre("Level 3", "Level 2", "Level 1"));
    EXPECT_EQ(Levels::GetMaxLevelElevation(Model::GetHistoryID()), 24);

    const std::vector<std::string> elevations = Column(2);
    // Row 2 is the lowest level, at 0. Level 2 already stands at 12 feet, so the column must stay
    // as it was.
    EditCell(Row(2), 2, "12'");
    EXPECT_EQ(Column(2), elevations);
    // At 30 feet the old Level 1 becomes the top row, above the levels at 24 and 12. Row 1 is then
    // the one at 24, which is named "Terrace".
    EditCell(Row(2), 2, "30'");
    EditCell(Row(1), 0, "Terrace");
    // Numbers follow the height, not the old names: the top row becomes "Level 3" and the lowest
    // "Level 1", while the typed name "Terrace" is kept.
    Find<QAction>("RenameLevelsButton")->trigger();
    EXPECT_THAT(Column(0), ElementsAre("Level 3", "Terrace", "Level 1"));
}

TEST_F(LevelsPanelTest, DeleteRemovesTheSelectedLevelsInOneStep) {
    Open("LevelDock");
    Storeys(4);
    const Path box = Box();
    Selection::SetSelections({box});
    // The top level comes first, so rows 0 and 2 are Level 4 and Level 2. The box stays selected
    // in the model, and the Delete key must not reach it.
    Click(Row(0));
    Click(Row(2), 0, Qt::ControlModifier);
    QTest::keyClick(Tree(), Qt::Key_Delete);
    EXPECT_THAT(Column(0), ElementsAre("Level 3", "Level 1"));
    EXPECT_TRUE(box.IsAlive()) << "the model's selection stays";
    UndoManagement::Undo();
    EXPECT_THAT(Column(0), ElementsAre("Level 4", "Level 3", "Level 2", "Level 1"));
}

TEST_F(LevelsPanelTest, AddLevelSaysSoWhenNoLevelFitsAbove) {
    Open("LevelDock");
    std::vector<Levels::LevelID> top;
    ASSERT_TRUE(Levels::AddLevels(Model::GetHistoryID(), 1, 999'999'995, 10, top));
    Find<QAction>("AddLevelButton")->trigger();
    EXPECT_THAT(BalloonTexts(), HasSubstr("Unable to create the desired level."));
    EXPECT_EQ(Tree()->topLevelItemCount(), 1);
}

TEST_F(LevelsPanelTest, TheToolbarOffersTheMenuOfTheList) {
    Open("LevelDock");
    auto* toolbar = Find<QToolBar>("LevelsToolbar");
    QStringList entries;
    // Queued beforehand, because the menu runs its own event loop and sendEvent returns only when
    // it has closed.
    QTimer::singleShot(0, [&] {
        // If no menu opens, the list of entries stays empty and the comparison below fails instead
        // of a null pointer being used.
        if (auto* menu = static_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                entries << action->text();
            menu->close();
        }
    });
    QContextMenuEvent request(QContextMenuEvent::Mouse, {toolbar->width() - 2, toolbar->height() / 2});
    QApplication::sendEvent(toolbar, &request);
    EXPECT_EQ(entries, QStringList({"Add Level", "Add Multiple Levels", "", "", "Select All Levels"}));
}

TEST_F(LevelsPanelTest, ChangesOfTheModelFillTheListAgainAndEmptyingItClearsIt) {
    Open("LevelDock");
    Storeys(2);
    using enum Gryph::ChangeKind;
    const std::pair<Gryph::ChangeKind, int> kinds[] = {
        {ModelReplaced, 2},
        {Undo, 2},
        {NewDelta, 2},
        {Redo, 2},
        {HistoryCreated, 2},
        {HistoryRewritten, 2},
        {static_cast<Gryph::ChangeKind>(-2), 0},
        {static_cast<Gryph::ChangeKind>(4), 0},
        {HistoryDeleted, 0},
        {Transient, 0},
    };
    constexpr Gryph::HistoryID kNoHistory = 1 << 30;
    for (const auto& [kind, rows] : kinds) {
        // Each kind starts from an emptied list. Two rows afterwards mean that the kind filled it
        // again, none that it was passed over. The history is the same in both messages, so only
        // the kind makes the difference.
        kModelChanged.Broadcast({.history = kNoHistory, .kind = ModelEmptying});
        ASSERT_EQ(Tree()->topLevelItemCount(), 0);
        kModelChanged.Broadcast({.history = kNoHistory, .kind = kind});
        EXPECT_EQ(Tree()->topLevelItemCount(), rows) << static_cast<int>(kind);
    }
}

TEST_F(LevelsPanelTest, AValueRefusedAsReturnPressesOKKeepsTheDialogOpen) {
    Open("LevelDock");
    Storeys(1);
    ExpectDialog([this](QDialog& dialog) {
        const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
        // Each field is checked with the other's value: these would rise past the highest elevation.
        const std::tuple<int, const char*, const char*, const char*> refused[] = {
            {0, "5000", "from 1 to 1000", "10"},
            {1, "0", "greater than zero", "10'"},
            {1, "200000000'", "would rise above", "10'"},
        };
        for (const auto& [field, typed, reason, shown] : refused) {
            Enter(fields[field], typed);
            EXPECT_TRUE(dialog.isVisible()) << typed;
            EXPECT_THAT(BalloonTexts(), HasSubstr(reason));
            EXPECT_EQ(fields[field]->text(), shown);
        }
        // A count that is accepted lets the same Return press OK. Two levels join the one already
        // there, at the 10 feet left in the other field.
        Enter(fields[0], "2");
        EXPECT_FALSE(dialog.isVisible());
    });
    RunFromContextMenu("Add Multiple Levels");
    EXPECT_THAT(Column(0), ElementsAre("Level 3", "Level 2", "Level 1"));
    EXPECT_THAT(Column(2), ElementsAre("20'", "10'", "0'"));
}

} // namespace
