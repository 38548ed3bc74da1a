#include "Fracture.h"

#include "Body.h"
#include "Parallel.h"
#include "Processor.h"
#include "RegionLanes.h"

#include <algorithm>
#include <atomic>
#include <functional>

namespace Physics {

namespace {

// Fracture runs only when enabled and at least one limit is set: with all three at zero
// every link of non-zero length would otherwise break.
inline bool FractureActive(const Body& b) {
    return b.fracturing &&
           !(b.restLengthMultMin == 0.0 && b.restLengthMultMax == 0.0 && b.angleDifMax == 0.0);
}

// Rest length of the link in direction dir, or 0 when that link is gone.
inline double RestLengthToward(const Terminal* t, int dir) {
    const Terminal* v = t->Neighbor(dir);
    return v ? (t->RestPosition() - v->RestPosition()).Length() : 0.0;
}

// The three unit gradient columns of every terminal, nine doubles each, kept for one pass
// in a row buffer of the solve, which has finished with it by then (each solve seeds its rows
// afresh).
struct UnitColumns {
    double* columns;
    Vector3 Of(size_t terminal, int axis) const {
        const double* c = columns + 9 * terminal + 3 * axis;
        return Vector3(c[0], c[1], c[2]);
    }
    void Set(size_t terminal, int axis, const Vector3& v) const {
        double* c = columns + 9 * terminal + 3 * axis;
        c[0] = v.x;
        c[1] = v.y;
        c[2] = v.z;
    }
};

// Link tests with a chosen measure of orientation mismatch; the measures below give identical
// values, one normalising gradient columns on the spot, one reading them from a cache.
template <typename Angle>
bool ShouldBreakWith(const Terminal* a, const Terminal* b, Angle angle) {
    const Body& body = *a->body;
    const double current = (a->Position() - b->Position()).Length();
    const double rest = (a->RestPosition() - b->RestPosition()).Length();
    if (angle(a, b) > body.angleDifMax) return true;
    if (current > body.restLengthMultMax * rest) return true;
    return body.restLengthMultMin * rest > current;
}

// Cuts the link from t to its upper neighbour u along axis.
void CutUpperLink(Terminal* t, Terminal* u, int axis) {
    const int plus = 2 * axis, minus = 2 * axis + 1;
    t->broken = true;
    u->broken = true;
    u->Unlink(minus);
    t->Unlink(plus);
    // Later tests in this pass see the shorter rest lengths, and with them which axes
    // still count in the angle measure.
    t->body->axisRestLengths[t->index][axis] = RestLengthToward(t, minus);
    u->body->axisRestLengths[u->index][axis] = RestLengthToward(u, plus);
}

template <typename Angle>
bool BreakLinks(Terminal* t, Angle angle) {
    bool cut = false;
    // Each link is tested once per pass, by its lower end.
    for (int axis = 0; axis < 3; ++axis) {
        Terminal* u = t->Neighbor(2 * axis);
        if (!u || !ShouldBreakWith(t, u, angle)) continue;
        CutUpperLink(t, u, axis);
        cut = true;
    }
    return cut;
}

template <typename UnitColumn>
double AngleDifferenceOf(const Terminal* a, const Terminal* b, UnitColumn unit) {
    double sum = 0.0;
    int count = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (!(a->AxisRestLength()[axis] > 0.0 && b->AxisRestLength()[axis] > 0.0)) continue;
        sum += (unit(a, axis) - unit(b, axis)).Length();
        ++count;
    }
    return count == 0 ? 0.0 : 3.0 * sum / count;
}

Vector3 UnitColumnNow(const Terminal* t, int axis) {
    return t->DeformationGradient().Column(axis).NormalisedCopy();
}

// ---- The first link a fracture pass cuts. Until a pass cuts its first link every test sees
// the state the pass started with, so the links before it can be ruled out on that state, and
// most can be without a square root: a link whose squared length lies inside the squared band
// around its squared rest length, and whose squared chords bound the angle measure below its
// limit (by Cauchy-Schwarz, the mean of the chords is at most the root of their mean square),
// holds by a margin far above any rounding. Any other link gets the exact test; the first that
// fails it is where the pass starts cutting.

// Relative margin of the squared comparisons: rounding moves the exact figures by a few parts
// in 10^16.
constexpr double kMargin = 1e-9;

inline double SquaredDistance(const Vector3& a, const Vector3& b) { return (a - b).SquaredLength(); }

// True when the link a-b certainly passes every test of the body's settings.
inline bool HoldsSurely(const Terminal& a, const Terminal& b, const UnitColumns& unit, size_t indexA, size_t indexB,
                        double minSquared, double maxSquared, double angleSquared) {
    const double current = SquaredDistance(a.Position(), b.Position());
    const double rest = SquaredDistance(a.RestPosition(), b.RestPosition());
    double chords = 0.0;
    int count = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (!(a.AxisRestLength()[axis] > 0.0 && b.AxisRestLength()[axis] > 0.0)) continue;
        chords += SquaredDistance(unit.Of(indexA, axis), unit.Of(indexB, axis));
        ++count;
    }
    return current < maxSquared * rest * (1.0 - kMargin) && current > minSquared * rest * (1.0 + kMargin) &&
           9.0 * chords < angleSquared * count * (1.0 - kMargin);
}

