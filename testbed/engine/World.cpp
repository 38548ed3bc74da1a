#include "World.h"

#include "Body.h"
#include "EnvironmentForce.h"

namespace Testbed {

namespace {

// Reads and writes whatever each force touches: displacements, or positions directly.
void ApplyForces(const std::vector<EnvironmentForce*>& forces, Body& body) {
    for (EnvironmentForce* force : forces) force->Apply(body);
}

}  // namespace

void World::Update() {
    for (Body* body : bodies) {
        body->Predict();
        ApplyForces(forces, *body);
        body->ApplyDisplacements();
        body->ShapeMatch();
    }
}

}  // namespace Testbed
