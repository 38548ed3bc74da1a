/*
 * Reads elapsed time and thread processor time as single nanosecond counts, for subtracting one
 * reading from another.
 */
#include "MonotonicClock.h"

#include <chrono>
#include <ctime>

namespace Platform
{

std::int64_t MonotonicNanoseconds()
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count();
}

std::int64_t ThreadCpuNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Widened first, so a 32-bit time_t cannot overflow.
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace Platform
