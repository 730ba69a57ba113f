/*
 * Publishes the tools, pointer and keyboard events, dimensions, clipboard, working axes and
 * section planes to scripts. The Register functions take a script instance and bind script names,
 * with their parameter lists written as text, to C++ functions. Small adapters stand between where
 * the C++ form does not suit a script: options and dimensions become JSON arrays, an option's
 * value is turned into the type the option holds, and an output parameter becomes a return value.
 * The functions keep no state of their own; what they read and change belongs to the active tool,
 * which is looked up anew at the call.
 */
#include "core/axes/Axes.h"
#include "core/clipboard/Clipboard.h"
#include "core/sections/SectionPlanes.h"
#include "core/tools/ContextMenu.h"
#include "core/tools/Events.h"
#include "core/tools/ToolManager.h"
#include "core/tools/ToolTable.h"
#include "core/tools/ToolUI.h"
#include "core/tools/Tools.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Velmo::Scripting {
namespace {

using Gryph::ScriptInstance;

// The parameter lists are plain text beside the function, so a change to an event function's
// signature has to be repeated here by hand, defaults included.
void BindEvents(ScriptInstance& instance) {
    using namespace Events;
    instance.BindEnum("Velmo.MouseButton", {{"NONE", MouseButton::None},
                                            {"LEFT", MouseButton::Left},
                                            {"RIGHT", MouseButton::Right},
                                            {"MIDDLE", MouseButton::Middle}});
    instance.Bind("Velmo.Events.MouseDown", "position, button = 1, modifiers = 0", MouseDown);
    instance.Bind("Velmo.Events.MouseUp", "position, button = 1, modifiers = 0", MouseUp);
    instance.Bind("Velmo.Events.MouseMove", "position, buttons = 0, modifiers = 0", MouseMove);
    instance.Bind("Velmo.Events.MouseWheel", "position, delta, buttons = 0, modifiers = 0", MouseWheel);
    instance.Bind("Velmo.Events.KeyDown", "key, modifiers = 0, text = \"\"", KeyDown);
    instance.Bind("Velmo.Events.KeyUp", "key, modifiers = 0", KeyUp);
    instance.Bind("Velmo.Events.PinchBegan", "center, modifiers = 0", PinchBegan);
    instance.Bind("Velmo.Events.PinchChanged", "scale, modifiers = 0", PinchChanged);
    instance.Bind("Velmo.Events.PinchEnded", "modifiers = 0", PinchEnded);
    instance.Bind("Velmo.Events.PanBegan", "position, fingers = 2, modifiers = 0, inertial = false", PanBegan);
    instance.Bind("Velmo.Events.PanChanged", "delta, fingers = 2, modifiers = 0, inertial = false", PanChanged);
    instance.Bind("Velmo.Events.PanEnded", "modifiers = 0, inertial = false", PanEnded);
    instance.Bind("Velmo.Events.DoubleTapTwoTouches", "position, modifiers = 0", DoubleTapTwoTouches);
    instance.Bind("Velmo.Events.GetPointerPosition", "", GetPointerPosition);
    instance.Bind("Velmo.Events.Tick", "seconds", Tick);
}

// The options go out in the order in which the tool lists them, and SetOption takes that position
// as its index. Without options the result is an empty array, not null.
json DescribeOptions() {
    json described = json::array();
    for (const auto& option : Tools::GetActiveToolOptions()) {
        const std::any value = option->GetValue();
        // The pointer form of any_cast gives null instead of throwing when the value is not a
        // double. What is not a double is then read as an int, so an option that holds a third
        // type would throw here.
        const double* length = std::any_cast<double>(&value);
        described.push_back(
            {{"title", option->GetTitle()}, {"value", length ? json(*length) : json(std::any_cast<int>(value))}});
    }
    return described;
}

// The options are fetched again at this call, so an index that a script read from one tool is
// checked against the tool that is active now. A refusal by the option itself comes back as a
// failed result with its text.
Gryph::Result SetOption(size_t index, double value) {
    const ToolOptions options = Tools::GetActiveToolOptions();
    if (index >= options.size())
        return Gryph::Result::Bad("The active tool has no such option.");
    const bool isLength = options[index]->GetValue().type() == typeid(double);
    // Clamping comes before the cast because converting a double beyond the range of int is
    // undefined: 1e12 becomes INT_MAX. A fraction is cut off, so 2.9 becomes 2.
    const int whole = static_cast<int>(std::clamp<double>(value, INT_MIN, INT_MAX));
    const std::string refusal = options[index]->SetValue(isLength ? std::any(value) : std::any(whole));
    // The refresh follows a refused value too; an empty refusal means that the option took the
    // value.
    ToolManager::Instance().Refresh();
    return refusal.empty() ? Gryph::Result() : Gryph::Result::Bad(refusal);
}

/// Each dimension with the text that the view shows of it, so that a script reads what the user reads.
json DescribeDimensions() {
    json described = json::array();
    // The size is read before the new entry goes in, so the ids count from 0 in the order of the
    // tool's dimensions.
    for (const Dimension& dimension : ToolManager::Instance().GetActiveTool().GetDimensions())
        described.push_back({{"id", described.size()}, {"type", dimension.type}, {"text", dimension.GetText(true)}});
    return described;
}

} // namespace

