#pragma once
// Starting sibling programs.

#include <string>

namespace Platform
{

// The part of path before its last '/', or the whole path when it has none.
std::string WorkingDirectoryOf(const std::string& path);

// What became of a start: whether the program runs and, when it does not, the error number of
// the step that failed (changing into its folder or executing it).
struct ProgramStart
{
    bool started = false;
    int error = 0;
};

// Starts path as a separate process with no arguments, the caller's environment and
// WorkingDirectoryOf(path) as its working directory; a relative path is taken from the caller's
// working directory. Nothing is waited for and only the standard streams are inherited. A start
// counts only once the program has been executed: a missing or unusable file, or a folder that
// cannot be entered, is reported with the error that stopped it, and leaves no process behind.
ProgramStart StartProgram(const std::string& path);

// "Could not start <path>: <reason>", the reason being the text of the start's error number.
std::string StartFailureText(const std::string& path, const ProgramStart& start);

// StartProgram, printing StartFailureText on standard output when the program was not started.
// Returns whether it was.
bool StartProgramOrSayWhy(const std::string& path);

} // namespace Platform
