#pragma once
// The testbed's ".MB" body file: the mesh, the filter, the terminal size and, once generated,
// the lattice blueprint, all as element text under "MeshBody". It is read and written with
// plain file I/O relative to the working directory.

#include "LatticeLimits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Testbed {

struct MBFileContents {
    std::string mesh;
    int32_t filterWidth = 1;
    std::string filterWeightsText;      // as read, so that writing back keeps the user's form
    std::vector<double> filterWeights;  // filterWidth values parsed from filterWeightsText
    double terminalSize = 0.0;
    bool hasBlueprint = false;
    int32_t width = 0, height = 0, depth = 0;
    std::string terminalGrid;           // width * height * depth of '0' and '1', x outermost
    std::vector<std::string> warnings;  // what was read in a form other than the plain one
};

// Parses count comma-separated reals; when the text holds fewer, the last one repeats. An item
// that is not a plain number reads as its leading number (0 when it has none or it is not
// finite) and adds one warning naming it; nothing is refused, since no step reads the weights.
void ParseFilterWeights(const std::string& text, int32_t count, std::vector<double>& weights,
                        std::vector<std::string>& warnings);

// Checks that a lattice has at least 2 cells along every axis (its spacing divides by the
// count less one) and at most kMaxLatticeCells in all; what names the lattice in the message.
bool CheckLatticeSize(double width, double height, double depth, const std::string& what, std::string& error);

// Loads and checks a body file: every key present (the weights may be empty), the filter width
// within 1..kMaxFilterWidth (the engine's widest), the terminal size positive and finite, and a blueprint (when the
// file holds one) of a sound size whose grid has exactly its cells, all '0' or '1', and at
// least one terminal. False with the XML parser's or the check's message; a folder in the file's
// place, or a file beyond kMaxXmlFileBytes, is refused before it is read.
bool ReadMBFile(const std::string& fileName, MBFileContents& contents, std::string& error);

// Writes contents (blueprint included) beside fileName under a temporary name and renames it
// over fileName, so that a failure at any point leaves the old file whole. False with the
// system's message.
bool WriteMBFile(const std::string& fileName, const MBFileContents& contents, std::string& error);

// The terminal size as the file stores it: the shortest text that reads back as exactly the
// same double, so whole sizes are plain integers ("5") and 7.6 stays "7.6".
std::string FormatTerminalSize(double terminalSize);

// Weights as a file would hold them, for bodies whose weights were not read from a file.
std::string FormatFilterWeights(const std::vector<double>& weights);

}  // namespace Testbed
