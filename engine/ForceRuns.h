#pragma once
// How a step's forces meet its bodies when bodies go side by side, for either engine's world:
// runs of forces that apply concurrently go over all bodies at once, and a force with a part in
// order (see EnvironmentForce::HasPartInOrder) meets the bodies one at a time for that part,
// then side by side for the rest of it and the concurrent forces after it. Every body still
// meets its forces in their order, so the result is the bits a single thread gives.

#include <cstddef>
#include <vector>

#include "Parallel.h"

namespace Physics {

// The end of the run of plain concurrent forces (no part in order) that starts at `first`.
template <typename Force>
size_t ConcurrentRunEnd(const std::vector<Force*>& forces, size_t first) {
    size_t end = first;
    while (end < forces.size() && forces[end]->AppliesConcurrently() && !forces[end]->HasPartInOrder()) ++end;
    return end;
}

// From force `next` on, while the next force has a part in order: that part for every body in
// the bodies' order, then its rest and the run of concurrent forces after it for the bodies side
// by side. `arg(body)` is how the engine's Apply takes a body. Returns the first force left to
// meet the bodies one at a time.
template <typename Force, typename Body, typename Arg>
size_t ApplyForcesWithPartsInOrder(const std::vector<Force*>& forces, const std::vector<Body*>& bodies, size_t next,
                                   Arg arg) {
    while (next < forces.size() && forces[next]->AppliesConcurrently() && forces[next]->HasPartInOrder()) {
        Force* split = forces[next];
        for (Body* body : bodies) split->ApplyInOrder(arg(body));
        const size_t first = next + 1, end = ConcurrentRunEnd(forces, first);
        ForEach(bodies.size(), [&forces, &bodies, &arg, split, first, end](size_t b) {
            split->ApplyRest(arg(bodies[b]));
            for (size_t f = first; f < end; ++f) forces[f]->Apply(arg(bodies[b]));
        });
        next = end;
    }
    return next;
}

}  // namespace Physics
