#include "World.h"

#include <algorithm>

#include "Body.h"
#include "EnvironmentForce.h"
#include "ForceRuns.h"
#include "Parallel.h"

namespace Testbed {

void World::Update() {
    const size_t count = bodies.size();
    // A body listed twice is stepped twice, in list order, as a single thread would.
    bool distinct = true;
    for (size_t b = 0; distinct && b < count; ++b)
        distinct = std::find(bodies.begin() + b + 1, bodies.end(), bodies[b]) == bodies.end();
    if (!distinct) {
        for (Body* body : bodies) {
            body->Predict();
            for (EnvironmentForce* force : forces) force->Apply(*body);
            body->ApplyDisplacements();
            body->ShapeMatch();
        }
        return;
    }
    // The prediction and the forces up to the first that does not apply concurrently (or has a
    // part in order) go over all bodies side by side. A force with a part in order then meets
    // the bodies one at a time for that part, and side by side for the rest of it and for the
    // concurrent forces after it. From the first force that does not apply concurrently on, the
    // forces meet the bodies one at a time, each body through all of them in order, as a single
    // thread takes them; the rest of the step goes side by side again. Every body meets its
    // forces in their order, and the parts that must not run concurrently meet the bodies, and
    // each other, in single-thread order.
    const size_t concurrent = Physics::ConcurrentRunEnd(forces, 0);
    const bool allConcurrent = concurrent == forces.size();
    Physics::ForEach(count, [this, concurrent, allConcurrent](size_t b) {
        Body& body = *bodies[b];
        body.Predict();
        for (size_t f = 0; f < concurrent; ++f) forces[f]->Apply(body);
        if (!allConcurrent) return;
        body.ApplyDisplacements();
        body.ShapeMatch();
    });
    if (allConcurrent) return;
    const size_t next =
        Physics::ApplyForcesWithPartsInOrder(forces, bodies, concurrent, [](Body* body) -> Body& { return *body; });
    for (Body* body : bodies)
        for (size_t f = next; f < forces.size(); ++f) forces[f]->Apply(*body);
    Physics::ForEach(count, [this](size_t b) {
        bodies[b]->ApplyDisplacements();
        bodies[b]->ShapeMatch();
    });
}

}  // namespace Testbed
