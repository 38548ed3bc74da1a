/*
 * Handles one command-line option per call, for a caller that loops over argv. Both readers leave
 * the index on the last argument they consumed, so the loop's own increment lands on the next
 * option.
 */
#include "frame/AddOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
bool PositiveNumber(const std::string& text, double& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(begin, &end);
    // The first test refuses text without a number, the second a tail as in "2m". ERANGE stands
    // for overflow or underflow, and isfinite stops "inf" and "nan", which strtod accepts.
    return end != begin && *end == '\0' && errno != ERANGE && std::isfinite(value) && value > 0;
}
}

AddOption ReadAddOption(int argc, const char* const* argv, int& a, AddedModels& added, std::string& error)
{
    const std::string option = argv[a];
    if (option != "--add" && option != "--add-length" && option != "--add-terminal-size")
        return AddOption::NotOne;
    if (a + 1 >= argc)
    {
        error = option + " needs a value";
        return AddOption::Refused;
    }
    // Taken as it stands, even with leading dashes: "--add --threads" adds a file called
    // "--threads".
    const std::string value = argv[++a];
    if (option == "--add")
    {
        if (value.empty())
        {
            error = "--add needs a file name";
            return AddOption::Refused;
        }
        added.files.push_back(value);
        return AddOption::Read;
    }
    double number = 0;
    if (!PositiveNumber(value, number))
    {
        error = option + " '" + value + "' is not a positive number";
        return AddOption::Refused;
    }
    if (option == "--add-length")
    {
        added.options.length = number;
        added.lengthGiven = true;
    }
    else
    {
        added.options.terminalSize = number;
    }
    return AddOption::Read;
}

bool SkipThreadsOption(int argc, const char* const* argv, int& a)
{
    const std::string option = argv[a];
    if (option.rfind("--threads=", 0) == 0)
        return true;
    if (option != "--threads")
        return false;
    // As the last argument the option has no value to step over; the index stays and the answer is
    // still true.
    if (a + 1 < argc)
        ++a;
    return true;
}
