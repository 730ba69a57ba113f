#pragma once

#include "core/styles/VisualStyle.h"

#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QColorDialog;
class QFormLayout;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

/// One page of the Visual Styles panel. It makes controls that are tied to a getter and a setter of the core, and
/// lays them out in the panel's tree, which owns them.
class StylePage {
public:
    template <class Value>
    struct Setting {
        std::function<Value()> get;
        std::function<void(Value)> set;
    };
    using Widgets = std::vector<QWidget*>;

    /// The least width of whatever stands in the left column.
    static constexpr int kLabelWidth = 130;

    StylePage(QTreeWidget& tree, QColorDialog& colorDialog) : tree(tree), colorDialog(colorDialog) {}

    /// Shows the core's values in all controls. It calls no setter.
    void Load() const;
    /// Adds a step to Load.
    void OnLoad(std::function<void()> step) { loaders.push_back(std::move(step)); }

    QTreeWidgetItem* AddItem(QWidget* widget, QTreeWidgetItem* parent = nullptr);
    void AddSection(const QString& title, const char* objectName);
    /// Adds an item with a form of two columns; `fill` adds its rows.
    QTreeWidgetItem* AddGroup(int topMargin, int bottomMargin, const std::function<void(QFormLayout&)>& fill);

    static QLabel* Label(const QString& text, const char* objectName);
    /// A label whose text is made again on every load and every move of the slider.
    QLabel* ValueLabel(const char* objectName, QSlider* slider, const std::function<QString()>& text);
    QCheckBox* CheckBox(const QString& text, const Setting<bool>& setting, const char* objectName = "");
    /// The slider counts `steps` for a value of 1.
    QSlider* Slider(const Setting<float>& setting, int maximum = 100, float steps = 100);
    /// A spin box that moves with the slider and moves it.
    QSpinBox* SpinBoxFor(QSlider* slider, const char* objectName);
    /// Every colour that the user passes in the dialog reaches the core at once; cancelling restores the old one.
    QPushButton* ColorButton(const Setting<Gryph::Color>& setting, const char* objectName = "");

    /// Enables the widgets whenever the user checks the box, and disables them when it is unchecked.
    static void EnableWith(QCheckBox* box, const Widgets& widgets);
    static void Enable(const Widgets& widgets, bool enabled);

    static Setting<bool> Flag(Velmo::SolidRendererFlags flag);
    /// True while the flag is not set.
    static Setting<bool> InvertedFlag(Velmo::SolidRendererFlags flag);

    /// The whole steps in a value. A float that was made from a whole number of steps gives that number back.
    static int ToSteps(float value, float steps = 100);

private:
    QTreeWidget& tree;
    QColorDialog& colorDialog;
    std::vector<std::function<void()>> loaders;
};

void BuildSurfacesPage(StylePage& page);
void BuildEdgesPage(StylePage& page);
void BuildEnvironmentPage(StylePage& page);
void BuildDiagnosticsPage(StylePage& page);
