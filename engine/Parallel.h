#pragma once
// The step's use of the thread pool. Work is split either by body or into ranges of terminals
// whose bounds depend only on the count and the grain below, never on how many threads run:
// each piece writes only its own elements, and wherever pieces' results meet, they are combined
// in a fixed order. So a step gives the same bits on one thread as on eight.

#include <cstddef>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace Physics {

// The pool's library is built without the thread checker, which then cannot see how the library
// hands work from one thread to another and back. Under the checker, every call below announces
// those hand-offs to it directly: the caller releases before the pieces start, each piece
// acquires that as it starts and releases as it ends, and the caller acquires the ends once all
// pieces are done. No piece acquires another's release, so a race between two pieces is still
// seen. Elsewhere these do nothing.
struct HandOff {
#if defined(__SANITIZE_THREAD__)
    char start = 0, end = 0;  // only their addresses are used
    void Start() { __tsan_release(&start); }
    void Enter() { __tsan_acquire(&start); }
    void Leave() { __tsan_release(&end); }
    void Finish() { __tsan_acquire(&end); }
#else
    void Start() {}
    void Enter() {}
    void Leave() {}
    void Finish() {}
#endif
};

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
    HandOff handOff;
    handOff.Start();
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, count, grain),
        [&f, &handOff](const tbb::blocked_range<size_t>& r) {
            handOff.Enter();
            f(r.begin(), r.end());
            handOff.Leave();
        },
        tbb::simple_partitioner());
    handOff.Finish();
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
    HandOff handOff;
    handOff.Start();
    tbb::parallel_for(
        tbb::blocked_range<size_t>(0, count, 1),
        [&f, &handOff](const tbb::blocked_range<size_t>& r) {
            handOff.Enter();
            for (size_t i = r.begin(); i != r.end(); ++i) f(i);
            handOff.Leave();
        },
        tbb::simple_partitioner());
    handOff.Finish();
}

}  // namespace Physics
