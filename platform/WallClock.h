#pragma once
// The wall clock, to the millisecond.

#include <cstdint>

namespace Platform
{

struct WallTime
{
    std::int64_t seconds = 0;  // whole seconds since the epoch
    int milliseconds = 0;      // 0 to 999
};

WallTime Now();

// (end.seconds - start.seconds) + (end.milliseconds - start.milliseconds) / 1000.
double SecondsBetween(const WallTime& start, const WallTime& end);

} // namespace Platform
