#include "CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

const char* const kDemoUsage =
    "usage: GhoulfallDemo [--threads N] [--add FILE]... [--add-length L] [--add-terminal-size T]\n"
    "                     [--record FILE | --replay FILE]\n"
    "  --threads N             run the physics step on N threads (default: one per hardware thread)\n"
    "  --add FILE              drop the model in FILE (OBJ, PLY, STL, OFF, glTF, ...) above the board;\n"
    "                          may be given more than once\n"
    "  --add-length L          scale added models so that their longest side is L (default 110)\n"
    "  --add-terminal-size T   lattice spacing of added models (default: about 1,000 terminals each)\n"
    "  --record FILE           write what you do (input, camera, settings, steps) into FILE as you play;\n"
    "                          prints \"State hash: \" and the state's hash when you quit\n"
    "  --replay FILE           play a recorded session back frame for frame without you, then end\n"
    "                          with the same \"State hash: \" line (same scene and window size only)\n";

namespace
{
bool PositiveNumber(const std::string& text, double& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(begin, &end);
    return end != begin && *end == '\0' && errno != ERANGE && std::isfinite(value) && value > 0;
}
}

bool ParseDemoArguments(int argc, const char* const* argv, DemoArguments& arguments, std::string& error)
{
    for (int a = 1; a < argc; ++a)
    {
        const std::string option = argv[a];
        if (option == "--help" || option == "-h")
        {
            arguments.help = true;
            continue;
        }
        // The thread count is the engine's to read (and to refuse); it is only stepped over here.
        if (option.rfind("--threads=", 0) == 0)
            continue;
        if (option == "--threads")
        {
            ++a;
            continue;
        }
        const bool takesValue = option == "--add" || option == "--add-length" || option == "--add-terminal-size" ||
                                option == "--record" || option == "--replay";
        if (!takesValue)
        {
            error = "unknown argument '" + option + "'";
            return false;
        }
        if (a + 1 >= argc)
        {
            error = option + " needs a value";
            return false;
        }
        const std::string value = argv[++a];
        if (option == "--record" || option == "--replay")
        {
            if (value.empty())
            {
                error = option + " needs a file name";
                return false;
            }
            (option == "--record" ? arguments.recordFile : arguments.replayFile) = value;
            if (!arguments.recordFile.empty() && !arguments.replayFile.empty())
            {
                error = "--record and --replay cannot be given together";
                return false;
            }
            continue;
        }
        if (option == "--add")
        {
            if (value.empty())
            {
                error = "--add needs a file name";
                return false;
            }
            arguments.added.files.push_back(value);
            continue;
        }
        double number = 0;
        if (!PositiveNumber(value, number))
        {
            error = option + " '" + value + "' is not a positive number";
            return false;
        }
        if (option == "--add-length")
            arguments.added.options.length = number;
        else
            arguments.added.options.terminalSize = number;
    }
    return true;
}
