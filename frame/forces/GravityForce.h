#pragma once
// A constant pull on every terminal. The vector is a displacement per step: the world's Verlet
// prediction turns its repeated addition into a steadily growing velocity, so there is no mass
// and no time step here.

#include "Vector3.h"
#include "frame/forces/EngineBinding.h"

namespace Frame
{

template <typename Engine>
class GravityForce : public Engine::Force
{
public:
    explicit GravityForce(const Physics::Vector3& gravity) : mGravity(gravity) {}

    // Adds the gravity vector to the displacement of every terminal of the body.
    void Apply(typename Engine::BodyArg body) override
    {
        for (auto* t : BodyOf(body).terminalList)
            t->Displacement() += mGravity;
    }
    // Touches only the body it is given: bodies may take it side by side.
    bool AppliesConcurrently() const override { return true; }

    const Physics::Vector3& Gravity() const { return mGravity; }
    // Takes effect from the next step on.
    void SetGravity(const Physics::Vector3& gravity) { mGravity = gravity; }

private:
    Physics::Vector3 mGravity;
};

}  // namespace Frame
