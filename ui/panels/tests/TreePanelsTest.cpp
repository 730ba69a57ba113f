/*
 * Drives the groups tree, undo management and model tree docks, and the model checking commands,
 * against a real model and compares what the rows say with what the model holds. The two tree
 * fixtures build their model first and open the dock last, so each test starts from a tree that
 * shows a known model. A test then acts on one side, by a click, a menu entry or a model call, and
 * reads the other side back, often again after an Undo. Rows are found by position and by column
 * text, so the order of rows and the meaning of each column are part of what is tested. Expected
 * dialogs are announced before the command that raises them.
 */
#include "PanelFixture.h"
#include "core/commands/CommandNames.h"
#include "core/commands/Commands.h"
#include "core/files/Files.h"
#include "core/kinetra/Kinetra.h"
#include "core/kinetra/KinetraFile.h"
#include "core/properties/FamilyInformation.h"
#include "core/tools/Events.h"
#include "core/tools/ToolManager.h"
#include "core/tools/Tools.h"
#include "gryph/Materials.h"
#include "gryph/Utils.h"
#include "ui/panels/groups/InstanceRow.h"

using namespace Velmo;
using namespace Massing;
using Gryph::nObjectType;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

/// "Wing" is placed twice, and holds "Room", which holds "Desk".
class GroupsTreeTest : public PanelFixture {
protected:
    // The paths below are member initializers, so the groups already exist when this body runs.
    // Names are set on the history inside an instance, not on the instance, which is why one call
    // names the group in both placements. With everything expanded the tree has seven rows: the
    // sketch, then Wing, Room and Desk twice.
    GroupsTreeTest() {
        Model::SetGroupHistoryName(Inside(wing), "Wing");
        Model::SetGroupHistoryName(Inside(room), "Room");
        Model::SetGroupHistoryName(Inside(desk), "Desk");
        Open("groups tree dock");
        RunFromContextMenu("Expand All");
    }

    // Looks the row up anew at each call, so a test can use it again after the model changed the
    // tree. Number 0 is the placement at `wing`, 1 the one at `otherWing`.
    QTreeWidgetItem* Wing(int number) const { return Row(0)->child(number); }

    // The order of these four members matters, since each later one is computed from an earlier
    // one. Three nested Group calls give the path of the outermost instance, and FirstIn then
    // steps inward one level at a time.
    const Path wing = Group(Group(Group(Box())));
    const Path otherWing = Place(wing, Gryph::Transf3d::translation({20, 0, 0}));
    const Path room = FirstIn(wing, nObjectType::Instance);
    const Path desk = FirstIn(room, nObjectType::Instance);
};

TEST_F(GroupsTreeTest, ARenameAndItsUndoShowInEveryRow) {
    // The edit is made in the first placement only, yet both placements must show it, because they
    // share one history.
    EditCell(Wing(0)->child(0), 0, "Office");
    EXPECT_THAT(Column(0), ElementsAre("Main Sketch", "Wing", "Office", "Desk", "Wing", "Office", "Desk"));
    UndoManagement::Undo();
    EXPECT_THAT(Column(0), ElementsAre("Main Sketch", "Wing", "Room", "Desk", "Wing", "Room", "Desk"));
}

TEST_F(GroupsTreeTest, RowsFollowTheModelAndItsSelection) {
    // Collapsed on purpose: the rows change twice below, and this row must still be collapsed
    // afterwards while its neighbour stays expanded.
    Wing(1)->setExpanded(false);
    const Path third = Place(wing, Gryph::Transf3d::translation({40, 0, 0}));
    Selection::SetSelections({wing, third});
    // The tree takes over the model's selection with a delay, hence the wait. Wing(1) lies between
    // the two selected rows and must stay out.
    EXPECT_TRUE(WaitFor([&] { return Tree()->selectedItems() == QList{Wing(0), Wing(2)}; }));
    UndoManagement::Undo();
    EXPECT_EQ(Row(0)->childCount(), 2);
    EXPECT_TRUE(Wing(0)->isExpanded() && !Wing(1)->isExpanded());

    Click(Wing(1));
    EXPECT_THAT(Selection::GetSelections(), ElementsAre(otherWing));
    // Ungrouping the second placement puts its content straight into the sketch, so the row at
    // index 1 now reads "Room". The first Wing is untouched.
    RunFromContextMenu("Ungroup");
    EXPECT_EQ(Wing(1)->text(0), "Room");
    NewFile(true);
    EXPECT_THAT(Column(0), ElementsAre("Main Sketch"));
}

