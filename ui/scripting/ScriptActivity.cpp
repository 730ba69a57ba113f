/*
 * Joins three independent signs of activity; one of them is enough to hold back a run.
 */
#include "ui/scripting/ScriptActivity.h"

#include "core/app/Testing.h"
#include "gryph/scripting/ScriptInstance.h"
#include "ui/scripting/ScriptEngineHost.h"

bool IsScriptingBusy() {
    return Velmo::Testing::IsRunning() || IsScriptEvaluating() || Gryph::ScriptInstance::IsCallUnderWay();
}
