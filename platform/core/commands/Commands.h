#pragma once

#include "core/commands/CommandNames.h"

#include <functional>
#include <string>

/// Everything that a menu, a key or a script can run by name.
namespace Velmo::Commands {

/// Makes `name` run `action`, in place of what it ran before.
void Register(const std::string& name, std::function<void()> action);

/// Runs a command; false when there is none of that name.
bool DoCommand(const std::string& name);

} // namespace Velmo::Commands
