#pragma once
// Measures the time from its construction to its destruction with the monotonic clock (or the
// clock it is handed) and adds it to one phase of a frame cost.

#include "frame/FrameCost.h"

#include "MonotonicClock.h"

class FramePhaseTimer
{
public:
    // Nanoseconds since a fixed point; never decreasing.
    using Clock = std::int64_t (*)();

    // With a null cost nothing is measured and the clock is never read.
    FramePhaseTimer(FrameCost* cost, FramePhase phase, Clock clock = Platform::MonotonicNanoseconds)
        : mCost(cost), mPhase(phase), mClock(clock), mStart(cost ? clock() : 0)
    {
    }
    ~FramePhaseTimer()
    {
        if (mCost)
            mCost->Add(mPhase, mClock() - mStart);
    }
    FramePhaseTimer(const FramePhaseTimer&) = delete;
    FramePhaseTimer& operator=(const FramePhaseTimer&) = delete;

private:
    FrameCost* mCost;
    FramePhase mPhase;
    Clock mClock;
    std::int64_t mStart;
};
