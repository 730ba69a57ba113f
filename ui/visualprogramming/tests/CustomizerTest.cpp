/*
 * Describes graph nodes as JSON, has widgets built from them and checks what these show and
 * report. Tests of single widgets go through Make, which puts them into one customizer that lasts
 * for the test, so a picker can find a text box made earlier or later. The last two tests go
 * through a CustomizerPropertiesController instead, with histories that Graph fills. Reported
 * collects the values a widget emits from that call on, so it is called after the widget is built
 * and before it is changed.
 */
#include "core/kinetra/Kinetra.h"
#include "gryph/Histories.h"
#include "testing/WindowFixture.h"
#include "ui/visualprogramming/CustomizerPropertiesController.h"
#include "ui/visualprogramming/HistoryCustomizer.h"
#include "ui/visualprogramming/InputWidgets.h"
#include "ui/visualprogramming/KinetraRunner.h"

#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QWheelEvent>

using namespace XCustomizerPropertiesController;

namespace {

// The part after the comma belongs to the type: the first test shows that a name without it, or in
// lower case, gets no widget.
constexpr const char* kSlider = "NodeKit.Input.DoubleSlider, NodeKit";
constexpr const char* kString = "NodeKit.Input.StringInput, NodeKit";

/// The inputs of graphs, in a customizer of the window's Properties panel or alone.
class CustomizerTest : public WindowFixture {
protected:
    // Runners are kept outside the fixture and would pass into the next test. This body runs
    // before the customizer and the window of the base class are destroyed.
    ~CustomizerTest() override { KinetraRunner::ClearKinetraRunners(); }

    /// A widget made for the node, in a customizer of its own.
    InputBaseWidget* Make(json node) {
        // emplace leaves an Id that the node already has; the others get "n", since a node without
        // one gets no widget.
        node.emplace("Id", "n");
        return HistoryCustomizer::CreateInputWidget(node, &customizer);
    }

    template <class Editor>
    Editor* EditorOf(InputBaseWidget* widget) {
        // Null both when no widget was made and when it holds no such editor. With several editors
        // of the type, one of them is returned.
        return widget ? widget->findChild<Editor*>() : nullptr;
    }

    /// A Kinetra history whose graph has these nodes, all of them inputs or outputs.
    static Gryph::HistoryID Graph(const json& nodes, const std::string& description = "") {
        json views = json::array();
        for (const json& node : nodes)
            views.push_back({{"Id", node.value("Id", "")}, {"IsSetAsInput", true}, {"IsSetAsOutput", true}});
        const json graph{{"Nodes", nodes}, {"View", {{"NodeViews", views}}}, {"Description", description}};
        Gryph::HistoryID history = Gryph::INVALID_ID;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. After a failure the caller goes on with what history holds.
        EXPECT_TRUE(Gryph::APICreateHistory(history, true));
        EXPECT_TRUE(Velmo::Kinetra::SetKinetraFile(history, graph.dump(), "guid"));
        return history;
    }

    // isVisibleTo asks whether a label would show if the widget did, so this works on widgets that
    // are never shown, and leaves out labels that were hidden on purpose.
    static QStringList Labels(const QWidget& widget) {
        QStringList texts;
        for (const QLabel* label : widget.findChildren<QLabel*>())
            if (label->isVisibleTo(&widget))
                texts << label->text();
        return texts;
    }

    /// The values that a widget reports.
    static std::shared_ptr<std::vector<json>> Reported(InputBaseWidget* widget) {
        // Shared between the test and the connection, so the values outlive whichever of the two
        // goes first.
        auto values = std::make_shared<std::vector<json>>();
        QObject::connect(widget, &InputBaseWidget::valueChanged, widget,
                         [values](json value) { values->push_back(value); });
        return values;
    }

    // Holds the widgets of all Make calls of a test, so earlier ones are still there when later
    // ones are made, and the order of the calls can matter.
    HistoryCustomizer customizer;
};

} // namespace

