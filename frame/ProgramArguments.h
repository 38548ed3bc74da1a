#pragma once
// The command line both programs take: models of the user's own ("--add FILE", repeatable,
// "--add-length L", "--add-terminal-size T"), a session to record or replay ("--record FILE" or
// "--replay FILE", not both) and "--help"; "--threads N" and "--threads=N" are stepped over (the
// engine's ThreadCountFromArguments reads them). Each program prints its own usage text.

#include "frame/AddOptions.h"

#include <string>

struct ProgramArguments
{
    AddedModels added;
    std::string recordFile;  // --record: where the session goes
    std::string replayFile;  // --replay: the session to play back
    bool help = false;
};

// Reads argv[1..argc-1]. False with a message naming the argument for anything else, or for an
// option whose value is missing or unusable.
bool ParseProgramArguments(int argc, const char* const* argv, ProgramArguments& arguments, std::string& error);
