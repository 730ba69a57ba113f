#pragma once

#include "gryph/Json.h"

#include <functional>

namespace Gryph {
class Model;
}

/// What the document and its files need of undo, beyond UndoManagement.h.
namespace Velmo::UndoManagement {

/// The states, for a file that is saved with its history.
json SaveStates();
/// Checks saved states against the deltas of their model, and returns the action that installs them.
/// Throws when the two don't agree.
std::function<void()> LoadStates(const json& entry, const Gryph::Model& model);
/// Ends a load. Unless states were installed, nothing before this moment can be undone.
void FinishLoading();

} // namespace Velmo::UndoManagement
