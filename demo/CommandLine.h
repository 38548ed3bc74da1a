#pragma once
// The demo's command line: models to add to the scene and how to scale and fill them, and a
// session to record or replay.

#include "AddedModels.h"
#include "frame/ProgramArguments.h"

#include <string>

using DemoArguments = ProgramArguments;

// What `GhoulfallDemo --help` prints.
extern const char* const kDemoUsage;

// Reads the command line both programs take (frame/ProgramArguments.h).
bool ParseDemoArguments(int argc, const char* const* argv, DemoArguments& arguments, std::string& error);
