/*
 * Tests the properties dock from end to end: a selection decides which form is shown, a test
 * types, clicks or drags in it, and the result is read back from the form, the kernel and the undo
 * states. The panel may replace its form after a change, so most tests look fields up again
 * through Find instead of keeping them. Typed geometry is taken only while EditGeometryEnabled is
 * set. Kernel lengths are in feet, so tests in metres convert with kMetersPerFoot.
 */
#include "PanelFixture.h"
#include "core/commands/Commands.h"
#include "core/images/ImageManager.h"
#include "core/kinetra/Kinetra.h"
#include "core/layers/Layers.h"
#include "core/levels/Levels.h"
#include "core/properties/ProjectProperties.h"
#include "core/properties/SelectedProperties.h"
#include "core/tools/Tools.h"
#include "core/undo/UndoStep.h"
#include "core/units/StringConversion.h"
#include "gryph/Geometry.h"
#include "gryph/operations/Operations.h"
#include "ui/view/QtGlintGLView.h"
#include "ui/visualprogramming/HistoryCustomizer.h"

#include <QPushButton>
#include <QSlider>

#include <numbers>

using namespace Velmo;
using namespace Massing;
using Gryph::nObjectType;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class PropertiesPanelTest : public PanelFixture {
protected:
    PropertiesPanelTest() { Open("PropertyDock"); }

    // Looks the field up at each call, as an earlier entry may have replaced the form.
    void Type(const QString& label, const QString& text) const { Enter(Find<QLineEdit>(label), text); }

    /// A new cylinder of that radius, and an edge on one of its circles.
    std::pair<Path, Path> CylinderAndCircleEdge(double radius) const {
        Gryph::ObjectID cylinder{};
        EXPECT_TRUE(Gryph::APIAddCylinder(root, {}, radius, 10, 24, cylinder));
        Gryph::ObjectIDs edges;
        EXPECT_TRUE(Gryph::APIGetObjectsByTypeReadOnly(root, cylinder, nObjectType::Edge, edges, false));
        const auto onCircle = [&](Gryph::ObjectID edge) {
            double found = 0;
            Gryph::Point3d center;
            Gryph::UnitVector3d normal, xAxis;
            Gryph::ObjectIDs siblings;
            bool isCircle = false;
            EXPECT_TRUE(Gryph::APIIsEdgeOnCircleReadOnly(root, edge, found, center, normal, xAxis, siblings, isCircle));
            return isCircle;
        };
        // A cylinder has straight edges along its side too, so the edges are asked one by one
        // until one lies on a circle.
        const auto edge = std::ranges::find_if(edges, onCircle);
        EXPECT_NE(edge, edges.end());
        // EXPECT_NE does not stop the function, so the end iterator is checked again before it is
        // read; without a circle the second path is empty.
        return {Path{{root, cylinder}}, edge == edges.end() ? Path{} : Path{{root, *edge}}};
    }

    const Gryph::HistoryID root = Model::GetHistoryID();
};

TEST_F(PropertiesPanelTest, ATowerOnAPodiumReportsItsFloors) {
    Gryph::ObjectIDs joined, cut;
    // Floors of 20 by 20 and 10 by 10 feet. The tower stands on top of the podium, so the joined
    // body has 400 sq ft below and 100 above.
    const Path podium = Box({0, 0, 0}, {20, 20, 10}), tower = Box({5, 5, 10}, {15, 15, 30});
    ASSERT_TRUE(Gryph::APIJoin(root, {podium.GetFinalObjectID(), tower.GetFinalObjectID()}, joined));
    // The 2 by 2 shaft reaches one foot past the body at both ends, so it cuts right through and
    // takes 4 sq ft from each floor.
    ASSERT_TRUE(Gryph::APICut(root, joined[0], {Box({9, 9, -1}, {11, 11, 31}).GetFinalObjectID()}, cut));
    Open("LevelDock");
    for (int i = 0; i < 3; ++i)
        Find<QAction>("AddLevelButton")->trigger();

    Open("PropertyDock");
    Selection::SetSelections({{{root, cut[0]}}});
    Find<QCheckBox>("UseLevelsCheckbox")->click();
    Find<QCheckBox>("CheckAllLevels")->click();
    // The lowest level cuts the podium, 400 - 4 = 396, and the two above it the tower, 100 - 4 =
    // 96 each: 396 + 96 + 96 = 588.
    EXPECT_EQ(Field("Area by Level"), "588 sq ft");
    Selection::ClearSelections();
    // With nothing selected the form is that of the whole sketch. A site of 294 sq ft makes the
    // ratio 588 / 294 = 2.
    Type("Site Area", "294");
    EXPECT_EQ(Field("Gross Area"), "588 sq ft");
    EXPECT_EQ(Field("Floor Area Ratio"), "2");
    Open("LevelDock");
    EXPECT_THAT(Column(1), ElementsAre("96 sq ft", "96 sq ft", "396 sq ft"));
}

