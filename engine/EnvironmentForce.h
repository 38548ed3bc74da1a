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
    // Virtual so that an owner holding only a base pointer can still destroy a force safely.
    virtual ~EnvironmentForce() = default;
};

}  // namespace Physics