TEST_F(CustomizerTest, EachNodeTypeGetsItsWidgetAndNodesWithoutIdOrTypeGetNone) {
    const struct {
        json node;
        const std::type_info* widget; ///< null: none
    } cases[] = {
        {{{"ConcreteType", "NodeKit.Input.DoubleInput, NodeKit"}}, &typeid(NumberInput)},
        {{{"ConcreteType", kSlider}}, &typeid(NumberSliderInput)},
        {{{"ConcreteType", "NodeKit.Input.IntegerSlider, NodeKit"}}, &typeid(IntegerSliderInput)},
        {{{"ConcreteType", "NodeKit.Input.BoolSelector, NodeKit"}}, &typeid(BooleanInput)},
        {{{"ConcreteType", kString}, {"Name", "Label"}}, &typeid(StringInput)},
        {{{"ConcreteType", kString}, {"Name", "Velmo::3DTextInput"}}, &typeid(Velmo3DTextInput)},
        {{{"ConcreteType", kString}, {"Name", "Velmo::3DTextFontPicker"}}, &typeid(Velmo3DTextFontInput)},
        {{{"ConcreteType", kString}, {"Name", "Velmo::3DTextJustificationPicker"}},
         &typeid(Velmo3DTextJustificationInput)},
        {{{"ConcreteType", "NodeKit.Watch, NodeKit"}}, &typeid(StringInput)},
        {{{"ConcreteType", "VelmoUINodes.VelmoLengthString, VelmoUINodes"}}, &typeid(SingleLineStringInput)},
        // The name picks 3D-text widgets only among strings; the label follows it all the same.
        {{{"ConcreteType", kSlider}, {"Name", "Velmo::3DTextInput"}}, &typeid(NumberSliderInput)},
        {{{"ConcreteType", "NodeKit.Input.DoubleInput"}}, nullptr},
        {{{"ConcreteType", "nodekit.input.doubleinput, nodekit"}}, nullptr},
        {{{"ConcreteType", 3}}, nullptr},
        {json::object(), nullptr},
    };
    for (const auto& [node, widget] : cases) {
        InputBaseWidget* made = Make(node);
        // typeid of the dereferenced pointer gives the type of the object itself, not
        // InputBaseWidget. Names are compared instead of pointers, so a failure prints both types,
        // with "none" for no widget.
        EXPECT_EQ(made ? std::string(typeid(*made).name()) : "none", widget ? widget->name() : "none") << node.dump();
    }
    // Not through Make, which would add the missing Id.
    EXPECT_EQ(HistoryCustomizer::CreateInputWidget({{"ConcreteType", kSlider}}, &customizer), nullptr);
    EXPECT_EQ(Labels(*Make({{"ConcreteType", kSlider}, {"Name", "Velmo::3DTextInput"}})), QStringList{"Text"});
}

