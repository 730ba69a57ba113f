#pragma once

#include <nlohmann/json.hpp>

/// The one JSON value type of the whole program.
using json = nlohmann::json;
