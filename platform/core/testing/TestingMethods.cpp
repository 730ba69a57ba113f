/*
 * Binds the testing functions to one script instance under the prefix "Velmo.Testing.", each with
 * a text that lists its parameters. A script may leave out `resultPath`, and the model is then
 * only checked for being valid.
 */
#include "core/scripting/MethodSets.h"

#include "core/app/Testing.h"
#include "core/testing/ModelSummary.h"

namespace Velmo::Scripting {

void RegisterVelmoTestingMethods(Gryph::ScriptInstance& instance) {
    using namespace Testing;
    instance.Bind("Velmo.Testing.LoadFileAndCompare", "path, suffix, resultPath = \"\"", LoadFileAndCompare);
    instance.Bind("Velmo.Testing.GetModelSummary", "", GetModelSummary);
    instance.Bind("Velmo.Testing.IsRunning", "", IsRunning);
    instance.Bind("Velmo.Testing.IsMessagingEnabled", "", IsMessagingEnabled);
    instance.Bind("Velmo.Testing.OverrideDisableMessaging", "keepEnabled", OverrideDisableMessaging);
}

} // namespace Velmo::Scripting