TEST_F(PropertiesPanelTest, ATypedRadiusIsInTheUsersUnitAndInTheWorld) {
    Gryph::ObjectID body{};
    ASSERT_TRUE(Gryph::APIAddCylinder(root, {}, 1, 10, 24, body));
    // Radius 1 shown at scale 2 is a radius of 2 feet in the world.
    const Path doubled = Place(Group({{root, body}}), Gryph::Transf3d::scaling({}, 2));
    const double before = Volume();
    Model::SetUnitTypeCurrent(UnitType::MetricMeter);
    EditGeometryEnabled = true;
    // The face lies in the group's own history, so its path is made of the instance and that
    // history, not of the root.
    GroupEdit::SetInContextEditingPath(doubled);
    Gryph::ObjectIDs faces;
    const Path cylinder = FirstIn(doubled, nObjectType::Cylinder);
    EXPECT_TRUE(Gryph::APIGetObjectsByTypeReadOnly(Inside(doubled), cylinder.GetFinalObjectID(), nObjectType::Face,
                                                   faces, true));
    Selection::SetSelections({doubled.Child({Inside(doubled), faces.at(0)})});

    Type("Radius", "2");
    EXPECT_EQ(Field("Radius"), "2 m");
    // The radius goes from 2 feet to 2 metres, a factor of 1 / kMetersPerFoot. The height stays,
    // so the volume grows by the square of that, not by the cube. A mistake over the group's scale
    // would show here too.
    EXPECT_NEAR(Volume(), before / (kMetersPerFoot * kMetersPerFoot), 1e-6);
    UndoManagement::Undo();
    EXPECT_NEAR(Volume(), before, 1e-6);
}

TEST_F(PropertiesPanelTest, EverySelectedCircleTakesTheTypedRadiusAboutItsOwnCentre) {
    // Two column bases, of radii 1 and 2.
    Gryph::ObjectIDs small, large;
    ASSERT_TRUE(Gryph::APIAddCircle(root, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1, 24, small));
    ASSERT_TRUE(Gryph::APIAddCircle(root, {10, 0, 0}, {0, 0, 1}, {1, 0, 0}, 2, 24, large));
    const auto circle = [&](Gryph::ObjectID edge) {
        double radius = 0;
        Gryph::Point3d center;
        Gryph::UnitVector3d normal, xAxis;
        Gryph::ObjectIDs siblings;
        bool onCircle = false;
        EXPECT_TRUE(Gryph::APIIsEdgeOnCircleReadOnly(root, edge, radius, center, normal, xAxis, siblings, onCircle));
        // Rounded to nine decimals, so that the pairs of radius and centre can be compared with
        // plain equality.
        const auto rounded = [](double value) { return std::round(value * 1e9) / 1e9; };
        return std::pair(rounded(radius), rounded(center.x));
    };
    using Circles = std::vector<std::pair<double, double>>;
    const auto circles = [&] { return Circles{circle(small.front()), circle(large.front())}; };
    Gryph::GroupInstancePaths both;
    // Every edge of both circles is selected. They share one history and one scale, so EditRadius
    // sends them to the kernel in a single call.
    for (const Gryph::ObjectID edge : small)
        both.push_back(Path{{root, edge}});
    for (const Gryph::ObjectID edge : large)
        both.push_back(Path{{root, edge}});
    EditGeometryEnabled = true;
    Selection::SetSelections(both);
    EXPECT_EQ(Field("Radius"), "") << "the circles differ";
    EXPECT_THROW(Find<QTreeWidget>("Center"), std::runtime_error) << "each has a centre of its own";

    Type("Radius", "3");
    // Both radii become 3 while the centres stay at x = 0 and x = 10, so the second circle was not
    // drawn to the first one's centre.
    EXPECT_EQ(circles(), (Circles{{3, 0}, {3, 10}}));
    EXPECT_EQ(Field("Radius"), "3'");
    // A single undo brings back both radii.
    UndoManagement::Undo();
    EXPECT_EQ(circles(), (Circles{{1, 0}, {2, 10}}));
}

