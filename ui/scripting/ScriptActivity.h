#pragma once

/// Whether a test run, a script's evaluation or an API call is under way. A new run must not start then: it would
/// reset the first run's record or replace the engine that the script runs in.
bool IsScriptingBusy();
