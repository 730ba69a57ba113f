#pragma once

#include "gryph/Json.h"

#include <functional>

/// The sketch's unit and faceting, as the document keeps them. Model.h has their getters and setters.
namespace Velmo::SketchSettings {

void RegisterCommands();
/// Takes the user's defaults.
void Reset();
json Save();
std::function<void()> Load(const json& entry);

} // namespace Velmo::SketchSettings
