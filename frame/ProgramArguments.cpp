/*
 * Walks the command line once, testing each argument for help, threads, added models and the
 * session options in that order. The session reader moves the index onto the file name, so the
 * loop's own step passes to the next option. The first refusal ends the parse with its message,
 * and an argument nobody claims is refused as well.
 */
#include "frame/ProgramArguments.h"

namespace
{
enum class SessionOption
{
    NotOne,   // argv[a] is neither option
    Read,     // read with its file name; a is on the name
    Refused,  // error names the option and what is wrong
};

SessionOption ReadSessionOption(int argc, const char* const* argv, int& a, ProgramArguments& arguments,
                                std::string& error)
{
    const std::string option = argv[a];
    if (option != "--record" && option != "--replay")
        return SessionOption::NotOne;
    // An empty name is refused like a missing one, since an empty recordFile or replayFile stands
    // for an option not given.
    if (a + 1 >= argc || argv[a + 1][0] == '\0')
    {
        error = option + " needs a file name";
        return SessionOption::Refused;
    }
    (option == "--record" ? arguments.recordFile : arguments.replayFile) = argv[++a];
    // Repeating one option is allowed and the last name wins; naming both is refused in either
    // order.
    if (!arguments.recordFile.empty() && !arguments.replayFile.empty())
    {
        error = "--record and --replay cannot be given together";
        return SessionOption::Refused;
    }
    return SessionOption::Read;
}
}  // namespace

bool ParseProgramArguments(int argc, const char* const* argv, ProgramArguments& arguments, std::string& error)
{
    for (int a = 1; a < argc; ++a)
    {
        const std::string option = argv[a];
        if (option == "--help" || option == "-h")
        {
            arguments.help = true;
            continue;
        }
        if (SkipThreadsOption(argc, argv, a))
            continue;
        switch (ReadAddOption(argc, argv, a, arguments.added, error))
        {
        case AddOption::Read:
            continue;
        case AddOption::Refused:
            return false;
        case AddOption::NotOne:
            break;
        }
        switch (ReadSessionOption(argc, argv, a, arguments, error))
        {
        case SessionOption::Read:
            continue;
        case SessionOption::Refused:
            return false;
        case SessionOption::NotOne:
            break;
        }
        error = "unknown argument '" + option + "'";
        return false;
    }
    return true;
}