TEST_F(PropertiesPanelTest, TheEditToolComesBackForACircleAfterAKinetraGroup) {
    const Path circleEdge = CylinderAndCircleEdge(2).second;
    const Path generated = Group(Box({20, 0, 0}, {21, 1, 1}));
    ASSERT_TRUE(Kinetra::SetKinetraFile(Inside(generated), "{}", "graph"));
    auto* toolbar = Find<QToolBar>("PropertiesToolbar");
    // Fetches the first action at each call, so that no action is kept across a change of
    // selection.
    const auto editTool = [toolbar] { return toolbar->actions().at(0); };

    Selection::SetSelections({circleEdge});
    EXPECT_TRUE(toolbar->isHidden()) << "only for editable geometry";
    EditGeometryEnabled = true;
    // Cleared so that the first case of the loop is a real change of selection, made after editing
    // was switched on.
    Selection::ClearSelections();
    // The circle comes twice: the group between must hide the tool, and the second circle must
    // bring it back.
    for (const auto& [shown, offered] : {std::pair{circleEdge, true}, {generated, false}, {circleEdge, true}}) {
        Selection::SetSelections({shown});
        EXPECT_FALSE(toolbar->isHidden()) << "the toolbar stays once shown";
        EXPECT_EQ(editTool()->isVisible(), offered);
    }
    EXPECT_TRUE(editTool()->isEnabled());
}

TEST_F(PropertiesPanelTest, KinetraInputsNotRunStayWithinTheGroupsContextAndGoWhenItIsLeft) {
    // The smallest graph that gives the form an input: one slider node, and a view that marks it
    // as such. The shared Id "w" ties the two together.
    const json slider{{"Id", "w"}, {"ConcreteType", "NodeKit.Input.DoubleSlider, NodeKit"}, {"Name", "Width"}};
    const json view{{"Id", "w"}, {"IsSetAsInput", true}, {"IsSetAsOutput", false}};
    const json graph{{"Nodes", {slider}}, {"View", {{"NodeViews", {view}}}}};
    const Path generated = Group(Box());
    ASSERT_TRUE(Kinetra::SetKinetraFile(Inside(generated), graph.dump(), "graph"));
    const Path outside = Box({20, 0, 0}, {21, 1, 1});
    GroupEdit::SetInContextEditingPath(generated);
    const Path body = FirstIn(generated, nObjectType::Body);
    Gryph::ObjectIDs faces;
    ASSERT_TRUE(Gryph::APIGetObjectsByTypeReadOnly(Inside(generated), body.GetFinalObjectID(), nObjectType::Face, faces,
                                                   false));
    // Both lambdas search again at each call, since a change of selection may replace the widgets.
    const auto customizer = [this] { return Find<XCustomizerPropertiesController::HistoryCustomizer>(); };
    const auto run = [this] { return Find<QPushButton>("KinetraActionButton")->text().trimmed(); };

    Selection::SetSelections({body});
    ASSERT_EQ(customizer()->GetHistory(), Inside(generated)) << "the box an object shows is not emptied";
    ASSERT_TRUE(customizer()->isVisibleTo(dock));
    // Moves the input without running the graph, which the button reports as modified.
    customizer()->findChild<QSlider*>()->setValue(7);
    EXPECT_EQ(run(), "Run (modified)");

    // A face of the group has no box; its changed input waits for the box.
    Selection::SetSelections({generated.Child({Inside(generated), faces.at(0)})});
    Settle();
    EXPECT_FALSE(customizer()->isVisibleTo(dock));
    Selection::SetSelections({body});
    // The 7 was never run, yet it is still there after a selection without a box.
    EXPECT_EQ(customizer()->findChild<QSlider*>()->value(), 7);
    EXPECT_EQ(run(), "Run (modified)");

    // Outside the context nothing stays bound, also where the rows have no box.
    GroupEdit::SetInContextEditingPath({});
    Gryph::ObjectIDs outsideFaces;
    ASSERT_TRUE(
        Gryph::APIGetObjectsByTypeReadOnly(root, outside.GetFinalObjectID(), nObjectType::Face, outsideFaces, false));
    Selection::SetSelections({Path{{root, outsideFaces.at(0)}}});
    Settle();
    // The context was left, so the customizer must no longer hold the group's history, even though
    // the face now selected shows no box that would have bound another.
    EXPECT_EQ(customizer()->GetHistory(), Gryph::INVALID_ID);
}

