/*
 * Splits the system clock into seconds and milliseconds and subtracts such readings; the result is
 * negative if the clock was set back between them.
 */
#include "WallClock.h"

#include <chrono>

namespace Platform
{

WallTime Now()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    WallTime t;
    t.seconds = ms / 1000;
    t.milliseconds = static_cast<int>(ms % 1000);
    return t;
}

double SecondsBetween(const WallTime& start, const WallTime& end)
{
    // From 5 s 900 ms to 7 s 100 ms: 2 - 0.8 = 1.2.
    return static_cast<double>(end.seconds - start.seconds) +
           static_cast<double>(end.milliseconds - start.milliseconds) * 0.001;
}

} // namespace Platform
