/*
 * Keeps the working axes in the model for the group being edited and mirrors them in the inference
 * engine, from which GetWorkingAxes reads. Setting and resetting write only to the model; Update
 * then carries the stored axes to the engine when the model or the edited group changes.
 */
#include "core/axes/Axes.h"

#include "core/app/Area.h"
#include "core/groupedit/GroupEdit.h"
#include "core/messages/MessageListener.h"
#include "gryph/Groups.h"
#include "gryph/ModelChangeData.h"
#include "gryph/inference/InferenceEngine.h"

using namespace Gryph;

namespace Velmo {

VELMO_DEFINE_MESSAGE(kLCSChanged);

namespace Axes {
namespace {

std::unique_ptr<MessageListener> listener;

Transf3d GetStoredAxes() {
    Transf3d axes;
    Gryph::ReadOrDefault(APIGetLocalCoordinateSystemReadOnly(GroupEdit::GetEditingHistoryID(), axes));
    return axes;
}

Result Store(const Transf3d& axes) {
    // Storing the axes that are already there succeeds without an edit of the model.
    return axes == GetStoredAxes() ? Result() : APISetLocalCoordinateSystem(GroupEdit::GetEditingHistoryID(), axes);
}

/// Hands the edited group's axes to the inference engine.
void Update() {
    // Read before SetLCS replaces the engine's axes, so that listeners hear only of a real change.
    const Transf3d before = GetWorkingAxes();
    InferenceEngine::inst().SetLCS(GetStoredAxes(), GroupEdit::GetEditingTransform());
    if (GetWorkingAxes() != before)
        kLCSChanged.Broadcast();
}

void Initialize() {
    listener = std::make_unique<MessageListener>();
    listener->On(kInContextEditing, Update);
}

void OnModelChanged(const ModelChangeData& change) {
    if (change.kind != ChangeKind::ModelEmptying)
        Update();
}

} // namespace

Transf3d GetWorkingAxes() {
    return InferenceEngine::inst().GetLCS(true);
}

Result SetWorkingAxes(const Transf3d& axesInWorld) {
    // Axes are stored relative to the group. For a group moved by 5 along x, axes at x = 7 in the
    // world are stored at x = 2.
    return Store(GroupEdit::GetEditingTransform().invert() * axesInWorld);
}

Result ResetWorkingAxes() {
    return Store({});
}

Area GetArea() {
    return {.name = "axes",
            .initialize = Initialize,
            .terminate = [] { listener.reset(); },
            .reset = Update,
            .modelChanged = OnModelChanged};
}

} // namespace Axes
} // namespace Velmo
