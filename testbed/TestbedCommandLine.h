#pragma once
// The testbed's command line: models to fall in the cows' place and how to scale and fill them,
// and a session to record or replay.

#include "frame/AddOptions.h"

#include <string>

namespace Testbed
{

struct TestbedArguments
{
    AddedModels added;
    std::string recordFile;  // --record: where the session goes
    std::string replayFile;  // --replay: the session to play back
    bool help = false;
};

// What `MoofallDemo --help` prints.
extern const char* const kTestbedUsage;

// Reads argv[1..argc-1]: "--add FILE" (repeatable), "--add-length L", "--add-terminal-size T",
// "--record FILE" or "--replay FILE" (not both), "--help"; "--threads N" and "--threads=N" are
// stepped over (the engine's ThreadCountFromArguments reads them). False with a message naming
// the argument for anything else.
bool ParseTestbedArguments(int argc, const char* const* argv, TestbedArguments& arguments, std::string& error);

}  // namespace Testbed