TEST_F(GroupsTreeTest, DeletingPartOfTheEditingPathMovesTheEditingOut) {
    // Editing starts three levels deep, in the Desk of the first Wing, so that the deletion below
    // removes a group in the middle of the editing path.
    DoubleClick(Wing(0)->child(0)->child(0), 1);
    EXPECT_EQ(GroupEdit::GetInContextEditingPath(), desk);
    Wing(0)->child(0)->setSelected(true);
    Wing(1)->setSelected(true);
    // Deletes Room from the first Wing and the whole second Wing in one go. Desk disappears with
    // Room, so editing falls back to the nearest group that is left, `wing`. A single Undo must
    // bring back both deletions, hence seven rows again.
    Find<QAction>("DeleteGroup")->trigger();
    EXPECT_EQ(GroupEdit::GetInContextEditingPath(), wing);
    EXPECT_THAT(Column(0), ElementsAre("Main Sketch", "Wing"));
    UndoManagement::Undo();
    EXPECT_EQ(Column(0).size(), 7U);
}

TEST_F(GroupsTreeTest, TheStatusColumnShowsWhatMakesTheGroup) {
    const auto kind = [](QTreeWidgetItem* row) {
        return row->data(InstanceRow::kStatusColumn, InstanceRow::kKindIconRole).value<QIcon>().pixmap(16).toImage();
    };
    // QIcon has no equality operator, so icons are compared as images rendered at the same size,
    // 16.
    const auto icon = [](const char* name) { return QIcon(name).pixmap(16).toImage(); };
    ASSERT_TRUE(Kinetra::SetKinetraFile(Inside(room), "{}", "graph"));
    ASSERT_TRUE(SetArdelFamilyInformation(Inside(desk), {.bIsGeneratedFromARF = true}));
    // Neither a graph nor family information was set on Wing, so its cell carries no icon. The
    // other two are read through the second placement, although they were set through paths in the
    // first.
    EXPECT_TRUE(kind(Wing(0)).isNull());
    EXPECT_EQ(kind(Wing(1)->child(0)), icon(":/Images/Customizers/default_customizer_thumbnail.png"));
    EXPECT_EQ(kind(Wing(1)->child(0)->child(0)), icon(":/Images/Groups/group_tree_ardel@2x.png"));
}

