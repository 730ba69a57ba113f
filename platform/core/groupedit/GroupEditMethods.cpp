/*
 * Makes the group editing functions callable from scripts under the Velmo.GroupEdit prefix. The
 * bindings name the C++ functions directly, with no wrapper between, so a script call runs the
 * same code as a native one.
 */
#include "core/scripting/MethodSets.h"

#include "core/groupedit/GroupEdit.h"

namespace Velmo::Scripting {

void RegisterVelmoCoreGroupEditMethods(Gryph::ScriptInstance& instance) {
    using namespace GroupEdit;
    instance.Bind("Velmo.GroupEdit.IsEditingInContext", "", IsEditingInContext);
    instance.Bind("Velmo.GroupEdit.GetInContextEditingPath", "", GetInContextEditingPath);
    // The second string names the parameters in the order of the C++ signature.
    instance.Bind("Velmo.GroupEdit.SetInContextEditingPath", "path", SetInContextEditingPath);
    instance.Bind("Velmo.GroupEdit.GetEditingHistoryID", "", GetEditingHistoryID);
    instance.Bind("Velmo.GroupEdit.GetEditingTransform", "", GetEditingTransform);
    instance.Bind("Velmo.GroupEdit.EndEditInContext", "", EndEditInContext);
    instance.Bind("Velmo.GroupEdit.ExitToParentContext", "", ExitToParentContext);
    instance.Bind("Velmo.GroupEdit.GetShowEditedGroupOnly", "", GetShowEditedGroupOnly);
    instance.Bind("Velmo.GroupEdit.SetShowEditedGroupOnly", "only", SetShowEditedGroupOnly);
}

} // namespace Velmo::Scripting
