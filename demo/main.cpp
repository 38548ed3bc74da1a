// GhoulfallDemo: the scene-driven soft-body demo.
//
//   GhoulfallDemo [--threads N] [--add FILE]... [--add-length L] [--add-terminal-size T]
//                 [--record FILE | --replay FILE]

#include "Body.h"
#include "CommandLine.h"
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
    const char* threadError = nullptr;
    if (!Physics::ThreadCountFromArguments(argc, argv, &threads, &threadError))
    {
        std::fprintf(stderr, "GhoulfallDemo: %s\n", threadError);
        return 2;
    }
    DemoArguments arguments;
    std::string error;
    if (!ParseDemoArguments(argc, argv, arguments, error))
    {
        std::fprintf(stderr, "GhoulfallDemo: %s\n%s", error.c_str(), kDemoUsage);
        return 2;
    }
    if (arguments.help)
    {
        std::printf("%s", kDemoUsage);
        return 0;
    }
    Platform::KeepFreedHeapMemory();

    EmptyDemo demo;
    demo.SetAddedModels(arguments.added);
    // A file that cannot be written or replayed is refused before the window opens.
    std::string reason;
    Frame::SessionTape& tape = demo.GetSessionTape();
    if (!arguments.recordFile.empty() && !tape.Record(arguments.recordFile, &reason))
    {
        std::fprintf(stderr, "Cannot record to %s: %s\n", arguments.recordFile.c_str(), reason.c_str());
        return 2;
    }
    if (!arguments.replayFile.empty() && !tape.LoadReplay(arguments.replayFile, "GhoulfallDemo", &reason))
    {
        std::fprintf(stderr, "Cannot replay %s: %s\n", arguments.replayFile.c_str(), reason.c_str());
        return 2;
    }
    Platform::InstallTerminateHandler();

    // The physics step runs on this many threads, the frame on the calling one among them.
    Physics::ThreadLimit limit(threads);
    return limit.Run([&demo, &arguments] {
        if (!demo.Setup())
            return 0;
        std::string refusal;
        if (!demo.StartSession(&refusal))
        {
            std::fprintf(stderr, "Cannot replay %s: %s\n", arguments.replayFile.c_str(), refusal.c_str());
            return 2;
        }
        const Platform::WallTime start = PrintStartTime();
        const Physics::World& world = demo.GetWorld();
        if (!world.bodies.empty())
            std::printf("\n\n# of terminals in the first object: %i\n\n\n",
                        static_cast<int>(world.bodies.front()->terminals.size()));
        RunMainLoop(demo);
        PrintEndTime(start);
        demo.FinishSession();
        return 0;
    });
}
