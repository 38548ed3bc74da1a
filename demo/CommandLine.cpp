/*
 * Forwards the demo's command line unchanged to the parser shared by both programs and keeps the
 * demo's own help text beside it.
 */
#include "CommandLine.h"

// The defaults quoted here (110 and about 1,000) are plain text, not read from the parser, so a
// changed default has to be changed here too.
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
    // DemoArguments is an alias of ProgramArguments, so the parser fills the caller's object
    // directly.
    return ParseProgramArguments(argc, argv, arguments, error);
}
