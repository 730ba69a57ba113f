/*
 * Binds the selection functions to script names directly, without wrappers, so that a call from a
 * script checks its paths, writes its journal entry and sends its messages just as a call from C++
 * does.
 */
#include "core/scripting/MethodSets.h"

#include "core/selection/Selection.h"
#include "gryph/ObjectTypeFilter.h"

namespace Velmo::Scripting {

void RegisterVelmoCoreSelectionMethods(Gryph::ScriptInstance& instance) {
    using namespace Selection;
    // Bound in place of `Selected`, whose reference holds only until the selection changes; a
    // script gets its own list.
    instance.Bind("Velmo.Selection.GetSelections", "", GetSelections);
    instance.Bind("Velmo.Selection.HasSelections", "", HasSelections);
    instance.Bind("Velmo.Selection.IsSelected", "path", IsSelected);
    instance.Bind("Velmo.Selection.GetFirstSelectedObject", "", GetFirstSelectedObject);
    // Dead and repeated paths are dropped on the way in, so a script may read back fewer paths
    // than it set.
    instance.Bind("Velmo.Selection.SetSelections", "paths", SetSelections);
    instance.Bind("Velmo.Selection.AddSelections", "paths", AddSelections);
    instance.Bind("Velmo.Selection.RemoveSelections", "paths", RemoveSelections);
    instance.Bind("Velmo.Selection.ToggleObjects", "paths", ToggleObjects);
    instance.Bind("Velmo.Selection.ClearSelections", "", ClearSelections);
    instance.Bind("Velmo.Selection.GetPreSelections", "", GetPreSelections);
    instance.Bind("Velmo.Selection.GetFirstPreSelectedObject", "", GetFirstPreSelectedObject);
    instance.Bind("Velmo.Selection.SetPreSelections", "paths", SetPreSelections);
    instance.Bind("Velmo.Selection.ClearPreSelections", "", ClearPreSelections);
    // Hands out a copy: to change one flag, a script passes the whole filter back through
    // `SetObjectTypeFilter`.
    instance.Bind("Velmo.Selection.GetObjectTypeFilter", "", GetObjectTypeFilter);
    instance.Bind("Velmo.Selection.SetObjectTypeFilter", "filter", SetObjectTypeFilter);
}

} // namespace Velmo::Scripting
