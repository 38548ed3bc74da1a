// The pachinko testbed: twenty-five soft cows falling through a field of pegs.

#include "testbed/TestbedApplication.h"

#include "frame/MainLoop.h"

#include "HeapTuning.h"
#include "TerminateHandler.h"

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

    const Platform::WallTime start = PrintStartTime();
    RunMainLoop(application);
    PrintEndTime(start);
    return 0;
}
