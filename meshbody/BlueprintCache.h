#pragma once
// Lattice sizing and the blueprint cache file: the occupancy found by the slow inside test is
// stored in the working directory and reused while the terminal size is unchanged.

#include <cstdint>
#include <string>

// The definition file name up to its last "." (all of it without one) + "_cache.mbc".
std::string BlueprintCacheFileName(const std::string& definitionFileName);

// Nodes along an axis of the given size: ceil(size / terminalSize) + 1, so the first and last
// node sit on the faces of the mesh's bounding box. Sizes beyond int range give INT_MAX.
int LatticeNodeCount(double size, double terminalSize);

// Raises PhysicsException naming the source file and the axis when an axis has fewer than two
// nodes (its spacing would divide by zero), or naming the file, the element that sized the
// lattice and the limit when it has more than kMaxLatticeCells cells.
void CheckLatticeNodeCounts(int width, int height, int depth, const std::string& sourceFileName,
                            const std::string& element);

// Raises PhysicsException naming the file and the element when `terminals` more terminals would
// take the process beyond kMaxTotalTerminals.
void CheckTerminalCount(int64_t terminals, const std::string& sourceFileName, const std::string& element);

// The terminal size as the cache stores it: whole sizes as plain integers ("5"), others with
// enough digits to read back as exactly the same double.
std::string FormatCacheTerminalSize(double terminalSize);
