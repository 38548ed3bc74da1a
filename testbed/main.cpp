// The pachinko testbed: twenty-five soft cows falling through a field of pegs.

#include "testbed/TestbedApplication.h"

#include "HeapTuning.h"
#include "TerminateHandler.h"
#include "WallClock.h"
#include "WindowEvents.h"

#include <cstdint>
#include <cstdio>

int main()
{
    // Lines must reach a pipe as they happen, not when the buffer fills.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Platform::KeepFreedHeapMemory();

    Testbed::TestbedApplication application;
    Platform::InstallTerminateHandler();

    if (!application.Setup())
        return 0;
    // The body file's loader has printed why it could not be used.
    if (!application.IsSceneReady())
        return 1;

    const Platform::WallTime start = Platform::Now();
    std::printf("\n\nStart time: %i\n\n\n", static_cast<std::int32_t>(start.seconds));
    for (;;)
    {
        Platform::PumpMessages();
        // Nothing is left to draw into once the user closed the window.
        if (application.IsWindowClosed())
            break;
        if (!application.Tick())
            break;
    }
    const Platform::WallTime end = Platform::Now();
    std::printf("\n\nEnd time: %i\n", static_cast<std::int32_t>(end.seconds));
    const float elapsed = static_cast<float>(Platform::SecondsBetween(start, end));
    std::printf("Elapsed: %0.2f\n\n\n", elapsed);
    return 0;
}
