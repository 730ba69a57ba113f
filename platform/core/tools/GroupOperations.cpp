/*
 * Makes the tools that create, enter, separate and dissolve groups, and dissolves all groups of
 * the model in one command. The operations that work on existing groups pass their picks through
 * GroupsAmong first, which drops section planes and stops the operation when nothing remains.
 * Operations that replace objects then select the result, so that the user can go on with it.
 */
#include "core/document/Model.h"
#include "core/groupedit/GroupEdit.h"
#include "core/kinetra/Kinetra.h"
#include "core/sections/SectionPlanes.h"
#include "core/tools/SelectionOperation.h"
#include "gryph/Groups.h"
#include "gryph/model/History.h"
#include "lingvel/I18N.h"

using namespace Gryph;

namespace Velmo {
namespace {

using enum nObjectType;

/// Section planes are instances too, but to the user they are not groups. Throws when no group is left.
ObjectIDs GroupsAmong(const EditContext& context, ObjectIDs instances) {
    // The list is a copy, so the caller's picks keep their section planes.
    std::erase_if(instances, [&](ObjectID instance) {
        return SectionPlanes::IsSectionPlane({context.history, instance});
    });
    Require(!instances.empty(), TrNoop("There is no group to work on."));
    return instances;
}

Result CreateGroup(const EditContext& context, const Picks& picks) {
    ObjectID group = INVALID_ID;
    ObjectIDs instances;
    Require(APICreateGroup(context.history, picks[0], group, {}, INVALID_ID, &instances));
    // What gets selected is the instances that place the new group, not the group's own id.
    context.Select(instances);
    return {};
}

Result EditGroup(const EditContext& context, const Picks& picks) {
    // Taking the front is valid because GroupsAmong throws rather than return an empty list.
    GroupEdit::SetInContextEditingPath(context.PathsOf(GroupsAmong(context, picks[0])).front());
    return {};
}

Result MakeUnique(const EditContext& context, const Picks& picks) {
    return APIMakeInstancesUnique(context.history, GroupsAmong(context, picks[0]));
}

// The flag decides whether groups inside the picked ones are broken up too; Ungroup passes false
// and Ungroup All true.
template <bool kRecursive>
Result Ungroup(const EditContext& context, const Picks& picks) {
    ObjectIDs content;
    Require(APIFlattenGroupsOrInstances(context.history, GroupsAmong(context, picks[0]), kRecursive, false, &content));
    // Runs only after the flattening has succeeded, as Require would have left the function
    // otherwise.
    Kinetra::RemoveKinetraAttributeAfterUngroup(context.history);
    context.Select(content);
    return {};
}

} // namespace

ToolPtr MakeGroupTool() {
    return MakeOperationTool(ToolType::Group, TrNoop("Create Group"),
                             {{TrNoop("Select the objects to group."), Only({Body, Instance, Mesh})}}, CreateGroup);
}

ToolPtr MakeEditGroupTool() {
    // The limit of 1 matches EditGroup, which enters only the first group it is given.
    return MakeOperationTool(ToolType::EditGroup, TrNoop("Edit Group"),
                             {{TrNoop("Select the group to edit."), Only({Instance}, 1)}}, EditGroup);
}

ToolPtr MakeUniqueTool() {
    return MakeOperationTool(ToolType::MakeUnique, TrNoop("Make Unique"),
                             {{TrNoop("Select the groups to make unique."), Only({Instance})}}, MakeUnique);
}

ToolPtr MakeUngroupTool() {
    return MakeOperationTool(ToolType::Ungroup, TrNoop("Ungroup"),
                             {{TrNoop("Select the groups to break up."), Only({Instance})}}, Ungroup<false>);
}

ToolPtr MakeUngroupAllTool() {
    return MakeOperationTool(
        ToolType::UngroupAll, TrNoop("Ungroup All"),
        {{TrNoop("Select the groups to break up, with all groups inside them."), Only({Instance})}}, Ungroup<true>);
}

// Works on the whole model whatever is selected, and needs no tool or picks.
void UngroupModel() {
    // Has to come before the context is taken: while a group is being edited, the current context
    // would be that group's and not the root.
    GroupEdit::EndEditInContext();
    const EditContext root = EditContext::Current();
    // GroupsAmong is called within the operation, so its error for a model without groups is
    // raised there.
    RunOperation(Tr("Ungroup Model"), [&] {
        return APIFlattenGroupsOrInstances(root.history, GroupsAmong(root, root.Records().AllOfType(Instance)), true);
    });
}

} // namespace Velmo
