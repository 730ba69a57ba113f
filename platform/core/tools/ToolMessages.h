#pragma once

#include "core/messages/Message.h"
#include "core/tools/ContextMenuAction.h"
#include "core/tools/Dimension.h"
#include "core/tools/ToolType.h"
#include "gryph/inference/InputPoint.h"
#include "gryph/math/Vector.h"

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Velmo {

namespace UI {

/// The pointer shapes that do not belong to one tool.
enum class CursorType : int { Arrow, PickPlusMinus, Forbidden, Orbit, Pan, Swivel, Zoom, Grip, Text };

} // namespace UI

/// A tool's type and its sub-type.
using ToolTypes = std::pair<ToolType, ToolType>;
using kToolGotFocusType = Message<ToolTypes>;

extern const kToolGotFocusType kToolGotFocus;
extern const kToolGotFocusType kToolRemoved;
/// The sub-type of the active tool has changed.
extern const kToolGotFocusType kToolModeChanged;

extern const Message<UI::CursorType> kSetCursor;
extern const Message<ToolType> kSetToolTypeCursor;
extern const Message<bool> kLockAndHidePointer;

/// The point that the pointer has snapped to; null when the active tool takes no points.
extern const Message<std::shared_ptr<Gryph::IInputPoint>> kInputPointChanged;
/// Asks for the pie menu with these entries at this position of the view.
extern const Message<std::pair<ContextMenuEntries, Gryph::Point2d>> kShowContextMenu;
/// Asks for the array dialog.
extern const Message<void> kArrayToolRequest;

using DimensionEditorArguments = std::map<std::string, std::any>;
inline constexpr const char* kShowDimensionEditorDimIDArg = "DimID";         ///< uint64_t
inline constexpr const char* kShowDimensionEditorTextArg = "Text";           ///< std::string
inline constexpr const char* kShowDimensionEditorDimTypeArg = "DimType";     ///< uint64_t
inline constexpr const char* kShowDimensionEditorScreenPosArg = "ScreenPos"; ///< Gryph::Point2d
inline constexpr const char* kShowDimensionEditorTabKeyArg = "TabKey";       ///< bool

extern const Message<DimensionEditorArguments> kShowDimensionEditor;
/// The dimension being edited has been replaced by the one with this id.
extern const Message<uint64_t> kDimensionCreated;
/// Brackets each change that the dimension editor makes to an option.
extern const Message<bool> kDimensionEditUnderWay;

} // namespace Velmo
