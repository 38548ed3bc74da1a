#include "CommandLine.h"

#include "frame/SessionOptions.h"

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
        switch (ReadSessionOption(argc, argv, a, arguments.recordFile, arguments.replayFile, error))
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
