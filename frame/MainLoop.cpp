#include "frame/MainLoop.h"

#include "frame/ExampleApplication.h"

#include "WindowEvents.h"

#include <cstdint>
#include <cstdio>

Platform::WallTime PrintStartTime()
{
    const Platform::WallTime start = Platform::Now();
    std::printf("\n\nStart time: %i\n\n\n", static_cast<std::int32_t>(start.seconds));
    return start;
}

void PrintEndTime(const Platform::WallTime& start)
{
    const Platform::WallTime end = Platform::Now();
    std::printf("\n\nEnd time: %i\n", static_cast<std::int32_t>(end.seconds));
    // Single precision, as the lines always had.
    const float elapsed = static_cast<float>(Platform::SecondsBetween(start, end));
    std::printf("Elapsed: %0.2f\n\n\n", elapsed);
}

void RunMainLoop(ExampleApplication& application)
{
    for (;;)
    {
        Platform::PumpMessages();
        // Nothing is left to draw into once the user closed the window.
        if (application.IsWindowClosed())
            break;
        if (!application.Tick())
            break;
        if (!application.RenderOneFrame())
            break;
    }
}