TEST_F(CustomizerTest, NumberBoxesAndSlidersTakeTheirRangesDecimalsAndStepsFromTheNode) {
    auto* number = EditorOf<QDoubleSpinBox>(Make({{"ConcreteType", "NodeKit.Input.DoubleInput, NodeKit"}}));
    EXPECT_EQ(number->decimals(), 12);
    // With 12 decimals a plain QDoubleSpinBox would read 0.000000000000, so the box has to drop
    // trailing zeros.
    EXPECT_EQ(number->text(), "0");
    EXPECT_EQ(number->objectName(), "ParameterSpinBox");

    // The slider counts steps from the minimum: a range of 1 in steps of 0.0001 gives 10000
    // positions, and 0.25 stands at 2500. A range of 1e6 in steps of 1 would need a million and is
    // held to 10000. Decimals shrink as the maximum grows: 12 beside the one digit of 1, 6 beside
    // the seven of 1e6. Without a range and value, the slider starts in the middle, at 1500 of
    // 3000.
    const struct {
        json range;
        int decimals, sliderMaximum, sliderStep, sliderValue;
    } cases[] = {
        {json::object(), 10, 3000, 1, 1500},
        {{{"MinimumValue", 0}, {"MaximumValue", 1}, {"StepValue", 0.0001}, {"InputValue", 0.25}}, 12, 10000, 1, 2500},
        {{{"MinimumValue", 0}, {"MaximumValue", 1}, {"StepValue", 0.5}}, 12, 2, 1, 0},
        {{{"MinimumValue", 0}, {"MaximumValue", 1e6}, {"StepValue", 1}}, 6, 10000, 1, 0},
    };
    for (const auto& [range, decimals, sliderMaximum, sliderStep, sliderValue] : cases) {
        json node = range;
        node["ConcreteType"] = kSlider;
        InputBaseWidget* widget = Make(node);
        auto* box = EditorOf<QDoubleSpinBox>(widget);
        auto* slider = EditorOf<QSlider>(widget);
        EXPECT_EQ(box->decimals(), decimals) << range;
        EXPECT_EQ(slider->minimum(), 0) << range;
        EXPECT_EQ(slider->maximum(), sliderMaximum) << range;
        EXPECT_EQ(slider->singleStep(), sliderStep) << range;
        EXPECT_EQ(slider->value(), sliderValue) << range;
    }

    // Box and slider follow each other, and each change is reported once.
    InputBaseWidget* widget = Make({{"ConcreteType", kSlider},
                                    {"MinimumValue", 0},
                                    {"MaximumValue", 10},
                                    {"StepValue", 0.5},
                                    {"InputValue", 2.5}});
    const auto reported = Reported(widget);
    // Position 10 in steps of 0.5 is 5, and 7.5 is position 15. Two changes must give two reports,
    // so the editor that follows the other must not report a second time.
    EditorOf<QSlider>(widget)->setValue(10);
    EXPECT_EQ(EditorOf<QDoubleSpinBox>(widget)->text(), "5");
    EditorOf<QDoubleSpinBox>(widget)->setValue(7.5);
    EXPECT_EQ(EditorOf<QSlider>(widget)->value(), 15);
    EXPECT_EQ(*reported, (std::vector<json>{5.0, 7.5}));
    // With signals blocked, box and slider still move together, to 1.0 / 0.5 = 2, but the count of
    // reports stays at two.
    widget->SetValue(1.0, true);
    EXPECT_EQ(EditorOf<QSlider>(widget)->value(), 2);
    EXPECT_EQ(reported->size(), 2u);

    // A range without width keeps the box and disables the slider.
    widget = Make({{"ConcreteType", kSlider}, {"MinimumValue", 2}, {"MaximumValue", 2}, {"InputValue", 2}});
    EXPECT_FALSE(EditorOf<QSlider>(widget)->isEnabled());
    EXPECT_EQ(EditorOf<QDoubleSpinBox>(widget)->value(), 2);

    auto* integer = EditorOf<QSpinBox>(
        Make({{"ConcreteType", "NodeKit.Input.IntegerSlider, NodeKit"}, {"MinimumValue", 1.9}, {"MaximumValue", "9"}}));
    // The end 1.9 loses its fraction. The text "9" is not a number, so the default maximum of 150
    // holds. Without an input value the box ends up at its minimum.
    EXPECT_EQ(integer->minimum(), 1);
    EXPECT_EQ(integer->maximum(), 150);
    EXPECT_EQ(integer->value(), 1);
    // Ends beyond the box's integers stop at its nearest ones.
    integer = EditorOf<QSpinBox>(Make({{"ConcreteType", "NodeKit.Input.IntegerSlider, NodeKit"},
                                       {"MinimumValue", -1e12},
                                       {"MaximumValue", 1e12},
                                       {"InputValue", 5}}));
    // A double of 1e12 does not fit an int, and C++ leaves converting it undefined, so the ends
    // have to be limited before the conversion.
    EXPECT_EQ(integer->minimum(), std::numeric_limits<int>::min());
    EXPECT_EQ(integer->maximum(), std::numeric_limits<int>::max());
    EXPECT_EQ(integer->value(), 5);
}

