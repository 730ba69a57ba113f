#pragma once

#include "gryph/Json.h"

#include <string_view>

namespace Velmo {

/// Parses JSON from outside. The value is discarded (`is_discarded()`) when the text is no JSON, or is nested so
/// deeply that copying the value could overflow the stack.
json ParseBoundedJson(std::string_view text);

} // namespace Velmo