// Index of the first terminal in [begin, end) whose pass cuts a link, or `end` when none does.
template <typename Angle>
size_t FirstCutIn(const Body& body, const UnitColumns& unit, Angle angle, size_t begin, size_t end) {
    const Terminal* base = body.terminals.data();
    // The squared bounds mean what the limits do only for limits of these signs; with any
    // other, every link takes the exact test.
    const bool bounded = body.restLengthMultMax > 0.0 && body.restLengthMultMin >= 0.0 && body.angleDifMax > 0.0;
    const double maxSquared = body.restLengthMultMax * body.restLengthMultMax;
    const double minSquared = body.restLengthMultMin * body.restLengthMultMin;
    const double angleSquared = body.angleDifMax * body.angleDifMax;
    const int32_t* links = body.links.data();
    const size_t none = body.terminals.size();
    for (size_t t = begin; t < end; ++t)
        for (int axis = 0; axis < 3; ++axis) {
            const size_t link = static_cast<size_t>(links[kDirectionCount * t + 2 * axis]);
            if (link == none) continue;
            const Terminal* u = base + link;
            if (bounded && HoldsSurely(base[t], *u, unit, t, static_cast<size_t>(u - base), minSquared, maxSquared,
                                       angleSquared))
                continue;
            if (ShouldBreakWith(&base[t], u, angle)) return t;
        }
    return end;
}

// Index of the first terminal whose pass cuts a link, or the terminal count when none does.
// Nothing is cut while searching, so ranges of terminals are tested side by side, and the
// smallest index any range finds is the first: the same whichever range finishes first. A range
// that starts beyond a cut already found has nothing to add and is skipped.
template <typename Angle>
size_t FirstCut(const Body& body, const UnitColumns& unit, Angle angle) {
    const size_t n = body.terminals.size();
    std::atomic<size_t> first{n};
    ForRanges(n, kTerminalGrain, [&](size_t begin, size_t end) {
        if (begin >= first.load(std::memory_order_relaxed)) return;
        const size_t found = FirstCutIn(body, unit, angle, begin, end);
        if (found == end) return;
        size_t seen = first.load(std::memory_order_relaxed);
        while (found < seen && !first.compare_exchange_weak(seen, found, std::memory_order_relaxed)) {
        }
    });
    return first.load(std::memory_order_relaxed);
}

// Every gradient column of every terminal made a unit vector, as UnitColumnNow makes each:
// where the processor has AVX2, the three columns of a terminal side by side in one vector
// (RegionLanes.h repeats Vector3::NormalisedCopy lane by lane, bit for bit).
#ifdef PHYSICS_AVX2_COPIES
[[gnu::target("avx2")]] void NormaliseColumnsWide(const Matrix3* gradients, size_t begin, size_t end, const UnitColumns& unit) {
    using Lanes = RegionLanes::Lanes<4>;
    for (size_t a = begin; a < end; ++a) {
        const double* m = gradients[a].m;  // by columns
        RegionLanes::Vector<4> columns{Lanes{m[0], m[3], m[6], 0.0}, Lanes{m[1], m[4], m[7], 0.0},
                                       Lanes{m[2], m[5], m[8], 0.0}};
        columns = RegionLanes::NormalisedCopy<4>(columns);
        for (int axis = 0; axis < 3; ++axis)
            unit.Set(a, axis, Vector3(columns.x[axis], columns.y[axis], columns.z[axis]));
    }
}

#endif

// Terminals [begin, end), each writing its own three columns.
void NormaliseColumnRange(const Matrix3* gradients, size_t begin, size_t end, const UnitColumns& unit) {
#ifdef PHYSICS_AVX2_COPIES
    if (UseAvx2Copies()) return NormaliseColumnsWide(gradients, begin, end, unit);
#endif
    for (size_t a = begin; a < end; ++a)
        for (int axis = 0; axis < 3; ++axis) unit.Set(a, axis, gradients[a].Column(axis).NormalisedCopy());
}

