/*
 * Runs the registered benchmarks while one test application, made first, stays alive.
 */
#include "testing/TestApplication.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    const auto application = MakeTestApplication(argc, argv, true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
