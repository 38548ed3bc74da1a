#pragma once
// Starting sibling programs.

#include <string>

namespace Platform
{

// The part of path before its last '/', or the whole path when it has none.
std::string WorkingDirectoryOf(const std::string& path);

// Starts path as a separate process with no arguments, the caller's environment and
// WorkingDirectoryOf(path) as its working directory; a relative path is taken from the caller's
// working directory. Nothing is waited for and only the standard streams are inherited. Returns
// whether the process was started.
bool StartProgram(const std::string& path);

} // namespace Platform
