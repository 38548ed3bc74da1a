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
    // A force may also split its Apply in two: a first part that must meet the bodies one at a
    // time, in the bodies' order (one that reads the camera, say), and a second part that
    // touches nothing but the body it is given. Such a force returns true here and from
    // AppliesConcurrently, and its Apply(body) is ApplyInOrder(body) then ApplyRest(body). On
    // several threads, the world calls ApplyInOrder for every body in order, then ApplyRest for
    // the bodies side by side; so ApplyInOrder may share state with nothing but its own force,
    // and may touch nothing but the body it is given and that state.
    virtual bool HasPartInOrder() const { return false; }
    virtual void ApplyInOrder(Body&) {}
    virtual void ApplyRest(Body&) {}
    virtual ~EnvironmentForce() = default;
};

}  // namespace Testbed
