#pragma once

namespace Gryph {
class ScriptInstance;
}

/// Adds the functions of "Velmo.Kinetra": scripts, plug-ins, journals and tests drive Kinetra groups through them.
void RegisterKinetraMethods(Gryph::ScriptInstance& instance);