TEST_F(GroupsTreeTest, AnUngroupedKinetraGroupLeavesNoBakeTagsBehind) {
    // Collects the bake node IDs found on the groups directly inside an instance; groups without
    // one are skipped. The check in here is an EXPECT because an ASSERT can't be used in a
    // function that returns a value.
    const auto tags = [](const Path& instance) {
        std::vector<std::string> found;
        Gryph::ObjectIDs groups;
        EXPECT_TRUE(Gryph::APIGetAllObjectsByTypeReadOnly(Inside(instance), nObjectType::Group, groups));
        for (const Gryph::ObjectID group : groups)
            if (std::string id; Kinetra::GetGroupBakeNodeID(Inside(instance), group, id))
                found.push_back(id);
        return found;
    };
    // "Room" is a Kinetra group whose node "desk" baked "Desk".
    KinetraFile graph;
    ASSERT_TRUE(graph.LoadKTGText(R"({"Nodes": [{"Id": "desk", "ConcreteType": "Velmo.SendToVelmo, VelmoPackage"}]})"));
    ASSERT_TRUE(Kinetra::SetKinetraFile(Inside(room), graph, graph.GetGUID()));
    // The tag sits on the group object inside Room, and names the node by the "Id" given in the
    // graph above.
    ASSERT_TRUE(
        Kinetra::SetGroupBakeNodeID(Inside(room), FirstIn(room, nObjectType::Group).GetFinalObjectID(), "desk"));

    Click(Wing(0)->child(0));
    // Desk moves up into Wing's history, and so does so in both placements. Its tag refers to a
    // node of Room's graph, which Wing doesn't have, so the tag must not move along. Undo has to
    // restore it in Room alone, and Redo has to drop it again.
    RunFromContextMenu("Ungroup");
    EXPECT_THAT(Column(0), ElementsAre("Main Sketch", "Wing", "Desk", "Wing", "Desk"));
    EXPECT_THAT(tags(wing), IsEmpty());
    UndoManagement::Undo();
    EXPECT_THAT(Column(0), ElementsAre("Main Sketch", "Wing", "Room", "Desk", "Wing", "Room", "Desk"));
    EXPECT_THAT(tags(room), ElementsAre("desk"));
    EXPECT_THAT(tags(wing), IsEmpty());
    UndoManagement::Redo();
    EXPECT_THAT(tags(wing), IsEmpty());
}

TEST_F(GroupsTreeTest, ACategoryGoesToTheOutermostSelectedGroups) {
    Wing(0)->setSelected(true);
    Wing(0)->child(0)->setSelected(true);
    // Both Wing and the Room inside it are selected, but the category is written to Wing alone;
    // Room keeps "Mass".
    Choose("Site");
    EXPECT_EQ(GetArdelFamilyInformation(Inside(wing)).familyCategory, "Site");
    EXPECT_EQ(GetArdelFamilyInformation(Inside(room)).familyCategory, "Mass");
    Click(Wing(0)->child(0));
    // For a nested group the box shows the category of the group around it, "Site", rather than
    // its own "Mass", and can't be changed there.
    EXPECT_EQ(Find<QComboBox>()->currentText(), "Site");
    EXPECT_FALSE(Find<QComboBox>()->isEnabled());
}

using UndoPanelTest = PanelFixture;

TEST_F(UndoPanelTest, RollingAGroupBackUndoesOnlyItsEdit) {
    Open("undo management dock");
    // The extra boxes have volumes 1, 2 and 4, so the total tells which of them are present. The
    // group's history gets two states, its making and the box of volume 2, while the other two
    // boxes belong to the sketch.
    const Path instance = Group(Box());
    Box({0, 0, 0}, {1, 1, 1});
    Box({0, 0, 0}, {2, 1, 1}, instance);
    Box({0, 0, 0}, {4, 1, 1});
    ASSERT_EQ(Row(1)->childCount(), 2);
    EXPECT_EQ(Row(1)->child(0)->text(3), "Main Sketch");

    // Rolls the group back to its first state. The total becomes 1000 for the default box plus 1
    // and 4 from the sketch; 1007 would mean that the group's box was still there, and a smaller
    // sum that sketch edits were undone too. The bold font marks the state the history is now in.
    DoubleClick(Row(1)->child(0));
    EXPECT_NEAR(Volume(), 1005, 1e-6);
    EXPECT_TRUE(Row(1)->child(0)->font(0).bold() && !Row(1)->child(1)->font(0).bold());
    // Once its instance is deleted the group's row stays in the list, marked as inactive.
    EXPECT_TRUE(Gryph::APIDeleteObject(Model::GetHistoryID(), instance.GetFinalObjectID()));
    EXPECT_TRUE(Row(1)->text(0).endsWith(" *Inactive*"));
}

