#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <fstream>
#include <string>

/// The wall-clock time that one iteration may take; ./run-bench prints it beside the result.
inline void SetTimeBudget(benchmark::State& state, double milliseconds) {
    state.counters["budget_ms"] = milliseconds;
}

/// Reports the peak memory of the process so far, so such a benchmark comes first in its file.
inline void SetMemoryBudget(benchmark::State& state, double megabytes) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_mb"] = usage.ru_maxrss / 1024.0;
    state.counters["budget_mb"] = megabytes;
}

/// How many times as long the last stretch of a run took as the first, which ./run-bench prints beside its budget.
inline void SetGrowthBudget(benchmark::State& state, double growth, double budget) {
    state.counters["growth"] = growth;
    state.counters["budget_growth"] = budget;
}

/// A figure of the process's memory in /proc/self/status, such as VmRSS or VmHWM, in megabytes; 0 if it has none.
inline double StatusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":"))
            return std::stod(line.substr(field.size() + 1)) / 1024;
    return 0;
}