TEST_F(PropertiesPanelTest, ATypedVolumeScalesTheBody) {
    Selection::SetSelections({Box()});
    EXPECT_TRUE(Find<QLineEdit>("Volume")->isReadOnly());
    EditGeometryEnabled = true;
    Model::SetUnitTypeCurrent(UnitType::MetricMeter);
    // None of these may change the body. Only "much" fails to parse and brings the balloon; zero,
    // a negative number and an empty text are dropped quietly.
    for (const char* text : {"0", "-3", "", "much"})
        Type("Volume", text);
    EXPECT_THAT(BalloonTexts(), HasSubstr("The input volume has an invalid format."));
    EXPECT_NEAR(Volume(), 1000, 1e-6);
    Type("Volume", "8");
    // 8 cubic metres in cubic feet, about 282.5, as the model keeps feet whatever unit is typed.
    EXPECT_NEAR(Volume(), 8 / std::pow(kMetersPerFoot, 3), 1e-6);
    // One undo leads straight back to 1000, so the four refused texts have left no step behind.
    UndoManagement::Undo();
    EXPECT_NEAR(Volume(), 1000, 1e-6);
}

TEST_F(PropertiesPanelTest, ARefusedValueStaysToBeMendedAndEscapeBringsBackTheModelsValue) {
    // A radius of 2 metres, given to the kernel in feet.
    const auto [cylinder, circleEdge] = CylinderAndCircleEdge(2 / kMetersPerFoot);
    Model::SetUnitTypeCurrent(UnitType::MetricMeter);
    EditGeometryEnabled = true;

    struct Case {
        Gryph::GroupInstancePaths selection;
        const char* label;
        const char* typed;
        const char* balloon;
    };
    // The selection decides the form: an edge has a radius, a body a volume, and an empty
    // selection gives the fields of the sketch.
    const Case cases[] = {
        {{circleEdge}, "Radius", "abc", "The input radius has an invalid format."},
        {{cylinder}, "Volume", "much", "The input volume has an invalid format."},
        {{}, "Target Area", "wide", "Invalid Target Area. Must be greater than or equal to zero."},
    };
    for (const Case& each : cases) {
        Selection::SetSelections(each.selection);
        const std::string shown = Field(each.label);
        Type(each.label, each.typed);
        // The refused text stays in the field so that it can be corrected; it is Escape that
        // brings back what was shown before.
        EXPECT_EQ(Field(each.label), each.typed) << each.label;
        EXPECT_THAT(BalloonTexts(), HasSubstr(each.balloon));
        auto* field = Find<QLineEdit>(each.label);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(Field(each.label), shown) << each.label;
    }
    EXPECT_EQ(UndoManagement::GetHistoryStates(root).size(), 1u) << "only the cylinder was made";
}

TEST_F(PropertiesPanelTest, AValueTheModelAlreadyHasIsShownAgainInTheFormsWords) {
    const Path cube = Box();
    EditGeometryEnabled = true;
    struct Case {
        Gryph::GroupInstancePaths selection;
        const char* label;
        const char* typed;
        const char* shown;
    };
    // Typed without separator or unit, each value must come back in the form's own wording, also
    // when the model did not change.
    const Case cases[] = {
        {{}, "Target Area", "1234", "1,234 sq ft"},
        {{}, "Target Area", "1234", "1,234 sq ft"}, // now the sketch's own value
        {{}, "Site Area", "0", "0 sq ft"},
        {{cube}, "Volume", "1000", "1,000 cu ft"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.label) + " " + each.typed);
        Selection::SetSelections(each.selection);
        Type(each.label, each.typed);
        EXPECT_EQ(Field(each.label), each.shown);
        // Leaving the field takes nothing more.
        Find<QLineEdit>(each.label)->clearFocus();
        EXPECT_EQ(Field(each.label), each.shown);
    }
    EXPECT_EQ(GetProjectTargetArea(), 1234);
    EXPECT_EQ(BalloonTexts(), "");
    // Four values are typed, but only the first adds a step. The typed volume of 1000 gives a
    // ratio of 1, and OnVolumeEdited takes that without an edit.
    EXPECT_EQ(UndoManagement::GetHistoryStates(root).size(), 2u) << "the cube and the first target area";
}

TEST_F(PropertiesPanelTest, ABoxWithOneReversedFaceSaysWhyItHasNoVolume) {
    const Path box = Box();
    Selection::SetSelections({box});
    EXPECT_TRUE(Find<QLineEdit>("Volume")->placeholderText().isEmpty());
    Gryph::ObjectIDs faces;
    ASSERT_TRUE(Gryph::APIGetObjectsByTypeReadOnly(root, box.GetFinalObjectID(), nObjectType::Face, faces, false));
    // Turning one face round is enough for the box to stop counting as closed, though no face is
    // missing.
    ASSERT_TRUE(Gryph::APIReverseFaces(root, {faces.at(0)}));
    // Looked up after the change, as the form from before may have been replaced.
    QLineEdit* volume = Find<QLineEdit>("Volume");
    EXPECT_EQ(volume->text(), "");
    // The reason stands in the placeholder, so the text stays empty and can't be taken for a
    // value.
    EXPECT_EQ(volume->placeholderText(), "Not closed");
    EXPECT_THAT(volume->toolTip().toStdString(), HasSubstr("Identify Watertight Issues"));
}

