/*
 * Binds the sketch's names, units and faceting values for scripts, directly to the functions of
 * Model, so scripts get the same checks and undo steps as the core.
 */
#include "core/scripting/MethodSets.h"

#include "core/document/Model.h"

namespace Velmo::Scripting {

void RegisterVelmoCoreModelMethods(Gryph::ScriptInstance& instance) {
    using namespace Model;
    instance.Bind("Velmo.Model.GetHistoryID", "", GetHistoryID);
    instance.Bind("Velmo.Model.IsModified", "", IsModified);
    // An unnamed group 12 reads as "Group 12", from its id; an unknown history gives an empty
    // string.
    instance.Bind("Velmo.Model.GetGroupHistoryName", "history", GetGroupHistoryName);
    // False for the root or an unknown history. Setting the present name succeeds without an undo
    // step.
    instance.Bind("Velmo.Model.SetGroupHistoryName", "history, name", SetGroupHistoryName);
    instance.Bind("Velmo.Model.GetObjectName", "history, object", GetObjectName);
    instance.Bind("Velmo.Model.SetObjectName", "history, object, name", SetObjectName);
    instance.Bind("Velmo.Model.GetUnitTypeCurrent", "", GetUnitTypeCurrent);
    instance.Bind("Velmo.Model.SetUnitTypeCurrent", "unit", SetUnitTypeCurrent);
    instance.Bind("Velmo.Model.IsImperialUnitType", "unit", IsImperialUnitType);
    instance.Bind("Velmo.Model.GetCurveAccuracyOrCountCurrent", "", GetCurveAccuracyOrCountCurrent);
    instance.Bind("Velmo.Model.SetCurveAccuracyOrCountCurrent", "value", SetCurveAccuracyOrCountCurrent);
    instance.Bind("Velmo.Model.GetSurfaceAccuracyOrCountCurrent", "", GetSurfaceAccuracyOrCountCurrent);
    instance.Bind("Velmo.Model.SetSurfaceAccuracyOrCountCurrent", "value", SetSurfaceAccuracyOrCountCurrent);
}

} // namespace Velmo::Scripting
