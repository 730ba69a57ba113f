#pragma once

#include "gryph/scripting/ScriptInstance.h"

#include <span>

namespace Velmo::Scripting {

using MethodSet = void(Gryph::ScriptInstance&);

/// The method sets in the order they are registered.
std::span<MethodSet* const> AllMethodSets();

/// Adds the script functions of every area of the core, then those of the kernel.
/// An area binds its own in `<Area>Methods.cpp` in its folder, and adds a row to the table in MethodSets.cpp.
void RegisterAllMethods(Gryph::ScriptInstance& instance);

} // namespace Velmo::Scripting
