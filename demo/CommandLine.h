#pragma once
// The demo's command line: models to add to the scene and how to scale and fill them, and a
// session to record or replay.

#include "AddedModels.h"

#include <string>

struct DemoArguments
{
    AddedModels added;
    std::string recordFile;  // --record: where the session goes
    std::string replayFile;  // --replay: the session to play back
    bool help = false;
};

// What `GhoulfallDemo --help` prints.
extern const char* const kDemoUsage;

// Reads argv[1..argc-1]: "--add FILE" (repeatable), "--add-length L", "--add-terminal-size T"
// (positive numbers), "--record FILE" or "--replay FILE" (not both), "--help"; "--threads N" and
// "--threads=N" are stepped over (the engine's ThreadCountFromArguments reads them). False with a
// message naming the argument for anything else.
bool ParseDemoArguments(int argc, const char* const* argv, DemoArguments& arguments, std::string& error);
