/*
 * Tests one command-line argument for a record or replay option and, when it is one, moves the
 * caller's index onto the file name.
 */
#include "frame/SessionOptions.h"

SessionOption ReadSessionOption(int argc, const char* const* argv, int& a, std::string& recordFile,
                                std::string& replayFile, std::string& error)
{
    const std::string option = argv[a];
    if (option != "--record" && option != "--replay")
        return SessionOption::NotOne;
    if (a + 1 >= argc || argv[a + 1][0] == '\0')
    {
        error = option + " needs a file name";
        return SessionOption::Refused;
    }
    (option == "--record" ? recordFile : replayFile) = argv[++a];
    // Both names outlive the call, so the second option is refused in either order.
    if (!recordFile.empty() && !replayFile.empty())
    {
        error = "--record and --replay cannot be given together";
        return SessionOption::Refused;
    }
    return SessionOption::Read;
}
