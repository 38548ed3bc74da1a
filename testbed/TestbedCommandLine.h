#pragma once
// The testbed's command line: models to fall in the cows' place and how to scale and fill them,
// and a session to record or replay.

#include "frame/ProgramArguments.h"

#include <string>

namespace Testbed
{

using TestbedArguments = ProgramArguments;

// What `MoofallDemo --help` prints.
extern const char* const kTestbedUsage;

// Reads the command line both programs take (frame/ProgramArguments.h).
bool ParseTestbedArguments(int argc, const char* const* argv, TestbedArguments& arguments, std::string& error);

}  // namespace Testbed