TEST_F(CustomizerTest, TheWheelChangesAValueOnlyWhenTheUserHasChosenIt) {
    // Focus is given in an active window only, so the customizer must be shown and active before
    // setFocus can work below.
    customizer.show();
    QApplication::setActiveWindow(&customizer);
    InputBaseWidget* slider = Make({{"ConcreteType", kSlider}, {"InputValue", 3}, {"MaximumValue", 12}});
    InputBaseWidget* integer = Make({{"ConcreteType", "NodeKit.Input.IntegerSlider, NodeKit"}, {"InputValue", 3}});
    InputBaseWidget* number = Make({{"ConcreteType", "NodeKit.Input.DoubleInput, NodeKit"}, {"InputValue", 3}});
    InputBaseWidget* justification =
        Make({{"ConcreteType", kString}, {"Name", "Velmo::3DTextJustificationPicker"}, {"InputValue", "Left"}});
    // Sends one notch, 120 units, downwards. The direction matters for the justification: "Left"
    // is its first item, so a notch upwards could not change it. The result tells whether the
    // editor kept the event.
    const auto wheel = [](QWidget* target) {
        QWheelEvent event(QPointF(2, 2), QPointF(target->mapToGlobal(QPoint(2, 2))), {}, {0, -120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted();
    };
    for (InputBaseWidget* row : {slider, integer, number, justification}) {
        row->show();
        const auto values = Reported(row);
        // Direct children only, because composite editors hold widgets of their own, such as the
        // scroll bars of a combo box's list, which would pass the type test below.
        for (QWidget* editor : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!qobject_cast<QAbstractSlider*>(editor) && !qobject_cast<QAbstractSpinBox*>(editor) &&
                !qobject_cast<QComboBox*>(editor))
                continue;
            SCOPED_TRACE(editor->metaObject()->className());
            // Unfocused, the wheel goes on to the panel, and gives no focus.
            EXPECT_EQ(editor->focusPolicy(), Qt::StrongFocus);
            EXPECT_FALSE(wheel(editor));
            EXPECT_TRUE(values->empty());
            editor->setFocus();
            // Without focus the checks that follow would say nothing, so the test stops here.
            ASSERT_TRUE(editor->hasFocus());
            wheel(editor);
            EXPECT_FALSE(values->empty());
            // A slider's row has two editors that report to the same list, so it must be empty for
            // the next one.
            values->clear();
        }
    }
}

TEST_F(CustomizerTest, TextsBooleansAndWatchesShowTheValueOfTheirKindOnly) {
    // The text "true" is not a JSON boolean, so it is not taken and the second button, False, is
    // checked.
    InputBaseWidget* boolean = Make({{"ConcreteType", "NodeKit.Input.BoolSelector, NodeKit"}, {"InputValue", "true"}});
    const QList<QRadioButton*> buttons = boolean->findChildren<QRadioButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "True");
    EXPECT_TRUE(buttons[1]->isChecked());
    const auto toggled = Reported(boolean);
    buttons[0]->click();
    // One click toggles both radio buttons, but a single value may be reported.
    EXPECT_EQ(*toggled, std::vector<json>{true});

    auto* watch =
        EditorOf<QPlainTextEdit>(Make({{"ConcreteType", "NodeKit.Watch, NodeKit"}, {"VelmoWatchValue", "15"}}));
    // Without an input value a watch shows the watched value and is read-only. With one, as below,
    // the input value wins and can be edited.
    EXPECT_EQ(watch->toPlainText(), "15");
    EXPECT_TRUE(watch->isReadOnly());
    auto* editable = EditorOf<QPlainTextEdit>(
        Make({{"ConcreteType", "NodeKit.Watch, NodeKit"}, {"InputValue", "a"}, {"VelmoWatchValue", "15"}}));
    EXPECT_EQ(editable->toPlainText(), "a");
    EXPECT_FALSE(editable->isReadOnly());

    const char* length = "VelmoUINodes.VelmoLengthString, VelmoUINodes";
    EXPECT_EQ(EditorOf<QLineEdit>(Make({{"ConcreteType", length}, {"Name", "Width"}})), nullptr);
    auto* line = EditorOf<QLineEdit>(Make({{"ConcreteType", length}, {"InputValue", "3' 4\""}}));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "3' 4\"");
}

TEST_F(CustomizerTest, ThePickersOf3DTextShowTheirChoiceInTheTextBoxOnceItIsThere) {
    // Families of one foundry, whose name a font keeps.
    QStringList families = QFontDatabase().families().filter(QRegularExpression("^[^\\[]*$"));
    // Two families are needed: one to start with and one to change to.
    ASSERT_GE(families.size(), 2);
    const QString family = families[0];
    InputBaseWidget* font =
        Make({{"ConcreteType", kString}, {"Name", "Velmo::3DTextFontPicker"}, {"InputValue", family.toStdString()}});
    EXPECT_NE(customizer.findChild<QLabel*>("FontTroubleshootingLabel"), nullptr);
    Make({{"ConcreteType", kString}, {"Name", "Velmo::3DTextInput"}, {"InputValue", "Hello"}});
    auto* box = customizer.findChild<QTextEdit*>("Velmo3DTextInput");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->toPlainText(), "Hello");
    // The font picker came first, so its choice reaches the box only when it changes.
    EXPECT_NE(box->font().family(), family);
    auto* fonts = EditorOf<QFontComboBox>(font);
    // This changes the current index, whose signal carries the family to the box, now that the box
    // exists.
    fonts->setCurrentFont(QFont(families[1]));
    EXPECT_EQ(box->font().family(), families[1]);

    // Made after the text box, unlike the font picker, so its starting choice reaches the box
    // during construction.
    InputBaseWidget* justification =
        Make({{"ConcreteType", kString}, {"Name", "Velmo::3DTextJustificationPicker"}, {"InputValue", "Right"}});
    auto* combo = customizer.findChild<QComboBox*>("JustificationComboBox");
    EXPECT_EQ(combo->currentText(), "Right");
    EXPECT_EQ(box->alignment(), Qt::AlignRight);
    const auto chosen = Reported(justification);
    combo->setCurrentText("Center");
    EXPECT_EQ(box->alignment(), Qt::AlignCenter);
    EXPECT_EQ(*chosen, std::vector<json>{"Center"});

    auto* missing = EditorOf<QFontComboBox>(
        Make({{"ConcreteType", kString}, {"Name", "Velmo::3DTextFontPicker"}, {"InputValue", "No Such Font"}}));
    EXPECT_EQ(missing->currentText(), "No Such Font (not found)");
}

