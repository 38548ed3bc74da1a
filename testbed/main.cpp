// The pachinko testbed: twenty-five soft cows falling through a field of pegs.
//
//   Testbed [--threads N] [--add FILE]... [--add-length L] [--add-terminal-size T]
//           [--record FILE | --replay FILE]

#include "testbed/TestbedApplication.h"
#include "testbed/TestbedCommandLine.h"
#include "testbed/TestbedScene.h"

#include "frame/MainLoop.h"

#include "HeapTuning.h"
#include "TerminateHandler.h"
#include "ThreadCount.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Lines must reach a pipe as they happen, not when the buffer fills.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int threads = 0;
    const char* error = nullptr;
    if (!Physics::ThreadCountFromArguments(argc, argv, &threads, &error))
    {
        std::fprintf(stderr, "MoofallDemo: %s\n", error);
        return 2;
    }
    Testbed::TestbedArguments arguments;
    std::string argumentError;
    if (!Testbed::ParseTestbedArguments(argc, argv, arguments, argumentError))
    {
        std::fprintf(stderr, "MoofallDemo: %s\n%s", argumentError.c_str(), Testbed::kTestbedUsage);
        return 2;
    }
    if (arguments.help)
    {
        std::printf("%s", Testbed::kTestbedUsage);
        return 0;
    }
    Platform::KeepFreedHeapMemory();

    Testbed::TestbedApplication application;
    application.GetScene().SetAddedModels(arguments.added);
    // A file that cannot be written or replayed is refused before the window opens.
    std::string reason;
    Frame::SessionTape& tape = application.GetSessionTape();
    if (!arguments.recordFile.empty() && !tape.Record(arguments.recordFile, &reason))
    {
        std::fprintf(stderr, "Cannot record to %s: %s\n", arguments.recordFile.c_str(), reason.c_str());
        return 2;
    }
    if (!arguments.replayFile.empty() && !tape.LoadReplay(arguments.replayFile, "MoofallDemo", &reason))
    {
        std::fprintf(stderr, "Cannot replay %s: %s\n", arguments.replayFile.c_str(), reason.c_str());
        return 2;
    }
    Platform::InstallTerminateHandler();

    // The physics step runs on this many threads, the frame on the calling one among them.
    Physics::ThreadLimit limit(threads);
    return limit.Run([&application, &arguments] {
        if (!application.Setup())
            return 0;
        // The body file's loader has printed why it could not be used.
        if (!application.IsSceneReady())
            return 1;
        std::string refusal;
        if (!application.StartSession(&refusal))
        {
            std::fprintf(stderr, "Cannot replay %s: %s\n", arguments.replayFile.c_str(), refusal.c_str());
            return 2;
        }

        const Platform::WallTime start = PrintStartTime();
        RunMainLoop(application);
        PrintEndTime(start);
        application.FinishSession();
        return 0;
    });
}
