#pragma once

#include "core/tools/ToolFactories.h"

#include <span>

namespace Velmo {

struct ToolEntry {
    ToolType type;
    /// Its name in `Velmo.ToolType` for scripts.
    const char* scriptName;
    /// Null for a tool that needs arguments, and for a sub-type.
    ToolPtr (*make)() = nullptr;
    /// The commands that start it; unused ones are null.
    std::array<const char*, 2> commands = {};
};

/// Every tool type. A new tool is a file and a row in this table.
std::span<const ToolEntry> GetToolTable();

} // namespace Velmo