TEST_F(UndoPanelTest, AGroupWhoseMakingIsUndoneKeepsTheNameItHad) {
    Open("undo management dock");
    Selection::SetSelections({Box()});
    ASSERT_TRUE(Commands::DoCommand(kGroupGroup));
    ASSERT_EQ(Tree()->topLevelItemCount(), 2);
    // Read while the group exists, to compare with the row after Undo, when the group itself is
    // gone but its row remains.
    const QString name = Row(1)->text(0);
    ASSERT_TRUE(name.startsWith("Group ")) << name.toStdString();

    ASSERT_TRUE(UndoManagement::Undo());
    EXPECT_EQ(Row(1)->text(0), name + " *Inactive*");
    ASSERT_TRUE(UndoManagement::Redo());
    EXPECT_EQ(Row(1)->text(0), name);
}

TEST_F(UndoPanelTest, EveryColumnIsInSightAtTheDefaultWidth) {
    Open("undo management dock");
    Box();
    QTreeWidget* tree = Tree();
    constexpr int kEnoughToRead = 60;
    // The position is the column's left edge. If column 3 starts at 300, the viewport must be at
    // least 360 wide.
    EXPECT_LE(tree->columnViewportPosition(3) + kEnoughToRead, tree->viewport()->width());
    const QTreeWidgetItem* state = Row(0)->child(0);
    ASSERT_TRUE(state);
    EXPECT_LT(tree->fontMetrics().horizontalAdvance(state->text(1)), tree->columnWidth(1)) << "the time, whole";
}

TEST_F(UndoPanelTest, StatesCanBeMergedRenamedAndReplaced) {
    for (int i = 0; i < 3; ++i)
        Box();
    Open("undo management dock");
    Click(Row(0)->child(0));
    // The first and third states are not neighbours, so merging them is refused and the three
    // states stay. The second and third can be merged, which leaves two rows.
    Click(Row(0)->child(2), 0, Qt::ControlModifier);
    RunFromContextMenu("Merge States");
    EXPECT_THAT(BalloonTexts(), HasSubstr("Unable to merge the selected states."));
    Click(Row(0)->child(1));
    Click(Row(0)->child(2), 0, Qt::ControlModifier);
    RunFromContextMenu("Merge States");

    Click(Row(0)->child(1));
    ExpectDialog([](QDialog& dialog) { Enter(dialog.findChild<QLineEdit*>(), "Two boxes"); });
    RunFromContextMenu("Rename");
    EXPECT_EQ(Column(0).back(), "Two boxes");
    // Steps back behind the merged state, so the new level replaces "Two boxes" in the list
    // instead of following it.
    UndoManagement::Undo();
    Storeys(1);
    EXPECT_THAT(Column(0), ElementsAre("Main Sketch", testing::StartsWith("State "), "Add Level"));
}

/// Takes every press in the view, as the sun's and the camera's handles do.
struct HeldHandle : DragHandle {
    bool Grab(const PointerEvent&) override { return true; }
    // Does nothing, so the states during the drag come from the test's own Box() alone.
    void Drag(const PointerEvent&) override {}
};

TEST_F(UndoPanelTest, ADragShowsOnlyTheLossOfRedoStates) {
    Open("undo management dock");
    Box();
    const auto handle = std::make_shared<HeldHandle>();
    ToolManager::Instance().AddDragHandle(handle);
    // The handle takes this press, which begins a continuous action that lasts until the matching
    // MouseUp at the end of the test.
    Events::MouseDown({0.5, 0.5}, MouseButton::Left, {});
    ASSERT_TRUE(Tools::IsInContinuousAction());
    Box();
    EXPECT_EQ(Row(0)->childCount(), 1) << "a state added during the drag waits";
    // During a drag the list ignores the broadcast for all histories. The one naming the sketch's
    // history refreshes it at once, and the state added meanwhile appears with it, giving 2 rows.
    kUndoManagerDeleteAllRedo.Broadcast(UndoManagement::kAllHistories);
    EXPECT_EQ(Row(0)->childCount(), 1);
    kUndoManagerDeleteAllRedo.Broadcast(Model::GetHistoryID());
    EXPECT_EQ(Row(0)->childCount(), 2);
    Events::MouseUp({0.5, 0.5}, MouseButton::Left, {});
}

