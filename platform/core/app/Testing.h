#pragma once

#include "core/messages/Message.h"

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

} // namespace Testing
} // namespace Velmo
