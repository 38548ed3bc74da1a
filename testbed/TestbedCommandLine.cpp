/*
 * Holds the help text and hands the command line on to the parser in the shared frame code, so a
 * rule about how an option is read belongs there and not here.
 */
#include "testbed/TestbedCommandLine.h"

namespace Testbed
{

// Adjacent literals join into one string, so each line has to bring its own \n. Nothing ties this
// text to the parser: an option changed there must be changed here by hand.
const char* const kTestbedUsage =
    "usage: MoofallDemo [--threads N] [--add FILE]... [--add-length L] [--add-terminal-size T]\n"
    "                   [--record FILE | --replay FILE]\n"
    "  --threads N             run the physics step on N threads (default: one per hardware thread)\n"
    "  --add FILE              drop the model in FILE (OBJ, PLY, STL, OFF, glTF, ...) in the cows' place;\n"
    "                          given more than once, the models take turns along the row\n"
    "  --add-length L          scale added models so that their longest side is L (default: the cow's)\n"
    "  --add-terminal-size T   lattice spacing of added models (default: about as many terminals as the cow)\n"
    "  --record FILE           write what you do (input, camera, settings, steps) into FILE as you play;\n"
    "                          prints \"State hash: \" and the state's hash when you quit\n"
    "  --replay FILE           play a recorded session back frame for frame without you, then end\n"
    "                          with the same \"State hash: \" line (same body file and window size only)\n";

bool ParseTestbedArguments(int argc, const char* const* argv, TestbedArguments& arguments, std::string& error)
{
    // TestbedArguments is an alias of ProgramArguments, so the reference passes through without
    // conversion.
    return ParseProgramArguments(argc, argv, arguments, error);
}

}  // namespace Testbed