class ModelTreeTest : public PanelFixture {
protected:
    // `box` is already in the sketch here, and is still its only body, so the first face found
    // belongs to it. The cylinder is added later for that reason, then grouped and placed a second
    // time: two instances that share one history.
    ModelTreeTest() {
        const Gryph::HistoryID root = Model::GetHistoryID();
        EXPECT_TRUE(Gryph::APICreateMaterial(root, {.name = "Brick"}, {}, material));
        EXPECT_TRUE(
            Gryph::APISetObjectsMaterial(root, {FirstIn({}, nObjectType::Face).GetFinalObjectID()}, material, true));
        EXPECT_TRUE(Gryph::Utils::SetOrCreateStringAttributeForObject(root, box.GetFinalObjectID(), "Use", "Office"));
        Model::SetObjectName(root, box.GetFinalObjectID(), "Tower");
        Levels::SetLevelsToObjects(Storeys(1), {box});
        Gryph::ObjectID cylinder{};
        EXPECT_TRUE(Gryph::APIAddCylinder(root, {}, 1, 1, 3, cylinder));
        Place(Group({{root, cylinder}}), Gryph::Transf3d::translation({5, 0, 0}));
        Open("model tree dock");
    }

    /// The sketch's row, or null.
    QTreeWidgetItem* SketchRow() {
        // Column 2 holds the history's ID. The search spares the tests from relying on the order
        // of the top-level rows.
        for (int row = 0; row < Tree()->topLevelItemCount(); ++row)
            if (Row(row)->text(2).toULongLong() == Model::GetHistoryID())
                return Row(row);
        return nullptr;
    }

    const Path box = Box({0, 0, 0}, {10, 10, 30});
    Gryph::ObjectID material{};
};

TEST_F(ModelTreeTest, DescribesAndFindsObjects) {
    // One row for the sketch and one for the cylinder's group, which is listed once despite its
    // two placements.
    EXPECT_EQ(Column(0).size(), 2U);
    // Searching for an ID opens the tree as far as needed: the rows checked below did not exist a
    // moment ago.
    Find<QLineEdit>("lineEdit")->setText(QString::number(FirstIn({}, nObjectType::Edge).GetFinalObjectID()));
    EXPECT_EQ(Tree()->selectedItems().size(), 2);
    const std::vector<std::string> rows = Column(0);
    EXPECT_THAT(rows, Contains("Body - Box((0, 0, 0), (10, 10, 30)) Name: Tower Report Area By Level"));
    EXPECT_THAT(rows, Contains("Shell - Box((0, 0, 0), (10, 10, 30)) - 6 Faces"));
    EXPECT_THAT(rows, Contains(HasSubstr(" Back Material " + std::to_string(material))));
    EXPECT_THAT(rows, Contains(HasSubstr(" Key: Use, Value: Office")));
    // A change to the model empties the opened rows again.
    Box();
    EXPECT_EQ(Row(0)->childCount(), 0);
}