void RegisterVelmoCoreToolsMethods(ScriptInstance& instance) {
    // Starts as null and becomes an object at the first assignment. Names and values both come
    // from the tool table, so a tool added there reaches scripts without a change here. Two
    // entries with the same script name would leave the later one.
    json types;
    for (const ToolEntry& entry : GetToolTable())
        types[entry.scriptName] = entry.type;
    instance.BindConstant("Velmo.ToolType", types);

    instance.Bind("Velmo.Tools.StartTool", "type", Tools::StartTool);
    instance.Bind("Velmo.Tools.ClearTools", "", Tools::ClearTools);
    instance.Bind("Velmo.Tools.GetActiveToolType", "", Tools::GetActiveToolType);
    instance.Bind("Velmo.Tools.GetActiveToolSubType", "", Tools::GetActiveToolSubType);
    instance.Bind("Velmo.Tools.IsInContinuousAction", "", Tools::IsInContinuousAction);
    instance.Bind("Velmo.Tools.GetActiveToolOptions", "", DescribeOptions);
    instance.Bind("Velmo.Tools.SetActiveToolOption", "index, value", SetOption);
    instance.Bind("Velmo.Tools.GetContextMenuEntries", "", GetContextMenuEntries);

    instance.Bind("Velmo.ToolUI.CopyArray", "copies, totalLength = true, groupEachSolid = false, radial = false",
                  ToolUI::CopyArray);
    instance.Bind("Velmo.ToolUI.BlendFacesOrEdges", "radius", ToolUI::BlendFacesOrEdges);
    instance.Bind("Velmo.ToolUI.ShellBodyOrFaces", "distance", ToolUI::ShellBodyOrFaces);
    instance.Bind("Velmo.ToolUI.OffsetBody", "distance", ToolUI::OffsetBody);
    instance.Bind("Velmo.ToolUI.AddExistingAsset", "history, name = \"\"", ToolUI::AddExistingAsset);

    instance.Bind("Velmo.Axes.GetWorkingAxes", "", Axes::GetWorkingAxes);
    instance.Bind("Velmo.Axes.SetWorkingAxes", "axes", Axes::SetWorkingAxes);
    instance.Bind("Velmo.Axes.ResetWorkingAxes", "", Axes::ResetWorkingAxes);
    BindEvents(instance);
}

void RegisterVelmoCoreHUDManagerMethods(ScriptInstance& instance) {
    instance.Bind("Velmo.HUDManager.GetDimensions", "", DescribeDimensions);
    instance.Bind("Velmo.HandleHUDTextInput", "dimension, text", HandleHUDTextInput);
}

void RegisterVelmoCoreClipboardMethods(ScriptInstance& instance) {
    // The C++ function fills a string that the caller passes in, which a script cannot do, so the
    // lambda returns that string. It starts empty and stays so if nothing is written to it.
    instance.Bind("Velmo.Clipboard.GetJSONStringForClipboard", "", [] {
        std::string text;
        Clipboard::GetJSONStringForClipboard(text);
        return text;
    });
    instance.Bind("Velmo.Clipboard.SetJSONStringFromClipboard", "text", Clipboard::SetJSONStringFromClipboard);
    instance.Bind("Velmo.Edit.Paste", "", Edit::Paste);
    instance.Bind("Velmo.Edit.PasteInPlace", "", Edit::PasteInPlace);
    instance.Bind("Velmo.Edit.Delete", "", Edit::Delete);
    instance.Bind("Velmo.Edit.SelectAll", "", Edit::SelectAll);
}

void RegisterVelmoCoreSectionPlanesMethods(ScriptInstance& instance) {
    instance.Bind("Velmo.SectionPlanes.Add", "placement, width", SectionPlanes::Add);
    instance.Bind("Velmo.SectionPlanes.IsSectionPlane", "instance", SectionPlanes::IsSectionPlane);
    instance.Bind("Velmo.SectionPlanes.GetClippingPlanes", "", SectionPlanes::GetClippingPlanes);
}

} // namespace Velmo::Scripting
