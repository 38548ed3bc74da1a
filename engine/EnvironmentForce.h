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
    // Virtual so that an owner holding only a base pointer can still destroy a force safely.
    virtual ~EnvironmentForce() = default;
};

}  // namespace Physics
