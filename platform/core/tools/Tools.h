#pragma once

#include "core/tools/ToolType.h"
#include "gryph/tools/ToolOption.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmo {

struct Area;

namespace Tools {

/// Makes a new tool of that type the active one. False for a type that cannot start without arguments.
bool StartTool(ToolType type);
/// Ends the active tool, which leaves the selection tool in charge.
void ClearTools();

ToolType GetActiveToolType();
/// The mode that the active tool is in, or `ToolType::None`.
ToolType GetActiveToolSubType();
std::vector<std::shared_ptr<Gryph::Tools::ToolOption>> GetActiveToolOptions();

/// True during a drag whose every step changes the sketch, such as of the sun; panels wait for its end.
bool IsInContinuousAction();

/// The tool manager's and the commands' part in the life of the program.
Area GetArea();

} // namespace Tools

/// Gives a dimension of the active tool the typed value. False, with no change, when the text does not parse.
bool HandleHUDTextInput(uint64_t dimensionId, std::string text);

} // namespace Velmo
