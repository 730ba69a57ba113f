#pragma once

namespace Gryph {
class ScriptInstance;
}

/// The kernel's sets of script functions.
namespace Gryph::Scripting {

/// Gryph.Transf3d, Gryph.Plane and the other arithmetic on values.
void RegisterGryphGeomMethods(ScriptInstance& instance);
/// Gryph.API..., with the kernel's constants and enumerations.
void RegisterGryphMethods(ScriptInstance& instance);
void RegisterGryphGroupInstancePathMethods(ScriptInstance& instance);
void RegisterGryphUtilsMethods(ScriptInstance& instance);

// The parts of `RegisterGryphMethods`.
void RegisterObjectMethods(ScriptInstance& instance);
void RegisterContentMethods(ScriptInstance& instance);

} // namespace Gryph::Scripting