TEST_F(PropertiesPanelTest, TheMeasuresOfALargeSelectionFollowItsChanges) {
    Gryph::GroupInstancePaths boxes;
    {
        // Puts all 3000 boxes into one undo state instead of one for each.
        UndoManagement::StateManager state;
        for (int i = 0; i < 3000; ++i)
            boxes.push_back(Box({20.0 * i, 0, 0}, {20.0 * i + 10, 10, 10}));
        state.Apply("Boxes");
    }
    // They may take more than one turn of the event loop.
    const auto volume = [this] {
        const QLineEdit* field = Find<QLineEdit>("Volume");
        // Ends after 100,000 turns, so measures that never arrive fail the comparison instead of
        // hanging the test.
        for (int turn = 0; field->text().isEmpty() && turn < 100'000; ++turn)
            QCoreApplication::processEvents();
        return field->text().toStdString();
    };
    Selection::SetSelections(boxes);
    // Follows at once on the larger selection, whose measures may still be under way. The total
    // must be that of these 2000 boxes, 1000 cubic feet each, with nothing left over from the
    // other 3000.
    Selection::SetSelections({boxes.begin(), boxes.begin() + 2000});
    EXPECT_EQ(volume(), StringConversion::VolumeValueToString(2000 * 1000));
    Selection::SetSelections(boxes);
    // Deletes a box that is still selected: the total must drop to 2999 boxes without a new
    // selection.
    ASSERT_TRUE(Gryph::APIDeleteObject(root, boxes.back().GetFinalObjectID()));
    EXPECT_EQ(volume(), StringConversion::VolumeValueToString(2999 * 1000));
}

TEST_F(PropertiesPanelTest, TheMeasuresOfALargeSelectionStayThroughMovesAlongTheGroundAndNoOthers) {
    Open("LevelDock");
    for (int i = 0; i < 2; ++i)
        Find<QAction>("AddLevelButton")->trigger();
    Open("PropertyDock");
    Gryph::GroupInstancePaths boxes;
    Gryph::ObjectIDs ids;
    {
        UndoManagement::StateManager state;
        for (int i = 0; i < 1000; ++i) {
            boxes.push_back(Box({20.0 * i, 0, 0}, {20.0 * i + 10, 10, 10}));
            ids.push_back(boxes.back().GetFinalObjectID());
        }
        state.Apply("Boxes");
    }
    Selection::SetSelections(boxes);
    Find<QCheckBox>("UseLevelsCheckbox")->click();
    Find<QCheckBox>("CheckAllLevels")->click();
    // The measures, once they are all in.
    const auto measures = [this] {
        const QLineEdit* volume = Find<QLineEdit>("Volume");
        for (int turn = 0; volume->text().isEmpty() && turn < 100'000; ++turn)
            QCoreApplication::processEvents();
        return std::pair{Field("Volume"), Field("Area by Level")};
    };
    // What a new look at the same solids finds.
    const auto measuredAfresh = [&] {
        // Clearing first makes the panel measure the boxes anew, which gives the value that a kept
        // measure has to match.
        Selection::ClearSelections();
        Selection::SetSelections(boxes);
        return measures();
    };
    const auto first = measures();
    EXPECT_EQ(first.first, StringConversion::VolumeValueToString(1000 * 1000));

    struct Case {
        const char* name;
        std::function<void()> change;
    };
    const auto move = [&](const Gryph::Transf3d& transform) {
        // The transform is captured by value, because the returned function runs long after move
        // has returned. The boxes' ids are locals of the test and can be held by reference.
        return [&, transform] {
            UndoManagement::StateManager state;
            ASSERT_TRUE(Gryph::APITransformObjects(root, ids, transform));
            state.Apply("Move");
        };
    };
    // The cases build on each other: the undo takes back the lift just before it, and the turn
    // starts from where the boxes then are. Their order therefore matters.
    const Case cases[] = {
        {"along the ground", move(Gryph::Transf3d::translation({5, 3, 0}))},
        {"up, above the levels", move(Gryph::Transf3d::translation({0, 0, 100}))},
        {"down again by undo", [] { UndoManagement::Undo(); }},
        {"turned", move(Gryph::Transf3d::rotation({{0, 0, 0}, {1, 0, 0}}, std::numbers::pi / 2))},
    };
    std::pair<std::string, std::string> shown;
    for (const Case& c : cases) {
        c.change();
        // Read before measuredAfresh, which replaces the selection and with it any measures that
        // were kept.
        shown = measures();
        EXPECT_EQ(shown, measuredAfresh()) << c.name;
        // Lifted by 100 feet the boxes clear both levels. The volume is the same, but the area by
        // level must not be the first one any more.
        if (std::string_view(c.name) == "up, above the levels")
            EXPECT_NE(shown.second, first.second) << "the levels leave out what lies above them";
    }
}

TEST_F(PropertiesPanelTest, AMoveAlongTheGroundLeavesTheFormAsItIsAndOtherChangesShowInANewOne) {
    const Path box = Box();
    const Gryph::ObjectID id = box.GetFinalObjectID();
    Selection::SetSelections({box});
    const auto edit = [&](const std::function<void()>& change) {
        UndoManagement::StateManager state;
        change();
        state.Apply("Edit");
    };
    const auto move = [&](const Gryph::Vector3d& by) {
        return [&, by] { ASSERT_TRUE(Gryph::APITransformObjects(root, {id}, Gryph::Transf3d::translation(by))); };
    };
    // A QPointer turns null when its widget is deleted, which tells a rebuilt form from one that
    // was kept.
    const QPointer<QLineEdit> name = Find<QLineEdit>("Name");
    const std::string volume = Field("Volume");
    edit(move({5, 3, 0}));
    // The same widget after a move by (5, 3, 0): neither the volume nor anything else in the form
    // depends on it.
    EXPECT_EQ(Find<QLineEdit>("Name"), name.data());
    EXPECT_EQ(Field("Volume"), volume);

    edit(move({0, 0, 5}));
    // Find settles the window, which deletes the replaced form. Only after that can the old
    // pointer be expected to be null; Field does the same for the rename below.
    const QPointer<QLineEdit> raised = Find<QLineEdit>("Name");
    EXPECT_TRUE(name.isNull());
    edit([&] { ASSERT_TRUE(Model::SetObjectName(root, id, "Hall")); });
    EXPECT_EQ(Field("Name"), "Hall");
    EXPECT_TRUE(raised.isNull());
}

// Each group's history is told apart, and a form for each would make the edit's time grow with the square of them.
TEST_F(PropertiesPanelTest, AnEditOfManyGroupsAndItsUndoAndRedoBuildTheFormOnceEach) {
    constexpr int kGroups = 20;
    // Selected all through and never changed itself, so any new form comes from the edits of the
    // groups.
    const Path shown = Box({0, 0, -5}, {1, 1, -4});
    Selection::SetSelections({shown});
    auto* panel = window->findChild<QWidget*>("PropertiesPanel");
    ASSERT_TRUE(panel);
    // Lets the form for this selection be finished before the counting starts.
    Settle();
    // A form is a new child of the panel.
    struct FormCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            // The panel also gets children that are no widgets, and those do not count as forms.
            if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType())
                ++forms;
            // Lets the event go on to the panel, which is only watched here.
            return false;
        }
        int forms = 0;
    } counter;
    panel->installEventFilter(&counter);
    const auto formsOf = [&](const std::function<void()>& step) {
        // The count starts at zero for each step and is read as soon as the step returns, with no
        // settling here.
        counter.forms = 0;
        step();
        return counter.forms;
    };

    const int edit = formsOf([] {
        // One undo step around all 20 groups, so that a single undo and a single redo cover every
        // history made here.
        ASSERT_TRUE(UndoManagement::InUndoStep("Groups", [] {
            for (int i = 0; i < kGroups; ++i)
                Group(Box({3.0 * i, 0, 0}, {3.0 * i + 1, 1, 1}));
        }));
    });
    const int undo = formsOf([] { ASSERT_TRUE(UndoManagement::Undo()); });
    const int redo = formsOf([] { ASSERT_TRUE(UndoManagement::Redo()); });
    EXPECT_EQ(std::tuple(edit, undo, redo), std::tuple(1, 1, 1)) << "forms built by the edit, its undo and its redo";
    // The box shown measures 1 by 1 by 1 foot.
    EXPECT_EQ(Field("Volume"), "1 cu ft") << "the form shows the selection after the edit";
}

