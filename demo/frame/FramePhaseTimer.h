#pragma once
// Measures the time from its construction to its destruction with the monotonic clock and adds
// it to one phase of a frame cost.

#include "frame/FrameCost.h"

#include "MonotonicClock.h"

class FramePhaseTimer
{
public:
    // With a null cost nothing is measured.
    FramePhaseTimer(FrameCost* cost, FramePhase phase)
        : mCost(cost), mPhase(phase), mStart(cost ? Platform::MonotonicNanoseconds() : 0)
    {
    }
    ~FramePhaseTimer()
    {
        if (mCost)
            mCost->Add(mPhase, Platform::MonotonicNanoseconds() - mStart);
    }
    FramePhaseTimer(const FramePhaseTimer&) = delete;
    FramePhaseTimer& operator=(const FramePhaseTimer&) = delete;

private:
    FrameCost* mCost;
    FramePhase mPhase;
    std::int64_t mStart;
};
