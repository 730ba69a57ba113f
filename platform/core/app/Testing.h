#pragma once

#include "core/messages/Message.h"

#include <chrono>
#include <string>

/// The core's side of a run of script tests.
namespace Velmo {

/// A test run began (true) or ended (false).
extern const Message<bool> kTestRunning;

namespace Testing {

void BeginRun();
void EndRun();
bool IsRunning();

/// False during a test run, when the window and panels ignore messages to keep it fast.
bool IsMessagingEnabled();
/// True keeps messaging on even during a run.
void OverrideDisableMessaging(bool keepEnabled);

/// A long wait, such as a pause before asking a busy service again, shortened by the factor in the setting
/// "Testing/WaitScale", which tests set to a value between 0 and 1. Other values, and none, leave it as it is.
std::chrono::milliseconds ScaledWait(std::chrono::milliseconds wait);

} // namespace Testing
} // namespace Velmo