TEST_F(PropertiesPanelTest, TheGeometryCommandOpensAndClosesTheShownFieldsAtOnce) {
    Selection::SetSelections({Box()});
    // The command switches back and forth. The selection is left alone, so the field already shown
    // has to follow by itself.
    for (const bool editable : {true, false}) {
        ASSERT_TRUE(Commands::DoCommand("Edit: Geometry..."));
        EXPECT_EQ(EditGeometryEnabled, editable);
        EXPECT_EQ(Find<QLineEdit>("Volume")->isReadOnly(), !editable);
    }
}

TEST_F(PropertiesPanelTest, NamesAndLayersGoToTheObjectShown) {
    const Path first = Box(), second = Box();
    Layers::AddLayer(root, "Walls", true);
    Selection::SetSelections({first});
    Type("Name", "Hall");
    Choose("Walls");
    // The focus is left in the name field while the selection changes. "Hall" must neither be
    // given to the second box nor be lost from the first.
    Find<QLineEdit>("Name")->setFocus();
    Selection::SetSelections({second});
    EXPECT_EQ(Field("Name"), "");
    EXPECT_EQ(Model::GetObjectName(root, first.GetFinalObjectID()), "Hall");

    Selection::SetSelections({first, second});
    EXPECT_TRUE(Find<QLineEdit>("Name")->isReadOnly());
    // One box is on "Walls" and the other on no layer, so there is no single entry to show.
    EXPECT_EQ(Find<QComboBox>()->currentText(), "Multiple");
    // Applies to both boxes; the first one, which was on "Walls", shows it.
    Choose("No Layer");
    EXPECT_TRUE(Layers::GetObjectsLayerList({first}, false).empty());
}

