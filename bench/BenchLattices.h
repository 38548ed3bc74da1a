#pragma once

#include <memory>
#include <string>

#include "Body.h"
#include "testbed/engine/Body.h"

namespace Bench {

// Blueprint settings shared by every benchmark body.
struct LatticeOptions {
    int neighborhoodWidth = 1;
    bool fullShapeMatching = false;
    bool fractureAndCollisions = false;
};

// A fully occupied size x size x size lattice with spacing 10 (size 20: 8,000 terminals).
std::unique_ptr<Physics::Body> MakeCube(int size, const LatticeOptions& options);

// The lattice of a closed triangle mesh read from an OFF file: every cell whose centre lies
// inside the mesh or that holds a mesh vertex, the mesh scaled so its height is `height`.
// Returns null when the file cannot be read.
std::unique_ptr<Physics::Body> MakeFromModel(const std::string& offPath, double height, double spacing,
                                             const LatticeOptions& options);
// The same with the mesh scaled so that its longest side is `longestSide`.
std::unique_ptr<Physics::Body> MakeFromModelByLongestSide(const std::string& offPath, double longestSide,
                                                          double spacing, const LatticeOptions& options);

// Moves every terminal by a small fixed pseudo-random offset so the step has work to do.
void Jiggle(Physics::Body& body, double amplitude);
void Jiggle(Testbed::Body& body, double amplitude);

// The same lattices for the testbed's engine variant, built with the given filterWidth: the
// 20 x 20 x 20 cube, and a model's lattice with the mesh scaled so its longest side is
// `longestSide` (null when the file cannot be read).
std::unique_ptr<Testbed::Body> MakeTestbedCube(int filterWidth);
std::unique_ptr<Testbed::Body> MakeTestbedFromModel(const std::string& offPath, double longestSide,
                                                    double spacing, int filterWidth);

}  // namespace Bench
