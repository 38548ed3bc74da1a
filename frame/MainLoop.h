#pragma once
// The main loop of both programs and the timing lines it prints around itself.

#include "WallClock.h"

class ExampleApplication;

// Prints "Start time: <seconds>" and returns the time it printed.
Platform::WallTime PrintStartTime();
// Prints "End time: <seconds>" and "Elapsed: <seconds since start>".
void PrintEndTime(const Platform::WallTime& start);

// Until the window is closed, Tick refuses or a frame is refused: the window messages, one Tick,
// one frame.
void RunMainLoop(ExampleApplication& application);