void NormaliseColumns(const Matrix3* gradients, size_t n, const UnitColumns& unit) {
    ForRanges(n, kTerminalGrain, [gradients, unit](size_t begin, size_t end) {
        NormaliseColumnRange(gradients, begin, end, unit);
    });
}

}  // namespace

void Body::Fracture() {
    if (!FractureActive(*this)) return;
    const size_t n = terminals.size();
    // Gradients do not change during a pass, so every column is normalised once here rather
    // than in each of the up to six tests that read it.
    const Terminal* base = terminals.data();
    // The solve is done with its rows (a fracture pass follows it), so the columns take the
    // room of the first row buffer: nine doubles a terminal, where a row has twelve or more.
    const UnitColumns unit{scratch.sumsA.data()};
    NormaliseColumns(deformationGradients.data(), n, unit);
    auto cached = [base, unit](const Terminal* t, int axis) { return unit.Of(static_cast<size_t>(t - base), axis); };
    auto angle = [&cached](const Terminal* a, const Terminal* b) {
        return AngleDifferenceOf(a, b, cached);
    };
    // Links before the first cut all hold; from its terminal on, the pass runs link by link,
    // each test seeing the cuts before it.
    for (size_t a = FirstCut(*this, unit, angle); a < n; ++a) BreakLinks(&terminals[a], angle);
}

bool Terminal::DoBreakage() {
    if (!body || !FractureActive(*body)) return false;
    return BreakLinks(this, AngleDifference);
}

bool ShouldBreak(const Terminal* a, const Terminal* b) { return ShouldBreakWith(a, b, AngleDifference); }

double AngleDifference(const Terminal* a, const Terminal* b) {
    return AngleDifferenceOf(a, b, UnitColumnNow);
}

bool CutLink(Terminal* t, int direction) {
    Terminal* u = t->Neighbor(direction);
    if (!u) return false;
    // The lower end owns the link, as in a fracture pass.
    if (direction % 2 == 0)
        CutUpperLink(t, u, AxisOf(direction));
    else
        CutUpperLink(u, t, AxisOf(direction));
    return true;
}

const std::vector<int32_t>& CountPieces(const Body& body, PieceCount& work) {
    const size_t n = body.terminals.size();
    const Terminal* base = body.terminals.data();
    work.seen.assign(n, 0);
    work.stack.clear();
    work.sizes.clear();
    for (size_t start = 0; start < n; ++start) {
        if (work.seen[start]) continue;
        work.seen[start] = 1;
        work.stack.push_back(&base[start]);
        int32_t size = 0;
        while (!work.stack.empty()) {
            const Terminal* t = work.stack.back();
            work.stack.pop_back();
            ++size;
            for (const Terminal* u : t->Neighbors()) {
                if (!u || work.seen[u - base]) continue;
                work.seen[u - base] = 1;
                work.stack.push_back(u);
            }
        }
        work.sizes.push_back(size);
    }
    std::sort(work.sizes.begin(), work.sizes.end(), std::greater<int32_t>());
    return work.sizes;
}

std::vector<int32_t> PieceSizes(const Body& body) {
    PieceCount work;
    return CountPieces(body, work);
}

bool IsReachable(const Terminal* start, const Terminal* target) {
    if (start == target) return true;
    const LatticeIndex& goal = target->latticeIndex;
    const Terminal* cur = start;
    for (;;) {
        const Terminal* prev = cur;
        // One greedy move per axis, each from where the previous axis left the walk.
        if (goal.i < cur->latticeIndex.i) {
            if (cur->Neighbor(kMinusX)) cur = cur->Neighbor(kMinusX);
        } else if (goal.i > cur->latticeIndex.i) {
            if (cur->Neighbor(kPlusX)) cur = cur->Neighbor(kPlusX);
        }
        if (goal.j < cur->latticeIndex.j) {
            if (cur->Neighbor(kMinusY)) cur = cur->Neighbor(kMinusY);
        } else if (goal.j > cur->latticeIndex.j) {
            if (cur->Neighbor(kPlusY)) cur = cur->Neighbor(kPlusY);
        }
        if (goal.k < cur->latticeIndex.k) {
            if (cur->Neighbor(kMinusZ)) cur = cur->Neighbor(kMinusZ);
        } else if (goal.k > cur->latticeIndex.k) {
            if (cur->Neighbor(kPlusZ)) cur = cur->Neighbor(kPlusZ);
        }
        if (cur == target || cur == prev) break;
    }
    return cur == target;
}

}  // namespace Physics
