#pragma once

namespace Testbed {

struct Body;

// Something that acts on every body once per step, between its prediction and the application
// of its displacements: by adding to terminal displacements or by moving terminals directly.
class EnvironmentForce {
public:
    virtual void Apply(Body& body) = 0;
    virtual ~EnvironmentForce() = default;
};

}  // namespace Testbed