TEST_F(ModelTreeTest, OpeningAHistoryListsItsObjectsAndOpeningAnObjectListsItsParts) {
    QTreeWidgetItem* sketch = SketchRow();
    ASSERT_TRUE(sketch);
    emit Tree()->itemClicked(sketch, 0);
    ASSERT_GT(sketch->childCount(), 0);
    EXPECT_EQ(Column(0).size(), std::size_t(Tree()->topLevelItemCount() + sketch->childCount()))
        << "no part has a row before its object is opened";
    QTreeWidgetItem* tower = nullptr;
    for (int child = 0; child < sketch->childCount(); ++child)
        if (sketch->child(child)->text(1).toULongLong() == box.GetFinalObjectID())
            tower = sketch->child(child);
    ASSERT_TRUE(tower);
    // Without children Qt would by default draw no expand arrow, and the user could not open the
    // row to have its parts listed.
    EXPECT_EQ(tower->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    tower->setExpanded(true);
    EXPECT_THAT(Column(0), Contains(HasSubstr(" Key: Use, Value: Office")));
    EXPECT_THAT(Column(0), Contains(testing::StartsWith("Lump - ")));
    EXPECT_THAT(Column(0), Not(Contains(testing::StartsWith("Shell - ")))) << "a part's parts wait for it to open";
}

TEST_F(ModelTreeTest, TheRowsOfTheSelectionAreSelectedAndNoOthers) {
    std::vector<Path> boxes;
    // The gaps left by boxes[1] and boxes[4] in the selection below would show up if a whole range
    // of rows were selected.
    for (int i = 0; i < 5; ++i)
        boxes.push_back(Box({20.0 * i + 20, 0, 0}, {20.0 * i + 25, 5, 5}));
    // Objects have rows only after their history is opened.
    for (int row = 0; row < Tree()->topLevelItemCount(); ++row)
        if (Row(row)->text(2).toULongLong() == Model::GetHistoryID())
            emit Tree()->itemClicked(Row(row), 0);
    const auto selectedIds = [this] {
        std::set<Gryph::ObjectID> ids;
        for (const QTreeWidgetItem* row : Tree()->selectedItems())
            ids.insert(row->text(1).toULongLong());
        return ids;
    };
    Selection::SetSelections({box, boxes[0], boxes[2], boxes[3]});
    const std::set<Gryph::ObjectID> expected{box.GetFinalObjectID(), boxes[0].GetFinalObjectID(),
                                             boxes[2].GetFinalObjectID(), boxes[3].GetFinalObjectID()};
    EXPECT_TRUE(WaitFor([&] { return selectedIds() == expected; })) << selectedIds().size();
}

TEST_F(ModelTreeTest, AnyRowCanBeSelectedOnceItsOwnersAreOpened) {
    std::set<std::pair<QString, QString>> kindsSeen;
    // Expanding a row adds its children right behind it, so the iterator reaches them next and the
    // loop walks down through the whole tree.
    for (QTreeWidgetItemIterator row(Tree()); *row; ++row) {
        (*row)->setExpanded(true);
        // Tries one row of each kind per history to keep the run short. The kind is the text
        // before the first " - ", so "Shell - Box(...) - 6 Faces" counts as "Shell"; the cut at 12
        // characters groups rows that have no such separator. Top-level rows are histories, not
        // objects, and are passed over.
        if (!(*row)->parent() ||
            !kindsSeen.emplace((*row)->text(0).section(" - ", 0, 0).left(12), (*row)->text(2)).second)
            continue;
        emit Tree()->itemClicked(*row, 0);
        EXPECT_EQ(Selection::GetFirstSelectedObject().GetFinalObjectID(), (*row)->text(1).toULongLong());
        Settle();
        // Draws the view with this object selected, so that highlighting each kind is exercised
        // too.
        QImage picture;
        window->GenerateImageAtResolution(32, 32, picture);
    }
    EXPECT_GT(kindsSeen.size(), 20U);
}

TEST_F(ModelTreeTest, ColumnsOfNumbersSortAsNumbersAndEveryCellTipsTheDescription) {
    // Positions in the sketch of one and of two digits, which sort differently as texts.
    for (int i = 0; i < 10; ++i)
        Box({20.0 * i + 20, 0, 0}, {20.0 * i + 25, 5, 5});
    QTreeWidgetItem* sketch = SketchRow();
    ASSERT_TRUE(sketch);
    emit Tree()->itemClicked(sketch, 0);
    // At least 11 rows are needed for the positions to reach two digits. As text "10" would come
    // before "9", and the ascending check would fail.
    ASSERT_GT(sketch->childCount(), 10);
    for (const int column : {1, 3})
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            Tree()->sortByColumn(column, order);
            std::vector<quint64> numbers;
            for (int child = 0; child < sketch->childCount(); ++child)
                numbers.push_back(sketch->child(child)->text(column).toULongLong());
            EXPECT_TRUE(order == Qt::AscendingOrder ? std::ranges::is_sorted(numbers)
                                                    : std::ranges::is_sorted(numbers, std::greater{}))
                << "column " << column << ", order " << order;
        }
    const QTreeWidgetItem* row = sketch->child(0);
    EXPECT_THAT(row->text(0).toStdString(), testing::StartsWith("Body - Box("));
    for (int column = 0; column < Tree()->columnCount(); ++column)
        EXPECT_EQ(row->data(column, Qt::ToolTipRole).toString(), row->text(0)) << column;
}