TEST_F(PropertiesPanelTest, NamesInsideAGroupGoToTheObjectAndToTheGroupBeingEdited) {
    const Path instance = Group(Box());
    const Path body = FirstIn(instance, nObjectType::Body);
    GroupEdit::SetInContextEditingPath(instance);
    Selection::SetSelections({body});
    // The body belongs to the group's history, so its name is stored there and the instance in the
    // root stays nameless.
    Type("Name", "Core");
    EXPECT_EQ(Model::GetObjectName(Inside(instance), body.GetFinalObjectID()), "Core");
    EXPECT_EQ(Model::GetObjectName(root, instance.GetFinalObjectID()), "");

    Selection::ClearSelections();
    // With nothing selected while a group is being edited, the name field stands for the group
    // itself.
    Type("Name", "Tower");
    EXPECT_EQ(Model::GetGroupHistoryName(Inside(instance)), "Tower");
}

TEST_F(PropertiesPanelTest, LevelBoxesAddAndTakeOneLevelOrAll) {
    const Path box = Box();
    Selection::SetSelections({box});
    Find<QCheckBox>("UseLevelsCheckbox")->click();
    // The sketch has no levels yet, so there is nothing to check.
    EXPECT_FALSE(Find<QCheckBox>("CheckAllLevels")->isEnabled() || Find<QCheckBox>("CheckAllLevels")->isChecked());
    const Gryph::ObjectIDs levels = Storeys(4);
    ASSERT_TRUE(Levels::SetLevelsToObjects({levels[0], levels[2]}, {box}));
    // Asks the model which levels the selection has. The set sorts the ids, so the lists compared
    // with it have to be in rising order.
    const auto assigned = [] {
        std::set<Levels::LevelID> ids;
        Levels::GetLevelIDsFromSelectedObjects(Model::GetHistoryID(), ids);
        return std::vector(ids.begin(), ids.end());
    };
    const auto click = [this](const QString& name) { Find<QCheckBox>(name)->click(); };
    // The boxes are named after the id of their level, not after its place in the list.
    const auto level = [&](int index) { return QString("Level%1").arg(levels[index]); };

    EXPECT_FALSE(Find<QCheckBox>("CheckAllLevels")->isChecked());
    // Levels 0 and 2 are assigned so far: this click adds level 1, and the next one takes level 2
    // away again.
    click(level(1));
    EXPECT_THAT(assigned(), ElementsAre(levels[0], levels[1], levels[2]));
    click(level(2));
    EXPECT_THAT(assigned(), ElementsAre(levels[0], levels[1]));
    // Some levels are assigned and some are not, and the click must then give all of them. Once
    // all are assigned the same box takes them all away.
    click("CheckAllLevels");
    EXPECT_EQ(assigned(), levels);
    EXPECT_TRUE(Find<QCheckBox>(level(3))->isChecked());
    click("CheckAllLevels");
    EXPECT_THAT(assigned(), ElementsAre());

    click("UseLevelsCheckbox");
    EXPECT_FALSE(GetPropertiesForSelected().reportAreaByLevels);
    // Switching the areas off removes the boxes from the form, so Find throws. Switching them on
    // again must set the property again.
    EXPECT_THROW(Find<QCheckBox>("CheckAllLevels"), std::runtime_error) << "the levels go with the areas";
    click("UseLevelsCheckbox");
    EXPECT_TRUE(GetPropertiesForSelected().reportAreaByLevels);
}

