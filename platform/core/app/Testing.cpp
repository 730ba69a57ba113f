/*
 * Tracks whether a test run is on and whether messages should flow during it. BeginRun() and
 * EndRun() do not nest: a second begin is ignored, and the first end closes the run.
 */
#include "core/app/Testing.h"

#include "core/document/Document.h"

#include <QSettings>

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
    // `running` is already false here, so listeners find messaging enabled again.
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

std::chrono::milliseconds ScaledWait(std::chrono::milliseconds wait) {
    bool valid = false;
    const double scale = QSettings().value("Testing/WaitScale").toDouble(&valid);
    // Written as a negation so that NaN is refused too. A scale of 0.25 turns 2000 ms into 500,
    // and 0 removes the wait.
    if (!valid || !(scale >= 0 && scale < 1))
        return wait;
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(wait.count() * scale));
}

} // namespace Testing
} // namespace Velmo
