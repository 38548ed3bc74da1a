// GhoulfallDemo: the scene-driven soft-body demo.

#include "Body.h"
#include "EmptyDemo.h"
#include "HeapTuning.h"
#include "TerminateHandler.h"
#include "WallClock.h"
#include "WindowEvents.h"

#include <cstdint>
#include <cstdio>

int main()
{
    // Progress lines must reach a pipe as they happen, not when the buffer fills.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Platform::KeepFreedHeapMemory();

    EmptyDemo demo;
    Platform::InstallTerminateHandler();

    if (demo.Setup())
    {
        const Platform::WallTime start = Platform::Now();
        std::printf("\n\nStart time: %i\n\n\n", static_cast<std::int32_t>(start.seconds));
        if (!demo.mWorld.bodies.empty())
            std::printf("\n\n# of terminals in the first object: %i\n\n\n",
                        static_cast<int>(demo.mWorld.bodies.front()->terminals.size()));

        for (;;)
        {
            Platform::PumpMessages();
            // Nothing is left to draw into once the user closed the window.
            if (demo.IsWindowClosed())
                break;
            if (!demo.Tick())
                break;
            if (!demo.RenderOneFrame())
                break;
        }

        const Platform::WallTime end = Platform::Now();
        std::printf("\n\nEnd time: %i\n", static_cast<std::int32_t>(end.seconds));
        const float elapsed = static_cast<float>(Platform::SecondsBetween(start, end));
        std::printf("Elapsed: %0.2f\n\n\n", elapsed);
    }
    return 0;
}
