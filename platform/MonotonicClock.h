#pragma once
// A clock for measuring how long work takes: it never jumps with the wall clock.

#include <cstdint>

namespace Platform
{

// Nanoseconds since an arbitrary fixed point of this process's life; never decreases.
std::int64_t MonotonicNanoseconds();

// Processor time the calling thread has used, in nanoseconds: unlike the monotonic clock it does
// not run on while another process has the processor.
std::int64_t ThreadCpuNanoseconds();

} // namespace Platform
