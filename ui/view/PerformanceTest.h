#pragma once

/// The -p mode: shows the renderer's test window, runs its measurements, writes them out and answers the exit code.
int RunPerformanceTest();
