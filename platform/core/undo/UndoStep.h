#pragma once

#include <functional>
#include <string>

namespace Velmo::UndoManagement {

/// Runs kernel edits as one change of the model and one undo state of that name. If `edit` throws Gryph::Error,
/// nothing changes and the answer is false.
bool InUndoStep(const std::string& name, const std::function<void()>& edit);

} // namespace Velmo::UndoManagement
