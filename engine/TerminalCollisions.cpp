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
    const bool skipSurfacePairs = !body->surfaceCollisions && t->surface;
    // The buckets of the 3 x 3 x 3 block of cells around t's cell, per axis. Each bucket is
    // walked once even where cells of the block share one (fewer than three buckets on an
    // axis, marked -1): walking a chain twice would push its pairs twice.
    int32_t bi[3], bj[3], bk[3];
    TerminalHashGrid::BlockBuckets(grid.CellCoordinate(t->position.x), grid.cellsX, bi);
    TerminalHashGrid::BlockBuckets(grid.CellCoordinate(t->position.y), grid.cellsY, bj);
    TerminalHashGrid::BlockBuckets(grid.CellCoordinate(t->position.z), grid.cellsZ, bk);
    for (int32_t di = 0; di < 3; ++di) {
        if (bi[di] < 0) continue;
        for (int32_t dj = 0; dj < 3; ++dj) {
            if (bj[dj] < 0) continue;
            for (int32_t dk = 0; dk < 3; ++dk) {
                if (bk[dk] < 0) continue;
                const int32_t bucket = (bi[di] * grid.cellsY + bj[dj]) * grid.cellsZ + bk[dk];
                for (Terminal* u = grid.LookupBucket(bucket); u; u = u->gridNext) {
                    // Terminals are inserted in increasing pair order and pushed at the chain's
                    // front, so a chain runs in decreasing order: once u no longer comes after
                    // t, no later entry does either.
                    if (!HandlesPair(t, u)) break;
                    // The skip rules are independent, so the one reading only the record's
                    // first cache line goes first: most candidates of a body's own lattice
                    // are near in the lattice and never need their positions loaded.
                    if (u->body == body) {
                        const int32_t manhattan = std::abs(t->latticeIndex.i - u->latticeIndex.i) +
                                                  std::abs(t->latticeIndex.j - u->latticeIndex.j) +
                                                  std::abs(t->latticeIndex.k - u->latticeIndex.k);
                        // Lattice-near terminals overlap by construction; the solve keeps them.
                        if (manhattan <= body->selfCollisionSkipDistance) continue;
                    }
                    if (skipSurfacePairs && u->surface) continue;
                    const Vector3 d = t->position - u->position;
                    const double r = t->radius + u->radius;
                    const double d2 = d.SquaredLength();
                    // r > 0 keeps negative radii (from negative spacings) from pulling
                    // terminals together.
                    if (!(r > 0.0 && r * r > d2)) continue;
                    double dist = std::sqrt(d2);
                    if (dist == 0.0) dist = 0.01;  // coincident: d is zero, so is the push
                    const Vector3 correction = d * ((r - dist) / dist * 0.5);
                    t->displacement += correction;
                    u->displacement -= correction;
                }
            }
        }
    }
}

}  // namespace Physics
