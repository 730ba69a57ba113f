#pragma once

/// The words of a Kinetra graph file.
namespace Velmo::KinetraKeys {

struct NodeTypes {
    const char* number;
    const char* numberSlider;
    const char* integerSlider;
    const char* boolean;
    const char* string;
    const char* watch;
    const char* lengthString;
};

struct Node {
    const char* id;
    const char* concreteType;
    const char* name;
    const char* maximum;
    const char* minimum;
    const char* step;
    const char* value;
    const char* watchValue;
    NodeTypes types;
};

struct NodeView {
    const char* id;
    const char* isInput;
    const char* isOutput;
};

struct View {
    const char* nodeViews;
    const char* toolView;
    NodeView nodeView;
};

struct Keys {
    const char* inputs;
    const char* nodes;
    const char* outputs;
    const char* description;
    const char* view;
    View viewKeys;
    Node node;
};

inline constexpr Keys kKeys{
    "Inputs",
    "Nodes",
    "Outputs",
    "Description",
    "View",
    {"NodeViews", "Kinetra", {"Id", "IsSetAsInput", "IsSetAsOutput"}},
    {"Id",
     "ConcreteType",
     "Name",
     "MaximumValue",
     "MinimumValue",
     "StepValue",
     "InputValue",
     "VelmoWatchValue",
     {"NodeKit.Input.DoubleInput, NodeKit", "NodeKit.Input.DoubleSlider, NodeKit",
      "NodeKit.Input.IntegerSlider, NodeKit", "NodeKit.Input.BoolSelector, NodeKit",
      "NodeKit.Input.StringInput, NodeKit", "NodeKit.Watch, NodeKit", "VelmoUINodes.VelmoLengthString, VelmoUINodes"}},
};

/// String nodes of 3D-text graphs with these names get the text's own widgets.
inline constexpr const char* k3DTextFontPicker = "Velmo::3DTextFontPicker";
inline constexpr const char* k3DTextInput = "Velmo::3DTextInput";
inline constexpr const char* k3DTextJustificationPicker = "Velmo::3DTextJustificationPicker";
/// The object name of the 3D-text box, by which the pickers of the same inputs find it.
inline constexpr const char* k3DTextBoxName = "Velmo3DTextInput";

/// Not in the table of the input widgets: the graph's own words for the host's nodes and settings.
inline constexpr const char* kBakeNodeType = "Velmo.SendToVelmo, VelmoPackage";
inline constexpr const char* kSelectionNodeType = "Velmo.SelectFromVelmo, VelmoPackage";
inline constexpr const char* kUuid = "Uuid";
inline constexpr const char* kRunType = "RunType";
inline constexpr const char* kNodeInputs = "Inputs";
inline constexpr const char* kLink = "Node";
inline constexpr const char* kBakeOptions = "VelmoBakeOptions";
inline constexpr const char* kSelection = "VelmoSelection";

} // namespace Velmo::KinetraKeys
