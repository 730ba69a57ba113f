#pragma once

#include "gryph/Json.h"

#include <string>

/// Model files as tests.
namespace Velmo::Testing {

/// What a ".result" file holds: {"counts": {"Body": 1, ...}, "box": {"min", "max"}, "area", "volume"}.
/// The counts are of the root and of the groups placed in it, each definition once.
json GetModelSummary();

/// Opens a model and checks that it is valid and, unless `resultPath` is empty, agrees with everything that file
/// names. Each difference is logged. `suffix` must be that of a type which can be opened.
bool LoadFileAndCompare(const std::string& path, const std::string& suffix, const std::string& resultPath);

} // namespace Velmo::Testing
