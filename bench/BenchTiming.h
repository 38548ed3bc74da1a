#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

namespace Bench {

inline double ThreadCpuNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

// Times `step` in the benchmark loop and reports nanoseconds of this thread's CPU time per
// terminal per step: the machine is shared, and wall time would count other processes' turns.
template <typename Step>
void RunTimed(benchmark::State& state, size_t terminals, Step step) {
    const double start = ThreadCpuNanoseconds();
    for (auto _ : state) step();
    const double ns = ThreadCpuNanoseconds() - start;
    state.counters["terminals"] = static_cast<double>(terminals);
    state.counters["ns_per_terminal"] = ns / (static_cast<double>(state.iterations()) * terminals);
}

}  // namespace Bench
