#include <cmath>
#include <cstdlib>

#include "Body.h"
#include "World.h"

namespace Physics {

namespace {

// Fixed total order of the terminals in one pass: the body's rank among the colliding bodies,
// then the terminal's index in its body. Each overlapping pair is handled once, by its first
// member; unlike an address order it does not depend on where the bodies were allocated.
inline bool HandlesPair(const Terminal* t, const Terminal* u) {
    const Body* bt = t->body;
    const Body* bu = u->body;
    if (bt != bu) return bt->collisionOrder < bu->collisionOrder;
    return t < u;  // same array: index order
}

}  // namespace

// Reads positions of the colliding bodies, queues separating pushes in displacement;
// no position moves, so the outcome does not depend on the order of the tests.
void World::CollideTerminals() {
    grid.BeginPass();
    // With only radius-0 terminals nothing can overlap, and a zero cell has no defined
    // coordinates: skip the pass rather than divide by it.
    if (!(grid.cellSize > 0.0)) return;

    int32_t rank = 0;
    for (Body* body : bodies) {
        // A body listed twice is inserted once: inserting a terminal twice would link its
        // chain into a cycle.
        if (!body->collisionsEnabled || body->collisionPass == grid.stamp) continue;
        body->collisionPass = grid.stamp;
        body->collisionOrder = rank++;
        for (Terminal& t : body->terminals) grid.Insert(&t);
    }
    // Bodies are tested in insertion order; a later listing of the same body has a rank
    // below the next expected one and is skipped, so its pairs are not pushed twice.
    int32_t next = 0;
    for (Body* body : bodies) {
        if (!body->collisionsEnabled || body->collisionOrder != next) continue;
        ++next;
        for (Terminal& t : body->terminals) CollideTerminal(&t);
    }
}

void World::CollideTerminal(Terminal* t) {
    const Body* body = t->body;
    const int32_t ci = grid.CellCoordinate(t->position.x);
    const int32_t cj = grid.CellCoordinate(t->position.y);
    const int32_t ck = grid.CellCoordinate(t->position.z);
    for (int32_t di = -1; di <= 1; ++di)
        for (int32_t dj = -1; dj <= 1; ++dj)
            for (int32_t dk = -1; dk <= 1; ++dk)
                for (Terminal* u = grid.Lookup(ci + di, cj + dj, ck + dk); u; u = u->gridNext) {
                    if (!HandlesPair(t, u)) continue;
                    if (!body->surfaceCollisions && t->surface && u->surface) continue;
                    const Vector3 d = t->position - u->position;
                    const double r = t->radius + u->radius;
                    const double d2 = d.SquaredLength();
                    // r > 0 keeps negative radii (from negative spacings) from pulling
                    // terminals together.
                    if (!(r > 0.0 && r * r > d2)) continue;
                    if (u->body == body) {
                        const int32_t manhattan = std::abs(t->latticeIndex.i - u->latticeIndex.i) +
                                                  std::abs(t->latticeIndex.j - u->latticeIndex.j) +
                                                  std::abs(t->latticeIndex.k - u->latticeIndex.k);
                        // Lattice-near terminals overlap by construction; the solve keeps them.
                        if (manhattan <= body->selfCollisionSkipDistance) continue;
                    }
                    double dist = std::sqrt(d2);
                    if (dist == 0.0) dist = 0.01;  // coincident: d is zero, so is the push
                    const Vector3 correction = d * ((r - dist) / dist * 0.5);
                    t->displacement += correction;
                    u->displacement -= correction;
                }
}

}  // namespace Physics
