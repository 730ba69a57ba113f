/*
 * Shows a failed result's reason as an error and reports whether it succeeded.
 */
#include "core/notifications/Failures.h"

#include "core/notifications/UI.h"

namespace Velmo::UI {

bool ShowIfFailed(const Gryph::Result& result) {
    if (!result)
        ShowError(result.GetErrorString());
    return result.IsGood();
}

} // namespace Velmo::UI
