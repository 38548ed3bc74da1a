#pragma once
// A constant pull on every terminal of a testbed body, as a displacement per step; the
// prediction turns its repeated addition into a growing velocity.

#include "Vector3.h"
#include "testbed/engine/EnvironmentForce.h"

namespace Testbed {

class GravityForce : public EnvironmentForce {
public:
    explicit GravityForce(const Physics::Vector3& gravity) : mGravity(gravity) {}

    // Adds the gravity vector to the displacement of every terminal of the body.
    void Apply(Body& body) override;
    // Touches only the body it is given: bodies may take it side by side.
    bool AppliesConcurrently() const override { return true; }

    const Physics::Vector3& Gravity() const { return mGravity; }

private:
    Physics::Vector3 mGravity;
};

}  // namespace Testbed
