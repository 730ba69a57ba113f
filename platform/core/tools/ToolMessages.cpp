/*
 * Defines the tool messages, two of them with a function that turns the payload into JSON.
 */
#include "core/tools/ToolMessages.h"

namespace Velmo {
namespace {

json InputPointToJson(const MessagePayloadStruct& payload) {
    const auto& point = kInputPointChanged.extract(payload);
    // A null point becomes a null JSON value.
    return point ? json(point->GetPoint3d()) : json();
}

template <typename... Types>
json AnyToJson(const std::any& value) {
    // Types are compared exactly and without conversion, so an `int` does not match `uint64_t` and
    // leaves the result null. A new kind of editor argument must therefore be added to the type
    // list in EditorArgumentsToJson.
    json result;
    ((value.type() == typeid(Types) ? void(result = std::any_cast<Types>(value)) : void()), ...);
    return result;
}

json EditorArgumentsToJson(const MessagePayloadStruct& payload) {
    json arguments = json::object();
    for (const auto& [name, value] : kShowDimensionEditor.extract(payload))
        arguments[name] = AnyToJson<uint64_t, std::string, Gryph::Point2d, bool>(value);
    return arguments;
}

} // namespace

VELMO_DEFINE_MESSAGE(kToolGotFocus);
VELMO_DEFINE_MESSAGE(kToolRemoved);
VELMO_DEFINE_MESSAGE(kToolModeChanged);
VELMO_DEFINE_MESSAGE(kSetCursor);
VELMO_DEFINE_MESSAGE(kSetToolTypeCursor);
VELMO_DEFINE_MESSAGE(kLockAndHidePointer);
VELMO_DEFINE_MESSAGE(kInputPointChanged, InputPointToJson);
VELMO_DEFINE_MESSAGE(kShowContextMenu);
VELMO_DEFINE_MESSAGE(kArrayToolRequest);
VELMO_DEFINE_MESSAGE(kShowDimensionEditor, EditorArgumentsToJson);
VELMO_DEFINE_MESSAGE(kDimensionCreated);
VELMO_DEFINE_MESSAGE(kDimensionEditUnderWay);

} // namespace Velmo
