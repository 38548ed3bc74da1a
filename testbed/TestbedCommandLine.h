#pragma once
// The testbed's command line: models to fall in the cows' place and how to scale and fill them.

#include "frame/AddOptions.h"

#include <string>

namespace Testbed
{

struct TestbedArguments
{
    AddedModels added;
    bool help = false;
};

// What `MoofallDemo --help` prints.
extern const char* const kTestbedUsage;

// Reads argv[1..argc-1]: "--add FILE" (repeatable), "--add-length L", "--add-terminal-size T",
// "--help"; "--threads N" and "--threads=N" are stepped over (the engine's
// ThreadCountFromArguments reads them). False with a message naming the argument for anything
// else.
bool ParseTestbedArguments(int argc, const char* const* argv, TestbedArguments& arguments, std::string& error);

}  // namespace Testbed
