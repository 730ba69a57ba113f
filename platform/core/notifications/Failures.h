#pragma once

#include "gryph/Result.h"

namespace Velmo::UI {

/// For an edit whose caller has no way to pass a failure on: shows the reason of a bad result as an error, through
/// the notification path, and answers whether the edit worked.
bool ShowIfFailed(const Gryph::Result& result);

} // namespace Velmo::UI
