#pragma once
// One soak run: load the scene, step it, check every step, and sum up.

#include <cstdint>
#include <string>

namespace Soak
{
struct RunSettings
{
    std::string runDirectory;      // a build's run folder: resources.cfg and media/
    std::string imageCodecPlugin;  // the renderer's image codec, for the materials' textures
    std::string sceneFile = "ghoulfall.pscene";
    long steps = 100000;
    long residentStep = 10000;  // the step whose resident size is compared with the last one
    long reportEvery = 10000;   // progress lines; 0 for none
};

struct RunResult
{
    bool loaded = false;
    long stepsDone = 0;
    long terminals = 0;
    int bodies = 0;
    long firstFailedStep = 0;  // 0 when every step passed
    long nonFinite = 0;        // at the first failed step
    long outside = 0;
    long residentAtStep = -1;  // kilobytes at residentStep; -1 when the run was shorter
    long residentAtEnd = -1;
    long recycles = 0;  // bodies lifted back to the top of the board
    double seconds = 0.0;  // stepping only, without loading
    uint64_t hash = 0;
};

// Loads and steps the scene in this process; prints progress lines to standard output.
// Raises whatever loading raises.
RunResult RunScene(const RunSettings& settings);

// Growth of the resident size between residentStep and the end that still counts as flat.
constexpr long kResidentSlackKilobytes = 1024;

// True when the run loaded, every step passed its checks and memory stayed flat (or the run
// was too short to measure it).
bool Passed(const RunResult& result);

// Reads a command-line count: a whole decimal number of zero or more, nothing else; false
// (and `value` untouched) otherwise.
bool ParseCount(const char* text, long* value);
} // namespace Soak
