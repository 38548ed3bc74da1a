#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include <tbb/task_arena.h>

#include "ThreadCount.h"

namespace Bench {

inline double ThreadCpuNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

inline double WallNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

// Times `step` in the benchmark loop and reports nanoseconds per terminal per step. On one
// thread, this thread's CPU time: the machine is shared, and wall time would count other
// processes' turns. With the step's pool at more threads, the time that passes: the work is
// spread over the pool's threads, and only the elapsed time says how long a step takes.
template <typename Step>
void RunTimed(benchmark::State& state, size_t terminals, Step step) {
    const bool wall = tbb::this_task_arena::max_concurrency() > 1;
    const double start = wall ? WallNanoseconds() : ThreadCpuNanoseconds();
    for (auto _ : state) step();
    const double ns = (wall ? WallNanoseconds() : ThreadCpuNanoseconds()) - start;
    state.counters["terminals"] = static_cast<double>(terminals);
    state.counters["threads"] = tbb::this_task_arena::max_concurrency();
    state.counters["ns_per_terminal"] = ns / (static_cast<double>(state.iterations()) * terminals);
}

// A benchmark binary's main: `--threads N` (default: the machine's hardware threads) sets the
// step's pool for every benchmark; the other arguments go to the benchmark library. A bad
// thread count is refused with one line and exit code 2.
inline int BenchMain(const char* name, int argc, char** argv) {
    int threads = 0;
    const char* error = nullptr;
    if (!Physics::ThreadCountFromArguments(argc, argv, &threads, &error)) {
        std::fprintf(stderr, "%s: %s\n", name, error);
        return 2;
    }
    // The library must not see the option.
    int kept = 1;
    for (int a = 1; a < argc; ++a) {
        if (std::strcmp(argv[a], "--threads") == 0) {
            ++a;
            continue;
        }
        if (std::strncmp(argv[a], "--threads=", 10) == 0) continue;
        argv[kept++] = argv[a];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Physics::ThreadLimit limit(threads);
    limit.Run([] { benchmark::RunSpecifiedBenchmarks(); });
    benchmark::Shutdown();
    return 0;
}

}  // namespace Bench
