// GhoulfallDemo: the scene-driven soft-body demo.
//
//   GhoulfallDemo [--threads N]

#include "Body.h"
#include "EmptyDemo.h"
#include "HeapTuning.h"
#include "TerminateHandler.h"
#include "ThreadCount.h"
#include "frame/MainLoop.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Progress lines must reach a pipe as they happen, not when the buffer fills.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int threads = 0;
    const char* error = nullptr;
    if (!Physics::ThreadCountFromArguments(argc, argv, &threads, &error))
    {
        std::fprintf(stderr, "GhoulfallDemo: %s\n", error);
        return 2;
    }
    Platform::KeepFreedHeapMemory();

    EmptyDemo demo;
    Platform::InstallTerminateHandler();

    // The physics step runs on this many threads, the frame on the calling one among them.
    Physics::ThreadLimit limit(threads);
    limit.Run([&demo] {
        if (!demo.Setup())
            return;
        const Platform::WallTime start = PrintStartTime();
        const Physics::World& world = demo.GetWorld();
        if (!world.bodies.empty())
            std::printf("\n\n# of terminals in the first object: %i\n\n\n",
                        static_cast<int>(world.bodies.front()->terminals.size()));
        RunMainLoop(demo);
        PrintEndTime(start);
    });
    return 0;
}
