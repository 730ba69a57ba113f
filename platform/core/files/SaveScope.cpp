/*
 * Turns a save scope into a model to write. The constructor either leaves `copy` null, so that
 * GetModel() answers with the open model, or fills it with a reduced one. Hidden elements are
 * removed from the copy, not from the open model.
 */
#include "core/files/SaveScope.h"

#include "core/groupedit/GroupEdit.h"
#include "core/selection/Selection.h"
#include "gryph/model/Placements.h"
#include "gryph/model/Transaction.h"
#include "gryph/storage/Serialization.h"
#include "gryph/storage/Transfer.h"
#include "lingvel/I18N.h"

namespace Velmo::Files {
namespace {

using namespace Gryph;

bool HasHiddenLayer(const History& root) {
    return std::ranges::any_of(root.AllOfType(nObjectType::Layer),
                               [&](ObjectID layer) { return !root.DataOf<LayerData>(layer).displayed; });
}

void RemoveHiddenElements(History& history) {
    for (const ObjectID element : history.Elements())
        if (!IsDisplayed(history, history.Get(element)))
            history.Remove(element);
    // Runs after the elements are gone, since their removal is what can leave a group without
    // children.
    for (const ObjectID group : history.AllOfType(nObjectType::Group))
        if (history.Get(group).Children().empty())
            history.Remove(group);
}

/// Keeps all ids, which the areas' entries may name.
std::unique_ptr<Gryph::Model> CopyVisible() {
    std::unique_ptr<Gryph::Model> copy;
    Require(ReadModel(WriteModel(CurrentModel(), false), copy));
    Transaction transaction(*copy);
    for (const HistoryID history : copy->HistoryIds())
        RemoveHiddenElements(copy->Get(history));
    transaction.Commit();
    return copy;
}

std::unique_ptr<Gryph::Model> CopySelected(bool inWorld) {
    GroupInstancePaths paths = Selection::GetSelections();
    if (paths.empty())
        throw Error(Tr("Nothing is selected."));
    const GroupInstancePath context = GroupEdit::GetInContextEditingPath();
    // Makes a path relative to the group being edited: with the context 4, 7 the path 4, 7, 9
    // becomes 9. The context's own path stays whole, since nothing would be left of it.
    for (GroupInstancePath& path : paths)
        if (!inWorld && path != context && path.StartsWith(context))
            path.ids.erase(path.ids.begin(), path.ids.begin() + std::ssize(context.ids));

    std::unique_ptr<Gryph::Model> copy;
    Require(ExtractObjects(CurrentModel(), paths, copy));
    return copy;
}

} // namespace

SaveScope::SaveScope(SaveOptions scope) {
    switch (scope) {
    case SaveOptions::All:
    case SaveOptions::AllWithHistory: break;
    // With no hidden layer in the root nothing is copied, and GetModel() falls back to the open
    // model.
    case SaveOptions::VisibleOnly: copy = HasHiddenLayer(CurrentModel().Root()) ? CopyVisible() : nullptr; break;
    case SaveOptions::SelectedOnly: copy = CopySelected(false); break;
    case SaveOptions::SelectedInWorld: copy = CopySelected(true); break;
    default: throw Error(Tr("The save scope is unknown."));
    }
}

} // namespace Velmo::Files
