#pragma once

namespace Gryph {
class ScriptInstance;
}

namespace Gryph::Scripting {

/// Binds `Gryph.InferenceEngine`.
void RegisterGryphInferenceEngineMethods(ScriptInstance& instance);

} // namespace Gryph::Scripting
