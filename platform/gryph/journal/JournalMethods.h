#pragma once

namespace Gryph {

class ScriptInstance;

/// Binds the journal's calls in the namespace Gryph.
void BindJournal(ScriptInstance& instance);

} // namespace Gryph
