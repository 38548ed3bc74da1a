#include "testbed/TestbedCommandLine.h"

namespace Testbed
{

const char* const kTestbedUsage =
    "usage: MoofallDemo [--threads N] [--record FILE | --replay FILE]\n"
    "  --threads N             run the physics step on N threads (default: one per hardware thread)\n"
    "  --record FILE           write what you do (input, camera, settings, steps) into FILE as you play;\n"
    "                          prints \"State hash: \" and the state's hash when you quit\n"
    "  --replay FILE           play a recorded session back frame for frame without you, then end\n"
    "                          with the same \"State hash: \" line (same body file and window size only)\n";

bool ParseTestbedArguments(int argc, const char* const* argv, TestbedArguments& arguments, std::string& error)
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
        if (option != "--record" && option != "--replay")
        {
            error = "unknown argument '" + option + "'";
            return false;
        }
        if (a + 1 >= argc || argv[a + 1][0] == '\0')
        {
            error = option + " needs a file name";
            return false;
        }
        (option == "--record" ? arguments.recordFile : arguments.replayFile) = argv[++a];
        if (!arguments.recordFile.empty() && !arguments.replayFile.empty())
        {
            error = "--record and --replay cannot be given together";
            return false;
        }
    }
    return true;
}

}  // namespace Testbed