TEST_F(ModelTreeTest, ExpandAllListsEveryPartUnlessThatWouldBeTooManyRows) {
    const auto countShells = [this] {
        return std::ranges::count_if(Column(0), [](const std::string& row) { return row.starts_with("Shell - "); });
    };
    QTreeWidgetItem* sketch = SketchRow();
    ASSERT_TRUE(sketch);
    const auto choose = [this](QTreeWidgetItem* row) {
        Tree()->clearSelection();
        row->setSelected(true);
    };
    // Whether the wait cursor shows as the rows open.
    std::set<bool> waiting;
    // Notes the cursor at every opening. A set with one value proves both that rows were opened
    // and that the cursor was the same each time, as an empty set would not match.
    QObject::connect(Tree(), &QTreeWidget::itemExpanded, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waiting.insert(cursor && cursor->shape() == Qt::WaitCursor);
    });
    emit Tree()->itemClicked(sketch, 0);
    choose(sketch->child(0));
    // The model is small, so everything is opened, including the group's history that was never
    // clicked.
    RunFromContextMenu("Expand All");
    EXPECT_EQ(countShells(), 2) << "the box's and the grouped cylinder's, though only one row was chosen";
    EXPECT_EQ(std::exchange(waiting, {}), std::set{false});

    // Two thousand more boxes would add some 200,000 rows: only the chosen row's parts are listed.
    for (int i = 0; i < 2'000; ++i)
        Box({2.0 * i, 20, 0}, {2.0 * i + 1, 21, 1});
    // Adding the boxes closed the sketch's row, so it has to be opened again before a child can be
    // chosen.
    emit Tree()->itemClicked(sketch, 0);
    choose(sketch->child(0));
    const std::size_t listed = Column(0).size();
    RunFromContextMenu("Expand All");
    EXPECT_GT(Column(0).size(), listed);
    EXPECT_LT(Column(0).size(), listed + 1'000) << "not the 200,000 rows of every box's parts";

    // The sketch's own row stands for all its objects: their parts are listed as far as 100,000 rows go.
    choose(sketch);
    // The previous Expand All left its own entries here.
    waiting.clear();
    RunFromContextMenu("Expand All");
    // The lower bound shows that the listing goes on until close to the limit rather than giving
    // up early.
    EXPECT_GT(Column(0).size(), listed + 90'000);
    EXPECT_LE(Column(0).size(), listed + 100'000);
    EXPECT_EQ(waiting, std::set{true});
}

using ModelCheckTest = PanelFixture;

TEST_F(ModelCheckTest, CommandsSayHowItWent) {
    Box();
    ExpectQuestion("The model checked clean!", "OK");
    Run("Validate Model");
    ExpectQuestion("The model remains unchanged.", "OK");
    Run("Split at nonmanifold geometry");
    // With text that is no number the command ends without reporting a result, so no question is
    // announced for it. The second run accepts the dialog as it stands and does report.
    ExpectDialog([](QDialog& dialog) { Enter(dialog.findChild<QLineEdit*>(), "abc"); });
    Run("Clean Model");
    ExpectDialog([](QDialog& dialog) { dialog.accept(); });
    ExpectQuestion("The model was already clean", "OK");
    Run("Clean Model");

    const Path outer = Group(Group(Box()));
    ExpectQuestion("The model was unnested.", "OK");
    window->DebugUnnestModel();
    // FirstIn throws when it finds nothing, which here means that the inner instance is gone.
    // After Undo the same path must lead to it again.
    EXPECT_ANY_THROW(FirstIn(outer, nObjectType::Instance));
    UndoManagement::Undo();
    EXPECT_NO_THROW(FirstIn(outer, nObjectType::Instance));
}

} // namespace
