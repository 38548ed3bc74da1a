#pragma once

namespace Physics {

struct Body;

// Something that acts on bodies once per world step. A force added with AddEnvironmentForce
// gets Update once before any body is processed, then Apply once per body (between its
// prediction and the application of its displacements). A targeted force gets no Update, only
// Apply for each listing of the body in its targets. Apply may read any field, add to terminal
// displacements and overwrite positions and previous positions; it must not add or remove
// bodies, forces or terminals.
class EnvironmentForce {
public:
    virtual void Update() {}
    virtual void Apply(Body* body) = 0;
    // Whether Apply may run for different bodies at once, on several threads: true only for a
    // force whose Apply touches nothing but the body it is given (its terminals) and reads only
    // state that Update alone writes. Other forces are applied one body at a time, in the
    // bodies' order, as if the step had a single thread.
    virtual bool AppliesConcurrently() const { return false; }
    // A force may also split its Apply in two: a first part that must meet the bodies one at a
    // time, in the bodies' order (drawing random numbers, say), and a second part that touches
    // nothing but the body it is given, as a concurrent force's Apply. Such a force returns
    // true here and from AppliesConcurrently, and its Apply(body) is ApplyInOrder(body) then
    // ApplyRest(body). On several threads, the world calls ApplyInOrder for every body in
    // order, then ApplyRest for the bodies side by side; so ApplyInOrder may share state with
    // nothing but its own force, and may touch nothing but the body it is given and that state.
    virtual bool HasPartInOrder() const { return false; }
    virtual void ApplyInOrder(Body*) {}
    virtual void ApplyRest(Body*) {}
    // Virtual so that an owner holding only a base pointer can still destroy a force safely.
    virtual ~EnvironmentForce() = default;
};

}  // namespace Physics