TEST_F(PropertiesPanelTest, EditActionStartsTheEditToolOfTheSelectedCurveOnly) {
    EditGeometryEnabled = true;
    Gryph::ObjectIDs circle, spline;
    ASSERT_TRUE(Gryph::APIAddCircle(root, {40, 0, 0}, {0, 0, 1}, {1, 0, 0}, 3, 24, circle));
    ASSERT_TRUE(Gryph::APIAddSpline(root, {{0, 40, 0}, {5, 45, 0}, {10, 40, 0}, {15, 45, 0}}, false, 8, spline));
    const Path box = Box();
    const Path face = FirstIn({}, nObjectType::Face), straight = FirstIn({}, nObjectType::Edge);

    // One edge out of the middle of a curve is enough to find its tool. A face or a whole box has
    // none, so the selection tool stays active.
    const std::pair<Path, ToolType> cases[] = {
        {Path{{root, circle[5]}}, ToolType::EditCircle},
        {Path{{root, spline[3]}}, ToolType::EditSpline},
        {face, ToolType::Selection},
        {box, ToolType::Selection},
    };
    for (const auto& [selected, tool] : cases) {
        // Goes back to the selection tool first, so that the tool of the case before can't pass
        // for this one's.
        Tools::StartTool(ToolType::Selection);
        Selection::SetSelections({selected});
        Find<QToolBar>("PropertiesToolbar")->actions().at(0)->trigger();
        EXPECT_EQ(Tools::GetActiveToolType(), tool) << selected.GetFinalObjectID();
    }
}

TEST_F(PropertiesPanelTest, EscapeInAFieldDropsTheTypedTextAndGivesTheViewTheKeys) {
    const Path box = Box();
    ASSERT_TRUE(Model::SetObjectName(root, box.GetFinalObjectID(), "Hall"));
    Selection::SetSelections({box});
    auto* name = Find<QLineEdit>("Name");
    name->setFocus();
    // Puts the cursor behind "Hall", so that the typed letters make "Hallway" instead of replacing
    // the name.
    name->end(false);
    QTest::keyClicks(name, "way");
    ASSERT_EQ(name->text(), "Hallway");
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_EQ(name->text(), "Hall");
    EXPECT_EQ(window->focusWidget(), window->GetView());
    // Leaving the field afterwards gives the model nothing.
    emit name->editingFinished();
    EXPECT_EQ(Model::GetObjectName(root, box.GetFinalObjectID()), "Hall");
}

TEST_F(PropertiesPanelTest, ImagesInAGroupCanBePickedAndFaded) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.save(QString::fromStdString(TempPath("plan.png")));
    const Path instance = Group(Box());
    const Gryph::HistoryID group = Inside(instance);
    GroupEdit::SetInContextEditingPath(instance);
    const Gryph::ObjectHistoryID lower{group, ImageManager::ImportImage(group, TempPath("plan.png"), 5, 5, false)};
    ImageManager::ImportImage(group, TempPath("plan.png"), 5, 5, true);

    // The image imported last is at the top of the list, so row 1 is the first one.
    Click(Row(1));
    EXPECT_THAT(Selection::GetSelections(), ElementsAre(instance.Child(lower)));
    // The slider runs against the alpha: 20 steps to the right leave 235 of 255.
    for (int step = 0; step < 20; ++step)
        QTest::keyClick(Find<QSlider>(), Qt::Key_Right);
    EXPECT_FLOAT_EQ(GetImageData(lower).alpha, 235.F / 255);

    QSlider* slider = Find<QSlider>();
    // Held down as in a drag. Settling between the two values gives the panel the chance to
    // rebuild in the middle of it, which must not break the drag.
    slider->setSliderDown(true);
    for (const int value : {100, 255}) {
        slider->setValue(value);
        Settle();
    }
    slider->setSliderDown(false);
    // The far end of the slider, 255, is fully transparent.
    EXPECT_EQ(GetImageData(lower).alpha, 0);
    UndoManagement::Undo();
    // One undo goes back to 20, not to 100, so the whole drag was a single step.
    EXPECT_EQ(Find<QSlider>()->value(), 20);
}

} // namespace
