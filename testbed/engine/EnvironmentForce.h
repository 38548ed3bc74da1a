#pragma once

namespace Testbed {

struct Body;

// Something that acts on every body once per step, between its prediction and the application
// of its displacements: by adding to terminal displacements or by moving terminals directly.
class EnvironmentForce {
public:
    virtual void Apply(Body& body) = 0;
    // Whether Apply may run for different bodies at once, on several threads: true only for a
    // force whose Apply touches nothing but the body it is given. Other forces are applied one
    // body at a time, in the bodies' order, as if the step had a single thread.
    virtual bool AppliesConcurrently() const { return false; }
    virtual ~EnvironmentForce() = default;
};

}  // namespace Testbed
