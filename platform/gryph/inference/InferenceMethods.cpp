/*
 * Lets scripts read the shared engine's working axes, by default those in the world, and clear
 * what its point finder remembers.
 */
#include "gryph/inference/InferenceMethods.h"

#include "gryph/inference/InferenceEngine.h"
#include "gryph/scripting/ScriptInstance.h"

namespace Gryph::Scripting {

void RegisterGryphInferenceEngineMethods(ScriptInstance& instance) {
    instance.Bind("Gryph.InferenceEngine.GetLCS", "inWorld = true",
                  [](bool inWorld) { return InferenceEngine::inst().GetLCS(inWorld); });
    instance.Bind("Gryph.InferenceEngine.Reset", "", [] { InferenceEngine::inst().GetInputPointFinder().Reset(); });
}

} // namespace Gryph::Scripting
