#pragma once

namespace Gryph {

class ScriptInstance;

/// Makes the modelling operations available to scripts, in the namespace Gryph.
void BindOperations(ScriptInstance& instance);

} // namespace Gryph
