#pragma once
// The command-line options by which either program records or replays a session:
// "--record FILE" or "--replay FILE", not both. Each program reads its other options itself and
// hands these to ReadSessionOption.

#include <string>

enum class SessionOption
{
    NotOne,   // argv[a] is neither option
    Read,     // read with its file name; a is on the name
    Refused,  // error names the option and what is wrong
};

SessionOption ReadSessionOption(int argc, const char* const* argv, int& a, std::string& recordFile,
                                std::string& replayFile, std::string& error);
