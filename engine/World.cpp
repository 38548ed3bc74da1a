#include "World.h"

#include "Body.h"
#include "EnvironmentForce.h"
#include "ForceRuns.h"
#include "Parallel.h"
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
    size_t chunks = 0;
    for (const Body* b : bodies) chunks += (b->terminals.size() + kAddChunk - 1) / kAddChunk;
    addChunks_.resize(chunks);
    if (!body->terminals.empty() && 2.0 * body->terminalRadius > grid.cellSize)
        grid.cellSize = 2.0 * body->terminalRadius;
}

void World::AddEnvironmentForce(EnvironmentForce* force) { forces.push_back(force); }

void World::AddTargetedEnvironmentForce(TargetedEnvironmentForce* force) {
    targetedForces.push_back(force);
}

void World::Update() {
    UpdateForces();
    // Forces act on one body before the next body is predicted. Bodies never touch each other
    // outside the collision pass, so they may also go side by side, each with its own chain of
    // prediction, forces and displacements in the same order; a body listed twice is stepped
    // twice, in list order, as a single thread would.
    const bool distinct = BodiesDistinct();
    if (distinct)
        PredictAndApplyForcesSideBySide();
    else
        for (Body* body : bodies) PredictAndApplyForces(body);
    // Every body's collisions are resolved before any body is shape-matched.
    CollideTerminals();
    if (distinct)
        ForEach(bodies.size(), [this](size_t b) { SolveBody(bodies[b]); });
    else
        for (Body* body : bodies) SolveBody(body);
}

// Reads and writes force state only.
void World::UpdateForces() {
    for (EnvironmentForce* force : forces) force->Update();
}

bool World::BodiesDistinct() {
    const int32_t stamp = ++updates_;
    bool distinct = true;
    for (Body* body : bodies) {
        distinct &= body->updateStamp != stamp;
        body->updateStamp = stamp;
    }
    return distinct;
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

// PredictAndApplyForces for every body, bodies side by side: the prediction and the forces up
// to the first that does not apply concurrently (or has a part in order) go over all bodies at
// once. A force with a part in order then meets the bodies one at a time for that part, and
// side by side for the rest of it and for the concurrent forces after it. From the first force
// that does not apply concurrently on, the forces (targeted ones included) meet the bodies one
// at a time, each body through all of them in order, as a single thread takes them; the
// displacements are applied side by side again. Every body still meets its forces in their
// order, and the parts that must not run concurrently meet the bodies, and each other, in the
// same order as on a single thread.
void World::PredictAndApplyForcesSideBySide() {
    const size_t count = bodies.size();
    const size_t concurrent = ConcurrentRunEnd(forces, 0);
    bool allConcurrent = concurrent == forces.size();
    for (const TargetedEnvironmentForce* force : targetedForces)
        allConcurrent &= force->AppliesConcurrently() && !force->HasPartInOrder();
    ForEach(count, [this, concurrent, allConcurrent](size_t b) {
        Body* body = bodies[b];
        if (allConcurrent) return PredictAndApplyForces(body);
        body->Predict();
        for (size_t f = 0; f < concurrent; ++f) forces[f]->Apply(body);
    });
    if (allConcurrent) return;
    const size_t next = ApplyForcesWithPartsInOrder(forces, bodies, concurrent, [](Body* body) { return body; });
    for (Body* body : bodies) {
        for (size_t f = next; f < forces.size(); ++f) forces[f]->Apply(body);
        for (TargetedEnvironmentForce* force : targetedForces)
            for (Body* target : force->targets)
                if (target == body) force->Apply(body);
    }
    ForEach(count, [this](size_t b) { bodies[b]->ApplyDisplacements(); });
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
