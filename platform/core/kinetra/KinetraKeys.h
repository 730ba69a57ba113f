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
    const char* bake;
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
      "NodeKit.Input.StringInput, NodeKit", "NodeKit.Watch, NodeKit", "Velmo.SendToVelmo, VelmoPackage"}},
};

/// Not in the table of the input widgets: the graph's own words for the host's nodes and settings.
inline constexpr const char* kSelectionNodeType = "Velmo.SelectFromVelmo, VelmoPackage";
inline constexpr const char* kUuid = "Uuid";
inline constexpr const char* kRunType = "RunType";
inline constexpr const char* kNodeInputs = "Inputs";
inline constexpr const char* kLink = "Node";
inline constexpr const char* kBakeOptions = "VelmoBakeOptions";
inline constexpr const char* kSelection = "VelmoSelection";

} // namespace Velmo::KinetraKeys
