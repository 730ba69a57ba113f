#pragma once

namespace Gryph {
class ScriptInstance;
}

/// Adds the script functions that belong to the user interface rather than to the core.
void RegisterUIMethods(Gryph::ScriptInstance& instance);
