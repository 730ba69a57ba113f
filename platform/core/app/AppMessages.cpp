/*
 * Defines the messages that the whole program shares and the JSON form of a progress request.
 */
#include "core/app/AppMessages.h"

namespace Velmo {

void to_json(json& out, const ProgressRequest& request) {
    // A function has no JSON form, so only whether `cancel` holds one is written: an empty
    // function gives false.
    out = {{"text", request.text}, {"cancellable", static_cast<bool>(request.cancel)}};
}

VELMO_DEFINE_MESSAGE(kAppUIInitialized);
VELMO_DEFINE_MESSAGE(kAppUIExit);
VELMO_DEFINE_MESSAGE(kTimerTicked);
VELMO_DEFINE_MESSAGE(kRefresh3DView);
VELMO_DEFINE_MESSAGE(kReSize3DView);
VELMO_DEFINE_MESSAGE(kReset3DViewport);
VELMO_DEFINE_MESSAGE(kShowTooltip);
VELMO_DEFINE_MESSAGE(kPresentProgressUI);
VELMO_DEFINE_MESSAGE(kPostProgressUpdate);
VELMO_DEFINE_MESSAGE(kDismissProgressUI);

} // namespace Velmo
