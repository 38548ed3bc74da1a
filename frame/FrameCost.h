#pragma once
// What a frame costs: time spent in the physics step, in the mesh bodies (their updates, vertex
// computation and buffer uploads) and in rendering, summed over the frames of a window of at
// least one second and published as averages per frame when the window closes. Every ten seconds
// one publication is marked for the log. Fixed-size state only: measuring allocates nothing.

#include <cstddef>
#include <cstdint>

enum class FramePhase : int
{
    Physics,
    MeshBodies,
    Rendering
};
constexpr int kFramePhaseCount = 3;

struct FrameCostFigures
{
    double milliseconds[kFramePhaseCount] = {};  // per frame, indexed by FramePhase
    long frames = 0;                             // frames in the window
    double seconds = 0.0;                        // length of the window

    double Milliseconds(FramePhase phase) const { return milliseconds[static_cast<int>(phase)]; }
};

class FrameCost
{
public:
    static constexpr std::int64_t kWindowNanoseconds = 1000000000;
    static constexpr std::int64_t kLogIntervalNanoseconds = 10 * kWindowNanoseconds;

    // Opens the first window at `now` (nanoseconds of a monotonic clock) and drops whatever was
    // measured before; the first log mark lies ten seconds later.
    void Start(std::int64_t now);
    // Adds `nanoseconds` spent in `phase` to the frame under way.
    void Add(FramePhase phase, std::int64_t nanoseconds);
    // Ends the frame under way at `now`. When the window then spans a second or more, its
    // averages become the published figures, the next window opens at `now`, and the result is
    // true. A frame that measured nothing of a phase counts as zero in that phase's average.
    bool EndFrame(std::int64_t now);
    // True, once, when a publication fell on or after a ten-second mark not yet logged. Marks a
    // long frame skipped over are not made up for: it is at most one log line per publication.
    bool TakeLogDue();

    const FrameCostFigures& Figures() const { return mFigures; }
    // Publications so far; 0 until the first window closed.
    long Published() const { return mPublished; }

private:
    std::int64_t mSums[kFramePhaseCount] = {};
    long mFrames = 0;
    std::int64_t mWindowStart = 0;
    std::int64_t mNextLog = kLogIntervalNanoseconds;
    long mPublished = 0;
    bool mLogDue = false;
    FrameCostFigures mFigures;
};

// "physics 1.84  bodies 0.92  rendering 48.10 ms per frame", for the statistics display.
void FormatFrameCostCaption(const FrameCostFigures& figures, char* text, std::size_t size);
// The line for the log, naming the window it averages over.
void FormatFrameCostLogLine(const FrameCostFigures& figures, char* text, std::size_t size);
