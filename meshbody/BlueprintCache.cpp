/*
 * Names a mesh body's cache file, formats the terminal size as text for it, and puts limits on the
 * lattice. LatticeNodeCount never throws: it maps unusable quotients to 0 or INT_MAX and leaves
 * refusal to the checks, which raise a PhysicsException naming the source file.
 */
#include "BlueprintCache.h"

#include "LatticeLimits.h"
#include "PhysicsException.h"

#include <climits>
#include <cmath>
#include <cstdio>

std::string BlueprintCacheFileName(const std::string& definitionFileName)
{
    // Only the last extension is replaced: "fuzz.MB" gives "fuzz_cache.mbc".
    size_t dot = definitionFileName.rfind('.');
    std::string stem = dot == std::string::npos ? definitionFileName : definitionFileName.substr(0, dot);
    return stem + "_cache.mbc";
}

int LatticeNodeCount(double size, double terminalSize)
{
    // Nodes sit at both ends, hence the extra one: 20 / 10 gives 3 nodes, 25 / 10 gives 4, and a
    // flat extent gives 1.
    double count = std::ceil(size / terminalSize) + 1.0;
    // Negated so that NaN also lands here and becomes 0; an infinite or huge count becomes INT_MAX
    // instead of overflowing the cast.
    if (!(count < double(INT_MAX)))
        return count != count ? 0 : INT_MAX;
    return static_cast<int>(count);
}

void CheckLatticeNodeCounts(int width, int height, int depth, const std::string& sourceFileName,
                            const std::string& element)
{
    const int counts[3] = {width, height, depth};
    const char* axes[3] = {"x", "y", "z"};
    for (int axis = 0; axis < 3; ++axis)
    {
        if (counts[axis] < 2)
            throw PhysicsException(
                "Mesh body \"%s\": the lattice has %d node(s) along the %s axis, at least 2 are needed (a flat "
                "mesh, or a terminal size larger than the mesh)",
                sourceFileName.c_str(), counts[axis], axes[axis]);
    }
    // The first conversion makes the whole product a double; 2000 x 2000 x 2000 would already
    // overflow an int.
    if (double(width) * height * depth > double(kMaxLatticeCells))
        throw PhysicsException("Mesh body \"%s\": %s gives a lattice of %d x %d x %d cells, more than the limit of %lld; "
                               "use a larger terminal size",
                               sourceFileName.c_str(), element.c_str(), width, height, depth,
                               static_cast<long long>(kMaxLatticeCells));
}

void CheckTerminalCount(int64_t terminals, const std::string& sourceFileName, const std::string& element)
{
    std::string error;
    if (!CheckTerminalBudget(terminals, element, error))
        throw PhysicsException("Mesh body \"%s\": %s", sourceFileName.c_str(), error.c_str());
}

std::string FormatCacheTerminalSize(double terminalSize)
{
    char buffer[256];
    // Seventeen significant digits let any finite double read back exactly; 0.1 prints as
    // 0.10000000000000001.
    snprintf(buffer, sizeof(buffer), "%.17g", terminalSize);
    return buffer;
}