TEST_F(CustomizerTest, ACustomizerShowsItsGraphsSectionsAndKeepsChangedValuesUntilRun) {
    const Gryph::HistoryID history =
        Graph({{{"Id", "w"}, {"ConcreteType", kSlider}, {"Name", "Width"}, {"InputValue", 3}},
               {{"Id", "out"}, {"ConcreteType", "NodeKit.Watch, NodeKit"}, {"Name", "Volume"}},
               {{"Id", "odd"}, {"ConcreteType", "NodeKit.Unknown, NodeKit"}, {"Name", "Odd"}}},
              "A box.");
    CustomizerPropertiesController controller;
    int changed = 0;
    QObject::connect(&controller, &CustomizerPropertiesController::PropertyChanged, [&changed] { ++changed; });
    controller.SetHistory(history);
    auto* shown = controller.findChild<HistoryCustomizer*>();
    ASSERT_NE(shown, nullptr);
    // Graph marks each node as input and output, yet each is listed once: the slider under the
    // inputs, the watch under the outputs. "Odd" is absent, because its type has no widget.
    EXPECT_EQ(Labels(*shown), (QStringList{"A box.", "INPUTS:", "Width", "WATCH NODE OUTPUTS:", "Volume"}));

    shown->findChild<QSlider*>()->setValue(0);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(shown->IsDirty());
    EXPECT_EQ(shown->GetPendingValues().size(), 1u);
    // A change of the group's model rebuilds the rows without the values.
    controller.SetHistory(history);
    EXPECT_EQ(controller.findChildren<HistoryCustomizer*>().size(), 1);
    // Broadcast by hand, as if the group had got a new delta. The pending values go with the old
    // rows, but the customizer still counts as modified, so Run stays due.
    Velmo::kModelChanged.Broadcast({history, Gryph::ChangeKind::NewDelta});
    EXPECT_TRUE(shown->GetPendingValues().empty());
    EXPECT_TRUE(shown->IsDirty());

    // No Kinetra group in context: the customizer stays, empty.
    controller.SetHistory(Gryph::INVALID_ID);
    // The same object as before, not a new one without a history.
    EXPECT_EQ(controller.findChild<HistoryCustomizer*>(), shown);
    EXPECT_EQ(shown->GetHistory(), Gryph::INVALID_ID);
    EXPECT_TRUE(Labels(*shown).isEmpty());
}

TEST_F(CustomizerTest, ThreeCustomizersKeepTheirEditsAndAFourthGroupWaits) {
    CustomizerPropertiesController controller;
    controller.SetHistory(Gryph::INVALID_ID);
    // Nothing is built before the first valid history.
    EXPECT_EQ(controller.findChild<HistoryCustomizer*>(), nullptr);

    std::vector<Gryph::HistoryID> groups;
    for (int i = 0; i < 4; ++i)
        groups.push_back(Graph({{{"Id", "w"}, {"ConcreteType", kSlider}, {"Name", "Width"}}}));
    // The controller keeps several customizers and shows one of them, so findChild alone could
    // return a hidden one. The cast gives both returns the same type, which the deduction of the
    // lambda's result needs.
    const auto shown = [&] {
        for (HistoryCustomizer* customizer : controller.findChildren<HistoryCustomizer*>())
            if (customizer->isVisibleTo(&controller))
                return customizer;
        return static_cast<HistoryCustomizer*>(nullptr);
    };
    for (int i = 0; i < 3; ++i) {
        controller.SetHistory(groups[i]);
        ASSERT_EQ(shown()->GetHistory(), groups[i]);
        // Leaves an edit in each group, at positions 10, 20 and 30, so that no customizer is free
        // for the fourth.
        shown()->findChild<QSlider*>()->setValue(10 * (i + 1));
    }
    EXPECT_EQ(controller.findChildren<HistoryCustomizer*>().size(), 3);
    controller.SetHistory(groups[3]);
    EXPECT_THAT(BalloonTexts(), testing::HasSubstr("The Kinetra Customizer server is busy."));

    // Back at a group with edits, its values are still there.
    controller.SetHistory(groups[1]);
    EXPECT_EQ(shown()->GetHistory(), groups[1]);
    // Position 10 * (1 + 1), as set in the loop for this group.
    EXPECT_EQ(shown()->findChild<QSlider*>()->value(), 20);
    EXPECT_EQ(shown()->GetPendingValues().size(), 1u);
}
