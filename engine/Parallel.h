#pragma once
// The step's use of the thread pool. Work is split either by body or into ranges of terminals
// whose bounds depend only on the count and the grain below, never on how many threads run:
// each piece writes only its own elements, and wherever pieces' results meet, they are combined
// in a fixed order. So a step gives the same bits on one thread as on eight.

#include <cstddef>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

namespace Physics {

// Terminals per piece of a large body: small enough that a 64k-terminal body gives both cores
// many pieces, large enough that a piece's work dwarfs handing it to a thread.
constexpr size_t kTerminalGrain = 2048;

// Calls f(begin, end) over [0, count) in pieces of at most `grain`, on the pool when there is
// more than one piece; f must touch only the elements of its piece (and read anything no piece
// writes). A count within one piece runs on the calling thread without the pool.
template <typename F>
inline void ForRanges(size_t count, size_t grain, const F& f) {
    if (count <= grain) {
        if (count > 0) f(size_t{0}, count);
        return;
    }
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, count, grain),
        [&f](const tbb::blocked_range<size_t>& r) { f(r.begin(), r.end()); }, tbb::simple_partitioner());
}

// Calls f(index) for every index in [0, count) on the pool, one task per index where there are
// several: for bodies, whose work each touches only its own terminals.
template <typename F>
inline void ForEach(size_t count, const F& f) {
    if (count == 1) {
        f(size_t{0});
        return;
    }
    if (count == 0) return;
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, count, 1),
        [&f](const tbb::blocked_range<size_t>& r) {
            for (size_t i = r.begin(); i != r.end(); ++i) f(i);
        },
        tbb::simple_partitioner());
}

}  // namespace Physics
