/*
 * Checks that wall times subtract correctly across a change of second and that the current time
 * agrees with the C library's clock.
 */
#include "WallClock.h"

#include <gtest/gtest.h>

#include <ctime>

using Platform::SecondsBetween;
using Platform::WallTime;

TEST(WallClock, SecondsBetweenBorrowsAcrossTheSecond)
{
    struct Case
    {
        WallTime start;
        WallTime end;
        double seconds;
    };
    // In the first case the milliseconds run backwards: 11 - 10 is 1 s, 100 - 900 is -800 ms,
    // together 0.2 s.
    const Case cases[] = {
        {{10, 900}, {11, 100}, 0.2},
        {{10, 0}, {10, 0}, 0.0},
        {{10, 250}, {12, 750}, 2.5},
        {{1797418253, 999}, {1797418254, 0}, 0.001},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SecondsBetween(c.start, c.end), c.seconds, 1e-9) << c.start.seconds << "." << c.start.milliseconds;
}

TEST(WallClock, NowIsTheEpochTimeWithMilliseconds)
{
    // Readings on both sides of Now() leave room for the second to change in between.
    const std::time_t before = std::time(nullptr);
    const WallTime now = Platform::Now();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(now.seconds, before);
    EXPECT_LE(now.seconds, after);
    EXPECT_GE(now.milliseconds, 0);
    EXPECT_LE(now.milliseconds, 999);
}
