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
    // Bodies go side by side on the thread pool, each through that chain in order, and a large
    // body's phases in fixed ranges of nodes; the result is the same bits for every number of
    // threads. Forces that do not apply concurrently meet the bodies one at a time, in order.
    void Update();
};

}  // namespace Testbed
