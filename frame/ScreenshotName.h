#pragma once
// The name of the next screenshot. Both programs write theirs into the same run folder, and one
// may have been started by the other: each takes a number no picture there has yet, so neither
// overwrites the other's.

#include <string>

// "screenshot_N.png" for the smallest N >= 1 such that no file of that name exists in folder.
std::string FreeScreenshotName(const std::string& folder = ".");
