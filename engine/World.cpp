#include "World.h"

#include "Body.h"
#include "EnvironmentForce.h"
#include "TargetedEnvironmentForce.h"

namespace Physics {

void World::AddBody(Body* body) {
    body->world = this;
    bodies.push_back(body);
    // The grid cell must span the largest diameter so a 27-cell block holds every contact;
    // bodies without collisions count too, as they may be enabled later, and the grid makes
    // room for them now so that no pass has to.
    size_t terminals = 0;
    for (const Body* b : bodies) terminals += b->terminals.size();
    grid.Reserve(terminals);
    reach_.resize(bodies.size());
    for (const Terminal& t : body->terminals)
        if (2.0 * t.radius > grid.cellSize) grid.cellSize = 2.0 * t.radius;
}

void World::AddEnvironmentForce(EnvironmentForce* force) { forces.push_back(force); }

void World::AddTargetedEnvironmentForce(TargetedEnvironmentForce* force) {
    targetedForces.push_back(force);
}

void World::Update() {
    UpdateForces();
    // Forces act on one body before the next body is predicted.
    for (Body* body : bodies) PredictAndApplyForces(body);
    // Every body's collisions are resolved before any body is shape-matched.
    CollideTerminals();
    for (Body* body : bodies) SolveBody(body);
}

// Reads and writes force state only.
void World::UpdateForces() {
    for (EnvironmentForce* force : forces) force->Update();
}

// Writes positions (prediction), lets every force queue displacements, then applies them.
void World::PredictAndApplyForces(Body* body) {
    body->Predict();
    for (EnvironmentForce* force : forces) force->Apply(body);
    for (TargetedEnvironmentForce* force : targetedForces)
        for (Body* target : force->targets)
            if (target == body) force->Apply(body);
    body->ApplyDisplacements();
}

// Applies collision corrections, then projects onto the rest shape and tests the links.
void World::SolveBody(Body* body) {
    // Forces' displacements were applied before the collision pass; only the pass queues more,
    // so a body that took no part in this step's pass has none to apply.
    if (body->collisionPass == grid.Pass()) body->ApplyDisplacements();
    body->ShapeMatch();
    body->Fracture();
}

}  // namespace Physics
