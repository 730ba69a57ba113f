#pragma once

#include <QApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

/// The application object of a test or benchmark. A process that was not started through cmake/isolated starts itself
/// again that way, so that it never touches the developer's own settings, screen or desktop session: it has a session
/// bus of its own from the start, whichever part of Qt connects to it first.
std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv, bool needsDisplay);

/// Runs the event loop until the condition holds; false if it still doesn't when the time is up.
[[nodiscard]] bool WaitFor(const std::function<bool()>& condition,
                           std::chrono::milliseconds timeout = std::chrono::seconds(60));

/// The absolute path of a file given from the root of the source tree.
std::string SourcePath(const std::string& relativePath);
