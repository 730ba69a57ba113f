#include "core/app/Testing.h"

#include "core/document/Document.h"

namespace Velmo {

VELMO_DEFINE_MESSAGE(kTestRunning);

namespace Testing {
namespace {

bool running = false;
bool keepMessaging = false;

} // namespace

void BeginRun() {
    if (!std::exchange(running, true))
        kTestRunning.Broadcast(true);
}

void EndRun() {
    if (!std::exchange(running, false))
        return;
    kTestRunning.Broadcast(false);
    // The window and the panels have missed what the tests did.
    Document::Announce();
}

bool IsRunning() {
    return running;
}

bool IsMessagingEnabled() {
    return !running || keepMessaging;
}

void OverrideDisableMessaging(bool keepEnabled) {
    keepMessaging = keepEnabled;
}

} // namespace Testing
} // namespace Velmo
