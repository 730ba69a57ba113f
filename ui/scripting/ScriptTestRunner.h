#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The settings and the results of a run of script tests. The results add up until the caller resets them.
struct TestRunState {
    std::string path;          ///< a test file, or a directory (empty for the root)
    std::string rootDirectory; ///< where `require` also looks; empty for the program's Tests folder
    bool runTests = false;     ///< the command line asked for tests
    bool isDirectory = false;
    bool recursive = false;
    bool skipFailing = true; ///< leaves out folders whose name begins with "failing"
    bool scriptsOnly = false;
    bool stopRequested = false;
    std::function<bool(const std::string& path)> filter; ///< leaves out the files and folders that it rejects
    std::uint64_t passedCount = 0;
    std::uint64_t failedCount = 0;
    double elapsedSeconds = 0;
    std::vector<std::string> failedTests;
    std::function<void()> afterEachTest;
    bool renderTest = false; ///< the command line asked for the renderer's performance test
    bool skipPrePostCalls = false;
};

/// Runs the file or directory of `state`, each test in a fresh engine and an empty sketch, and reports to the consoles.
/// `keepRunOpen` leaves the core's test run open after a single file.
void RunScriptTests(TestRunState& state, bool noDebugger, bool keepRunOpen);

/// One "Failed test: " line for each.
void ReportFailedTests(const std::vector<std::string>& failed);
/// Whether pending events are processed after each test, as they are at first.
void SetUpdateUIDuringTests(bool update);
