#pragma once

#include <vector>

namespace Testbed {

struct Body;
class EnvironmentForce;

// The testbed's simulation: bodies and forces in insertion order, neither owned.
// One Update is one step.
class World {
public:
    std::vector<Body*> bodies;
    std::vector<EnvironmentForce*> forces;

    void AddEnvironmentForce(EnvironmentForce* force) { forces.push_back(force); }

    // Per body in order: prediction, every force's Apply in order, displacements, shape match.
    void Update();
};

}  // namespace Testbed
