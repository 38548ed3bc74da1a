#pragma once
// Limits that keep a hostile or mistaken file from exhausting memory or time, shared by both
// programs. Every size is checked against them before anything of that size is allocated.

#include <cstdint>
#include <string>

// Cells of one body's lattice. The generator casts two rays per cell against every triangle, so
// even this many takes minutes for a creature mesh; the cell grids hold a few megabytes.
constexpr int64_t kMaxLatticeCells = 2000000;

// Terminals of all bodies of one process together. A terminal of the demo's engine holds about
// 1.6 kB with its region and solver rows, so this is some 400 MB, and one step over all of them
// takes a good part of a second: far beyond what a scene can show at an interactive rate (the
// shipped scenes hold about 5,000).
constexpr int64_t kMaxTotalTerminals = 250000;

// Mesh bodies one scene file may place; each has its own meshes, entities and billboard set.
constexpr int kMaxSceneMeshBodies = 200;

// Obstacles (pegs or blades) of one pachinko board, each a batched entity of the static geometry.
constexpr int64_t kMaxBoardObstacles = 10000;

// Bytes of one XML file: a cache of the largest lattice with room to spare. The parser keeps
// about a hundred bytes per element, so this also bounds what a file of tiny elements costs.
constexpr int64_t kMaxXmlFileBytes = 4 * 1024 * 1024;

// Terminals held by the live bodies of this process, kept up to date by the mesh bodies.
int64_t TerminalsInUse();
void AddTerminalsInUse(int64_t delta);

// Whether `adding` more terminals stay within kMaxTotalTerminals; otherwise false and a message
// "<what> holds N terminals; with the M of the bodies already loaded that is more than the limit
// of L terminals in all".
bool CheckTerminalBudget(int64_t adding, const std::string& what, std::string& error);
