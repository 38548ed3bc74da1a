/*
 * Averages the time spent in each phase over windows of many frames. Add gathers nanoseconds,
 * EndFrame counts frames and, once a window is long enough, publishes the averages and starts the
 * next window. Start must come first, as it sets the window's beginning and the first log mark.
 */
#include "frame/FrameCost.h"

#include <cstdio>

void FrameCost::Start(std::int64_t now)
{
    for (std::int64_t& sum : mSums)
        sum = 0;
    mFrames = 0;
    mWindowStart = now;
    mNextLog = now + kLogIntervalNanoseconds;
    mLogDue = false;
}

void FrameCost::Add(FramePhase phase, std::int64_t nanoseconds)
{
    mSums[static_cast<int>(phase)] += nanoseconds;
}

bool FrameCost::EndFrame(std::int64_t now)
{
    ++mFrames;
    const std::int64_t span = now - mWindowStart;
    // Until the window is full the sums keep growing and mFigures still holds the previous
    // window's averages.
    if (span < kWindowNanoseconds)
        return false;

    // Integer sums until here, so that the average of known durations is exact.
    const double frames = static_cast<double>(mFrames);
    for (int p = 0; p < kFramePhaseCount; ++p)
    {
        // Nanoseconds per window to milliseconds per frame: 120,000,000 over 60 frames gives 2.0.
        mFigures.milliseconds[p] = static_cast<double>(mSums[p]) / frames / 1e6;
        mSums[p] = 0;
    }
    mFigures.frames = mFrames;
    mFigures.seconds = static_cast<double>(span) / 1e9;
    mFrames = 0;
    mWindowStart = now;
    ++mPublished;

    // Marks stay on the ten-second grid from Start, however long the windows run.
    if (now >= mNextLog)
    {
        mLogDue = true;
        // A long window can pass several marks but raises one log line: at 35 s with the mark at
        // 10 s, the next becomes 40 s.
        while (mNextLog <= now)
            mNextLog += kLogIntervalNanoseconds;
    }
    return true;
}

bool FrameCost::TakeLogDue()
{
    // Reading clears the flag, so a due line is reported once.
    const bool due = mLogDue;
    mLogDue = false;
    return due;
}

void FormatFrameCostCaption(const FrameCostFigures& f, char* text, std::size_t size)
{
    // snprintf cuts the text to fit size and still ends it with a null character.
    std::snprintf(text, size, "physics %.2f  bodies %.2f  rendering %.2f ms per frame",
                  f.Milliseconds(FramePhase::Physics), f.Milliseconds(FramePhase::MeshBodies),
                  f.Milliseconds(FramePhase::Rendering));
}

void FormatFrameCostLogLine(const FrameCostFigures& f, char* text, std::size_t size)
{
    std::snprintf(text, size,
                  "Frame cost, average of %ld frames over %.2f s: physics %.3f ms, mesh bodies %.3f ms, "
                  "rendering %.3f ms per frame",
                  f.frames, f.seconds, f.Milliseconds(FramePhase::Physics),
                  f.Milliseconds(FramePhase::MeshBodies), f.Milliseconds(FramePhase::Rendering));
}
