#include "BlueprintCache.h"

#include "PhysicsException.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace
{
// A lattice beyond this many cells would take minutes to generate and gigabytes to hold.
constexpr double MaxLatticeCells = 64.0 * 1024 * 1024;
}

std::string BlueprintCacheFileName(const std::string& definitionFileName)
{
    size_t dot = definitionFileName.rfind('.');
    std::string stem = dot == std::string::npos ? definitionFileName : definitionFileName.substr(0, dot);
    return stem + "_cache.mbc";
}

int LatticeNodeCount(double size, double terminalSize)
{
    double count = std::ceil(size / terminalSize) + 1.0;
    if (!(count < double(INT_MAX)))
        return count != count ? 0 : INT_MAX;
    return static_cast<int>(count);
}

void CheckLatticeNodeCounts(int width, int height, int depth, const std::string& sourceFileName)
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
    if (double(width) * height * depth > MaxLatticeCells)
        throw PhysicsException("Mesh body \"%s\": a lattice of %d x %d x %d nodes is too large; use a larger terminal size",
                               sourceFileName.c_str(), width, height, depth);
}

std::string FormatCacheTerminalSize(double terminalSize)
{
    char buffer[256];
    snprintf(buffer, sizeof(buffer), "%.17g", terminalSize);
    return buffer;
}
