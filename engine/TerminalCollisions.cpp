#include <tbb/parallel_sort.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Body.h"
#include "Matrix3.h"
#include "Parallel.h"
#include "Processor.h"
#include "World.h"

#ifdef PHYSICS_AVX2_COPIES
#include <immintrin.h>
#endif

namespace Physics {

namespace {

using Entry = TerminalHashGrid::Entry;
using Pair = TerminalHashGrid::Pair;
using Columns = TerminalHashGrid::Columns;

// Place of a cell offset (each component -1, 0 or +1) in the 3 x 3 x 3 block, x outermost.
constexpr int32_t BlockIndex(int32_t di, int32_t dj, int32_t dk) { return (di + 1) * 9 + (dj + 1) * 3 + (dk + 1); }

// The 13 neighbours of a cell that come after it in the block's order; with the cell itself
// they reach every adjacent pair of cells exactly once.
constexpr int32_t kForward[13][3] = {{0, 0, 1},  {0, 1, -1}, {0, 1, 0},  {0, 1, 1}, {1, -1, -1},
                                     {1, -1, 0}, {1, -1, 1}, {1, 0, -1}, {1, 0, 0}, {1, 0, 1},
                                     {1, 1, -1}, {1, 1, 0},  {1, 1, 1}};

// The two skip rules, for an overlapping pair handled by t.
inline bool Skipped(const Entry& t, const Entry& u) {
    if (t.rank == u.rank) {
        const int32_t manhattan = std::abs(t.latticeIndex.i - u.latticeIndex.i) +
                                  std::abs(t.latticeIndex.j - u.latticeIndex.j) +
                                  std::abs(t.latticeIndex.k - u.latticeIndex.k);
        // Lattice-near terminals overlap by construction; the solve keeps them.
        if (manhattan <= t.skipDistance) return true;
    }
    // Only the handling terminal's body decides whether surface pairs are skipped.
    const int32_t both = TerminalHashGrid::kSurface | TerminalHashGrid::kBodySkipsSurfacePairs;
    return (t.flags & both) == both && (u.flags & TerminalHashGrid::kSurface) != 0;
}

// r > 0 keeps negative radii (from negative spacings) from pulling terminals together. Both
// tests are evaluated, so the only branch is on the answer.
inline bool Overlap(const Entry& a, const Entry& b) {
    const Vector3 d = a.position - b.position;
    const double r = a.radius + b.radius;
    return (r > 0.0) & (r * r > d.SquaredLength());
}

// Whether a and b overlap and are not lattice-near terminals of one body, the case of nearly
// every overlap met (neighbours overlap by construction). Every test is evaluated, so the only
// branch is on the answer, which is almost always no.
// Being near is folded into the distance, as an infinite one, rather than tested by a branch
// of its own that would go either way about half the time; for any other pair the distance
// stays exact (adding 0 to a sum of squares changes nothing).
inline bool Contact(const Entry& a, const Entry& b) {
    static constexpr double kNearBarrier[2] = {0.0, HUGE_VAL};
    const int32_t manhattan = std::abs(a.latticeIndex.i - b.latticeIndex.i) +
                              std::abs(a.latticeIndex.j - b.latticeIndex.j) +
                              std::abs(a.latticeIndex.k - b.latticeIndex.k);
    const int near = (a.rank == b.rank) & (manhattan <= a.skipDistance);
    const Vector3 d = a.position - b.position;
    const double r = a.radius + b.radius;
    return (r > 0.0) & (r * r > d.SquaredLength() + kNearBarrier[near]);
}

// The larger of a and b, and b when either is NaN: the form the compiler turns into one
// instruction instead of a branch.
inline double Larger(double a, double b) { return a > b ? a : b; }

// Gap between two intervals along an axis, 0 when they meet; 0 too when any bound is NaN.
inline double Gap(double loA, double hiA, double loB, double hiB) {
    return Larger(Larger(loB - hiA, loA - hiB), 0.0);
}

// True when no terminal of box A can overlap one of box B: the gap between the boxes is no
// longer than the distance between any two centres in them, the summed largest radii no
// smaller than any pair's, and every operation rounds the same way as in Overlap, so the
// rounded figures keep that order. A NaN in a box gives a gap of 0 and rules nothing out.
inline bool OutOfReach(const Vector3& loA, const Vector3& hiA, double radiusA,
                       const TerminalHashGrid::CellBounds& b) {
    const Vector3 gap(Gap(loA.x, hiA.x, b.lo.x, b.hi.x), Gap(loA.y, hiA.y, b.lo.y, b.hi.y),
                      Gap(loA.z, hiA.z, b.lo.z, b.hi.z));
    const double r = radiusA + b.radius;
    return (r <= 0.0) | (r * r <= gap.SquaredLength());
}

// Half the overlap of t and u, pointing from u to t.
inline Vector3 Push(const Entry& t, const Entry& u) {
    const Vector3 d = t.position - u.position;
    const double r = t.radius + u.radius;
    double dist = std::sqrt(d.SquaredLength());
    if (dist == 0.0) dist = 0.01;  // coincident: d is zero, so is the push
    return d * ((r - dist) / dist * 0.5);
}

// The pairs of a pass as they are found, each with its push: while the pair's entries are at
// hand, rather than when its ends' sums gather it.
struct PairList {
    Pair* pairs;
    Vector3* pushes;
    int32_t found, capacity;

    // Appends the pair of a and b, b's cell lying at offset o from a's, unless the skip rules
    // drop it; false when the list is full.
    bool Keep(const Entry& a, const Entry& b, const int32_t* o) {
        const bool aFirst = a.order < b.order;
        const Entry& t = aFirst ? a : b;
        const Entry& u = aFirst ? b : a;
        if (Skipped(t, u)) return true;
        if (found == capacity) return false;
        const int32_t s = aFirst ? 1 : -1;
        pushes[found] = Push(t, u);
        pairs[found++] = Pair{t.order, u.order, BlockIndex(s * o[0], s * o[1], s * o[2])};
        return true;
    }
};

constexpr int32_t kSame[3] = {0, 0, 0};

// Adds to the list the pairs of each terminal of cell c with the later terminals of its cell
// and with the terminals of the cell's forward neighbours; false when the list is full. The two
// forms below find the same pairs.
// boxSteps, when the cells are numbered over their box, are the BoxStep of kForward's offsets.
using FindPairsOfCell = bool (*)(const TerminalHashGrid& grid, int32_t c, const int32_t* boxSteps, PairList& list);

// One candidate at a time.
bool FindPairsOfCellOneByOne(const TerminalHashGrid& grid, int32_t c, const int32_t*, PairList& list) {
    const Entry* entries = grid.Entries();
    const int32_t begin = grid.CellBegin(c), end = grid.CellBegin(c + 1);
    for (int32_t a = begin; a < end; ++a)
        for (int32_t b = a + 1; b < end; ++b)
            if (Contact(entries[a], entries[b]) && !list.Keep(entries[a], entries[b], kSame)) return false;
    const int32_t* cell = grid.Cell(c);
    const TerminalHashGrid::CellBounds& own = grid.Bounds(c);
    for (const int32_t* o : kForward) {
        const int32_t n = grid.FindCell(cell[0] + o[0], cell[1] + o[1], cell[2] + o[2]);
        if (n < 0) continue;
        const int32_t nBegin = grid.CellBegin(n), nEnd = grid.CellBegin(n + 1);
        const TerminalHashGrid::CellBounds& bounds = grid.Bounds(n);
        if (OutOfReach(own.lo, own.hi, own.radius, bounds)) continue;
        for (int32_t a = begin; a < end; ++a) {
            const Entry& ea = entries[a];
            // Most terminals lie too far from most of the neighbouring cells' terminals.
            if (OutOfReach(ea.position, ea.position, ea.radius, bounds)) continue;
            for (int32_t b = nBegin; b < nEnd; ++b)
                if (Contact(ea, entries[b]) && !list.Keep(ea, entries[b], o)) return false;
        }
    }
    return true;
}

#ifdef PHYSICS_AVX2_COPIES
// Several at a time, with AVX2. Each lane of the tests below makes the same operations on the same operands
// in the same order as OutOfReach and Contact do, so every answer is the same bit for bit:
// maxpd picks its first operand exactly when that is the larger, as Larger does, and no fused
// multiply-add is enabled here to leave a product unrounded. Lattice-near pairs are dropped by
// a mask instead of an infinite distance; for them Contact is false either way.

// One terminal's figures in every lane.
struct Probe {
    __m256d x, y, z, radius;
    __m256i rank, i, j, k, skip;
};

// Gap for four pairs of intervals along one axis.
__attribute__((target("avx2"))) inline __m256d GapLanes(__m256d loA, __m256d hiA, __m256d loB, __m256d hiB) {
    return _mm256_max_pd(_mm256_max_pd(_mm256_sub_pd(loB, hiA), _mm256_sub_pd(loA, hiB)), _mm256_setzero_pd());
}

// OutOfReach from the three gaps and the summed radii, as a mask of four bits.
__attribute__((target("avx2"))) inline int OutOfReachLanes(__m256d gx, __m256d gy, __m256d gz, __m256d r) {
    const __m256d squared = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(gx, gx), _mm256_mul_pd(gy, gy)),
                                          _mm256_mul_pd(gz, gz));
    return _mm256_movemask_pd(_mm256_or_pd(_mm256_cmp_pd(r, _mm256_setzero_pd(), _CMP_LE_OQ),
                                           _mm256_cmp_pd(_mm256_mul_pd(r, r), squared, _CMP_LE_OQ)));
}

// Whether the probe and the four entries from b overlap, as a mask of four bits.
__attribute__((target("avx2"))) inline int OverlapLanes(const Probe& p, const Columns& columns, int32_t b) {
    const __m256d dx = _mm256_sub_pd(p.x, _mm256_loadu_pd(columns.x + b));
    const __m256d dy = _mm256_sub_pd(p.y, _mm256_loadu_pd(columns.y + b));
    const __m256d dz = _mm256_sub_pd(p.z, _mm256_loadu_pd(columns.z + b));
    const __m256d squared = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy)),
                                          _mm256_mul_pd(dz, dz));
    const __m256d r = _mm256_add_pd(p.radius, _mm256_loadu_pd(columns.radius + b));
    return _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(r, _mm256_setzero_pd(), _CMP_GT_OQ),
                                            _mm256_cmp_pd(_mm256_mul_pd(r, r), squared, _CMP_GT_OQ)));
}

__attribute__((target("avx2"))) inline __m256i LoadLanes(const int32_t* q) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
}

// Keeps in the list the pair of `probe` with every entry of [begin, end) in Contact with it, the
// entries' cell lying at offset o from the probe's, testing eight entries at a time: two
// groups of four for the distances, one of eight for the lattice. A group reaching past end
// reads the next cell's entries or the columns' padding, and drops their answers. False when
// the list is full.
__attribute__((target("avx2"))) inline bool ScanLanes(const Probe& p, const Columns& columns, int32_t begin,
                                                     int32_t end, const Entry& probe, const Entry* entries,
                                                     const int32_t* o, PairList& list) {
    for (int32_t b = begin; b < end; b += 8) {
        const int overlap = OverlapLanes(p, columns, b) | OverlapLanes(p, columns, b + 4) << 4;
        const __m256i di = _mm256_abs_epi32(_mm256_sub_epi32(p.i, LoadLanes(columns.i + b)));
        const __m256i dj = _mm256_abs_epi32(_mm256_sub_epi32(p.j, LoadLanes(columns.j + b)));
        const __m256i dk = _mm256_abs_epi32(_mm256_sub_epi32(p.k, LoadLanes(columns.k + b)));
        const __m256i manhattan = _mm256_add_epi32(_mm256_add_epi32(di, dj), dk);
        const __m256i near = _mm256_andnot_si256(_mm256_cmpgt_epi32(manhattan, p.skip),
                                                 _mm256_cmpeq_epi32(p.rank, LoadLanes(columns.rank + b)));
        int bits = overlap & ~_mm256_movemask_ps(_mm256_castsi256_ps(near));
        if (end - b < 8) bits &= (1 << (end - b)) - 1;
        // Hits are rare: nearly every group ends here.
        for (; bits != 0; bits &= bits - 1)
            if (!list.Keep(probe, entries[b + __builtin_ctz(static_cast<unsigned>(bits))], o)) return false;
    }
    return true;
}

__attribute__((target("avx2"))) bool FindPairsOfCellWide(const TerminalHashGrid& grid, int32_t c,
                                                               const int32_t* boxSteps, PairList& list) {
    const Entry* entries = grid.Entries();
    const Columns columns = grid.EntryColumns();
    const int32_t begin = grid.CellBegin(c), end = grid.CellBegin(c + 1);
    // The occupied forward neighbours, neighbour l in lane l, padded with zeros to a whole group.
    constexpr int32_t kLanes = 16;
    int32_t nBegin[kLanes], nEnd[kLanes];
    const int32_t* offset[kLanes];
    alignas(32) double loX[kLanes], loY[kLanes], loZ[kLanes], hiX[kLanes], hiY[kLanes], hiZ[kLanes], radius[kLanes];
    int32_t neighbours = 0;
    const int32_t* cell = grid.Cell(c);
    const int32_t place = boxSteps ? grid.BoxPlace(c) : 0;
    for (int32_t f = 0; f < 13; ++f) {
        const int32_t* o = kForward[f];
        const int32_t n =
            boxSteps ? grid.BoxCell(place + boxSteps[f]) : grid.FindCell(cell[0] + o[0], cell[1] + o[1], cell[2] + o[2]);
        if (n < 0) continue;
        const TerminalHashGrid::CellBounds& b = grid.Bounds(n);
        nBegin[neighbours] = grid.CellBegin(n);
        nEnd[neighbours] = grid.CellBegin(n + 1);
        offset[neighbours] = o;
        loX[neighbours] = b.lo.x;
        loY[neighbours] = b.lo.y;
        loZ[neighbours] = b.lo.z;
        hiX[neighbours] = b.hi.x;
        hiY[neighbours] = b.hi.y;
        hiZ[neighbours] = b.hi.z;
        radius[neighbours] = b.radius;
        ++neighbours;
    }
    for (int32_t l = neighbours; l % 4 != 0; ++l) loX[l] = loY[l] = loZ[l] = hiX[l] = hiY[l] = hiZ[l] = radius[l] = 0.0;
    // Which neighbours some terminal of the cell may reach, bit l for neighbour l.
    const TerminalHashGrid::CellBounds& own = grid.Bounds(c);
    uint32_t cellReach = 0;
    {
        const __m256d lx = _mm256_set1_pd(own.lo.x), ly = _mm256_set1_pd(own.lo.y), lz = _mm256_set1_pd(own.lo.z);
        const __m256d hx = _mm256_set1_pd(own.hi.x), hy = _mm256_set1_pd(own.hi.y), hz = _mm256_set1_pd(own.hi.z);
        const __m256d r = _mm256_set1_pd(own.radius);
        for (int32_t l = 0; l < neighbours; l += 4) {
            const int out = OutOfReachLanes(GapLanes(lx, hx, _mm256_load_pd(loX + l), _mm256_load_pd(hiX + l)),
                                            GapLanes(ly, hy, _mm256_load_pd(loY + l), _mm256_load_pd(hiY + l)),
                                            GapLanes(lz, hz, _mm256_load_pd(loZ + l), _mm256_load_pd(hiZ + l)),
                                            _mm256_add_pd(r, _mm256_load_pd(radius + l)));
            cellReach |= static_cast<uint32_t>(~out & 15) << l;
        }
        cellReach &= (1u << neighbours) - 1;
    }
    for (int32_t a = begin; a < end; ++a) {
        const Entry& ea = entries[a];
        const Probe p{_mm256_set1_pd(ea.position.x), _mm256_set1_pd(ea.position.y), _mm256_set1_pd(ea.position.z),
                      _mm256_set1_pd(ea.radius), _mm256_set1_epi32(ea.rank), _mm256_set1_epi32(ea.latticeIndex.i),
                      _mm256_set1_epi32(ea.latticeIndex.j), _mm256_set1_epi32(ea.latticeIndex.k),
                      _mm256_set1_epi32(ea.skipDistance)};
        // Of those, the neighbours this terminal may reach. A lone terminal's cell bounds are
        // its own position and radius, so for it the answer is the cell's.
        uint32_t reach = cellReach;
        if (end - begin > 1) {
            reach = 0;
            for (int32_t l = 0; l < neighbours; l += 4) {
                if ((cellReach >> l & 15) == 0) continue;
                const int out = OutOfReachLanes(GapLanes(p.x, p.x, _mm256_load_pd(loX + l), _mm256_load_pd(hiX + l)),
                                                GapLanes(p.y, p.y, _mm256_load_pd(loY + l), _mm256_load_pd(hiY + l)),
                                                GapLanes(p.z, p.z, _mm256_load_pd(loZ + l), _mm256_load_pd(hiZ + l)),
                                                _mm256_add_pd(p.radius, _mm256_load_pd(radius + l)));
                reach |= static_cast<uint32_t>(~out & 15) << l;
            }
            reach &= cellReach;
        }
        // The order in which pairs are kept does not matter: the list is sorted afterwards.
        if (!ScanLanes(p, columns, a + 1, end, ea, entries, kSame, list)) return false;
        for (; reach != 0; reach &= reach - 1) {
            const int32_t l = __builtin_ctz(reach);
            if (!ScanLanes(p, columns, nBegin[l], nEnd[l], ea, entries, offset[l], list)) return false;
        }
    }
    return true;
}
#else
constexpr FindPairsOfCell FindPairsOfCellWide = FindPairsOfCellOneByOne;
#endif

// Whether no two terminals of the body that the lattice-distance rule lets collide can be
// within reach of each other, and the box around the terminals' centres with their largest
// radius. Lattice points L = (i, j, k) x spacing of such a pair lie at least d = (skip + 1) x
// the smallest spacing / sqrt(3) apart; for any transform x = R (L - L0) + c with R near a
// rotation, the pair's centres then lie at least |R| d - e_p - e_q apart, e being how far each
// terminal lies from where the transform puts it. R is the rotation that best matches the
// lattice to the positions (least squares, then Orthonormalise); the bound holds for any R,
// with |R v| >= |v| sqrt(1 - |R'R - I|) covering one that is not quite orthonormal. A body in
// free flight passes by far; one folded onto itself, squashed or spread too far from its shape
// fails and takes its part in the pass.
void MeasureReach(const Body& body, double lo[3], double hi[3], bool& untouchable) {
    const size_t n = body.terminals.size();
    untouchable = false;
    for (int axis = 0; axis < 3; ++axis) {
        lo[axis] = HUGE_VAL;
        hi[axis] = -HUGE_VAL;
    }
    if (n == 0) {
        untouchable = true;
        return;
    }
    const Vector3 spacing = body.terminalSpacing;
    auto latticePoint = [&spacing](const Terminal& t) {
        return Vector3(t.latticeIndex.i * spacing.x, t.latticeIndex.j * spacing.y, t.latticeIndex.k * spacing.z);
    };
    // Sums for the best-matching linear map and the box.
    Vector3 sumX, sumL;
    Matrix3 sumXL = Matrix3::Zero(), sumLL = Matrix3::Zero();
    double radius = 0.0;
    bool finite = true;
    for (const Terminal& t : body.terminals) {
        finite &= std::isfinite(t.Position().x + t.Position().y + t.Position().z) && std::isfinite(t.Radius());
        const Vector3 l = latticePoint(t);
        sumX += t.Position();
        sumL += l;
        sumXL += OuterProduct(t.Position(), l);
        sumLL += OuterProduct(l, l);
        radius = std::max(radius, t.Radius());
        lo[0] = std::min(lo[0], t.Position().x);
        lo[1] = std::min(lo[1], t.Position().y);
        lo[2] = std::min(lo[2], t.Position().z);
        hi[0] = std::max(hi[0], t.Position().x);
        hi[1] = std::max(hi[1], t.Position().y);
        hi[2] = std::max(hi[2], t.Position().z);
    }
    // A terminal at a NaN or infinite position has no place in a box; such a body is left to
    // the pass, whose tests never let such a terminal touch anything.
    if (!finite) {
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = -HUGE_VAL;
            hi[axis] = HUGE_VAL;
        }
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        lo[axis] -= radius;
        hi[axis] += radius;
    }
    const double count = static_cast<double>(n);
    const Vector3 centre = sumX * (1.0 / count), latticeCentre = sumL * (1.0 / count);
    const Matrix3 spread = sumLL - OuterProduct(latticeCentre, latticeCentre) * count;
    const Matrix3 match = (sumXL - OuterProduct(centre, latticeCentre) * count) * spread.Inverse();
    const Matrix3 rotation = match.IsFinite() ? OrthonormalisedCopy(match) : Matrix3();
    const Matrix3 gram = rotation.Transpose() * rotation - Matrix3();
    double deviation = 0.0;
    for (double e : gram.m) deviation += e * e;
    deviation = std::sqrt(deviation);
    double farthest = 0.0;  // squared
    for (const Terminal& t : body.terminals) {
        const Vector3 off = t.Position() - (rotation * (latticePoint(t) - latticeCentre) + centre);
        const double d = off.SquaredLength();
        if (!(d <= farthest)) farthest = d;  // a NaN too
    }
    const double smallest = std::min(std::fabs(spacing.x), std::min(std::fabs(spacing.y), std::fabs(spacing.z)));
    const double apart = smallest * std::max(body.selfCollisionSkipDistance + 1, 1) / std::sqrt(3.0);
    // A hundredth of the distance is kept free of any rounding in the sums above.
    untouchable = deviation < 0.01 &&
                  2.0 * std::sqrt(farthest) + 2.0 * radius < 0.99 * apart * std::sqrt(1.0 - deviation);
}

// Whether two boxes of centres grown by radii keep every terminal of one out of reach of every
// terminal of the other: apart along some axis, by a gap wider than the rounding of the boxes'
// bounds. NaN bounds keep nothing apart.
inline bool BoxesApart(const double loA[3], const double hiA[3], const double loB[3], const double hiB[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        if (loB[axis] - hiA[axis] > 1e-9 * (std::fabs(loB[axis]) + std::fabs(hiA[axis]))) return true;
        if (loA[axis] - hiB[axis] > 1e-9 * (std::fabs(loA[axis]) + std::fabs(hiB[axis]))) return true;
    }
    return false;
}

}  // namespace

// Reads positions of the colliding bodies, queues separating pushes in displacement;
// no position moves, so which pair is found first does not matter. The sums of several
// pushes on one terminal do depend on their order in the last bit, so the pushes are added in
// a fixed order: terminals in pair order (the body's rank among the colliding bodies, then the
// index in its body), for each the 27 cells of its block in (x, y, z) loop order, and within a
// cell the partners in decreasing pair order.
void World::CollideTerminals() {
    const int32_t pass = grid.BeginPass();
    // With only radius-0 terminals nothing can overlap, and a zero cell has no defined
    // coordinates: skip the pass rather than divide by it.
    if (!(grid.cellSize > 0.0)) return;

    // A body listed twice takes part once: its pairs would otherwise be pushed twice.
    int32_t rank = 0;
    size_t terminals = 0;
    for (Body* body : bodies) {
        if (!body->collisionsEnabled || body->collisionPass == pass) continue;
        body->collisionPass = pass;
        body->collisionOrder = rank++;
        terminals += body->terminals.size();
    }
    // AddBody has made room for every body; only bodies pushed onto the list behind its back
    // can make this allocate.
    if (terminals > grid.Capacity()) grid.Reserve(terminals);
    if (reach_.size() < static_cast<size_t>(rank)) reach_.resize(rank);
    // A body that cannot touch itself and lies out of reach of every other colliding body has
    // no pair in this pass, so its terminals stay out of the grid; the pairs of the others, and
    // the order their pushes are added in, are the same with it or without it.
    // Bodies side by side, each writing its own entry; a body listed twice measures twice the
    // same figures into the same entry, so such a list is measured on one thread.
    auto measure = [this, pass](size_t b) {
        Body* body = bodies[b];
        if (!body->collisionsEnabled || body->collisionPass != pass) return;
        BodyReach& r = reach_[body->collisionOrder];
        MeasureReach(*body, r.lo, r.hi, r.untouchable);
    };
    if (static_cast<size_t>(rank) == bodies.size())
        ForEach(bodies.size(), measure);
    else
        for (size_t b = 0; b < bodies.size(); ++b) measure(b);
    int32_t next = 0;
    int32_t places = 0;
    for (Body* body : bodies) {
        if (!body->collisionsEnabled || body->collisionOrder != next) continue;
        ++next;
        BodyReach& r = reach_[body->collisionOrder];
        r.body = body;
        r.joins = false;
        bool alone = r.untouchable;
        for (int32_t other = 0; alone && other < rank; ++other)
            alone = other == body->collisionOrder || BoxesApart(r.lo, r.hi, reach_[other].lo, reach_[other].hi);
        if (alone) {
            // Nothing pushes it in this pass, so the step need not apply its displacements again.
            body->collisionPass = pass - 1;
            continue;
        }
        r.joins = true;
        r.first = places;
        places += static_cast<int32_t>(body->terminals.size());
    }
    // The joining bodies fill their own places of the grid in chunks side by side, each chunk
    // bounding its own cells; the bounds are then combined, a minimum and a maximum, the same in
    // any order.
    size_t chunks = 0;
    for (int32_t order = 0; order < rank; ++order) {
        const BodyReach& r = reach_[order];
        if (r.joins) chunks += (r.body->terminals.size() + kAddChunk - 1) / kAddChunk;
    }
    if (chunks > addChunks_.size()) addChunks_.resize(chunks);
    chunks = 0;
    for (int32_t order = 0; order < rank; ++order) {
        const BodyReach& r = reach_[order];
        if (!r.joins) continue;
        const int32_t n = static_cast<int32_t>(r.body->terminals.size());
        for (int32_t begin = 0; begin < n; begin += kAddChunk)
            addChunks_[chunks++] = AddChunk{order, begin, std::min(n, begin + kAddChunk), {}, {}};
    }
    ForEach(chunks, [this](size_t c) {
        AddChunk& chunk = addChunks_[c];
        for (int axis = 0; axis < 3; ++axis) {
            chunk.cellLo[axis] = INT32_MAX;
            chunk.cellHi[axis] = INT32_MIN;
        }
        const BodyReach& r = reach_[chunk.order];
        grid.AddTerminals(r.body->terminals.data() + chunk.begin, chunk.end - chunk.begin, chunk.order,
                          r.first + chunk.begin, chunk.cellLo, chunk.cellHi);
    });
    int32_t lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    for (size_t c = 0; c < chunks; ++c) {
        const AddChunk& chunk = addChunks_[c];
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], chunk.cellLo[axis]);
            hi[axis] = std::max(hi[axis], chunk.cellHi[axis]);
        }
    }
    grid.Added(places, lo, hi);
    grid.Sort();
    switch (FindTerminalPairs()) {
        case FoundPairs::kInPieces:
            PushPairsTerminalByTerminal();
            return;
        case FoundPairs::kInOneList:
            PushTerminalPairs(listed_);
            break;
        case FoundPairs::kTooMany:
            CollideInPairOrder();
            break;
    }
    grid.WriteBack();
}

namespace {

// Adds one to a counter that several pieces may count in at once; returns its value before.
// The counts come out the same in any order; where a count hands out places, the places are
// put in order afterwards.
inline int32_t CountOne(int32_t& counter) { return __atomic_fetch_add(&counter, 1, __ATOMIC_RELAXED); }

}  // namespace

// Reads the grid, writes its pair list: every overlapping pair in adjacent cells that the skip
// rules let through. Each pair of cells is walked once and each pair of terminals tested once,
// with no regard to pair order, so the walk has no early exits.
// The cells are searched in pieces side by side (see TerminalHashGrid::PieceCounts), each
// piece into its own slice of the list, counting for each terminal the pairs it is an end of.
// A piece whose slice fills up sends the whole search back to one list, as a single thread
// would make it, sorted into the order its pushes are added in; when that fills up too, the
// pass is left to CollideInPairOrder.
World::FoundPairs World::FindTerminalPairs() {
    const FindPairsOfCell find =
        wideCandidateTests && UseAvx2Copies() ? FindPairsOfCellWide : FindPairsOfCellOneByOne;
    int32_t boxSteps[13];
    const int32_t* steps = nullptr;
    if (grid.Boxed()) {
        for (int32_t f = 0; f < 13; ++f) boxSteps[f] = grid.BoxStep(kForward[f][0], kForward[f][1], kForward[f][2]);
        steps = boxSteps;
    }
    const int32_t cellCount = grid.CellCount();
    const int32_t count = grid.Count();
    constexpr int32_t kPiece = TerminalHashGrid::kPieceEntries;
    constexpr int32_t kSlice = TerminalHashGrid::kPairsPerTerminal * kPiece;
    const int32_t pieces = (count + kPiece - 1) / kPiece;
    Pair* pairs = grid.Pairs();
    int32_t* found = grid.PieceCounts();
    int32_t* ends = grid.PairEndsBegin();
    // The first cell of each piece: the first whose entries start at or past the piece's start.
    auto firstCell = [this, cellCount](int32_t entry) {
        int32_t lo = 0, hi = cellCount;
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (grid.CellBegin(mid) < entry)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    std::atomic<bool> full{false};
    ForEach(static_cast<size_t>(pieces), [&](size_t n) {
        const int32_t piece = static_cast<int32_t>(n);
        const int32_t begin = firstCell(piece * kPiece), end = firstCell((piece + 1) * kPiece);
        // The last slice ends with the list, which holds kPairsPerTerminal per terminal of the
        // grid's capacity.
        const int32_t start = piece * kSlice;
        const int32_t room = std::min<int64_t>(kSlice, static_cast<int64_t>(grid.PairCapacity()) - start);
        PairList list{pairs + start, grid.PairPushes() + start, 0, room};
        bool fits = true;
        for (int32_t c = begin; fits && c < end; ++c) fits = find(grid, c, steps, list);
        found[piece] = list.found;
        if (!fits) {
            full.store(true, std::memory_order_relaxed);
            return;
        }
        for (int32_t p = 0; p < list.found; ++p) {
            CountOne(ends[list.pairs[p].first + 1]);
            CountOne(ends[list.pairs[p].second + 1]);
        }
    });
    if (!full.load(std::memory_order_relaxed)) return FoundPairs::kInPieces;
    PairList list{pairs, grid.PairPushes(), 0, static_cast<int32_t>(grid.PairCapacity())};
    for (int32_t c = 0; c < cellCount; ++c)
        if (!find(grid, c, steps, list)) return FoundPairs::kTooMany;
    // No two pairs compare equal, so every sort leaves the same list. Under the thread checker
    // the plain sort: the pool's sort hands the pairs between threads where the checker cannot
    // see it (see Parallel.h).
    const auto inPushOrder = [](const Pair& x, const Pair& y) {
        if (x.first != y.first) return x.first < y.first;
        if (x.block != y.block) return x.block < y.block;
        return x.second > y.second;
    };
#if defined(__SANITIZE_THREAD__)
    std::sort(pairs, pairs + list.found, inPushOrder);
#else
    tbb::parallel_sort(pairs, pairs + list.found, inPushOrder);
#endif
    listed_ = list.found;
    return FoundPairs::kInOneList;
}

// Reads the pieces' pairs and the grid, writes the grid's displacements and hands them back to
// the terminals: the pushes of the pairs in the order PushTerminalPairs adds them from the
// sorted list, but gathered terminal by terminal, terminals side by side. A terminal meets
// its pairs in the sorted list first where it is the second (their first is an earlier
// terminal, and the list runs by first), by their first, each first once; then where it is the
// first, by the partner's place in the block, then partners in decreasing pair order. So each
// terminal's displacement is the same sum, added in the same order, as from the sorted list.
void World::PushPairsTerminalByTerminal() {
    const size_t count = static_cast<size_t>(grid.Count());
    constexpr size_t kGrain = TerminalHashGrid::kPairEndsGrain;
    const size_t ranges = (count + kGrain - 1) / kGrain;
    int32_t* begin = grid.PairEndsBegin();
    int32_t* rangeFirst = grid.PairEndsRanges();
    // Counts to first places, in fixed ranges of terminals: each range sums its counts, a
    // running sum over the ranges gives each its first place, and each range hands out its own
    // places from there. begin[n + 1] is then the first place of terminal n.
    ForRanges(ranges, 1, [=](size_t first, size_t last) {
        for (size_t r = first; r < last; ++r) {
            int32_t sum = 0;
            for (size_t n = r * kGrain; n < std::min(count, (r + 1) * kGrain); ++n) sum += begin[n + 1];
            rangeFirst[r] = sum;
        }
    });
    int32_t running = 0;
    for (size_t r = 0; r < ranges; ++r) {
        const int32_t sum = rangeFirst[r];
        rangeFirst[r] = running;
        running += sum;
    }
    ForRanges(ranges, 1, [=](size_t first, size_t last) {
        for (size_t r = first; r < last; ++r) {
            int32_t place = rangeFirst[r];
            for (size_t n = r * kGrain; n < std::min(count, (r + 1) * kGrain); ++n) {
                const int32_t ends = begin[n + 1];
                begin[n + 1] = place;
                place += ends;
            }
        }
    });
    begin[0] = 0;
    // Every pair takes the next place of both its ends, pieces side by side; counting on
    // begin[n + 1] leaves it at the end of terminal n's places, where terminal n + 1's begin.
    constexpr int32_t kPiece = TerminalHashGrid::kPieceEntries;
    constexpr int32_t kSlice = TerminalHashGrid::kPairsPerTerminal * kPiece;
    const Pair* pairs = grid.Pairs();
    const int32_t* found = grid.PieceCounts();
    int32_t* ends = grid.PairEnds();
    // Pieces hold few pairs each: a few pieces to a task, so a small pass does this without
    // the pool.
    constexpr size_t kPiecesPerTask = 4;
    ForRanges((count + kPiece - 1) / kPiece, kPiecesPerTask, [=](size_t firstPiece, size_t lastPiece) {
        for (size_t piece = firstPiece; piece < lastPiece; ++piece) {
            const int32_t start = static_cast<int32_t>(piece) * kSlice;
            for (int32_t p = start; p < start + found[piece]; ++p) {
                ends[CountOne(begin[pairs[p].first + 1])] = 2 * p + 1;
                ends[CountOne(begin[pairs[p].second + 1])] = 2 * p;
            }
        }
    });
    // Each terminal's ends in the order above (a terminal has few), then its pushes.
    const auto before = [pairs](int32_t x, int32_t y) {
        if ((x & 1) != (y & 1)) return (x & 1) == 0;
        const Pair& a = pairs[x >> 1];
        const Pair& b = pairs[y >> 1];
        if ((x & 1) == 0) return a.first < b.first;
        if (a.block != b.block) return a.block < b.block;
        return a.second > b.second;
    };
    const Vector3* pushes = grid.PairPushes();
    Vector3* displacement = grid.Displacements();
    ForRanges(count, kGrain, [&](size_t first, size_t last) {
        for (size_t n = first; n < last; ++n) {
            int32_t* own = ends + begin[n];
            const int32_t owned = begin[n + 1] - begin[n];
            for (int32_t q = 1; q < owned; ++q) {
                const int32_t end = own[q];
                int32_t p = q;
                for (; p > 0 && before(end, own[p - 1]); --p) own[p] = own[p - 1];
                own[p] = end;
            }
            Vector3 d = displacement[n];
            for (int32_t q = 0; q < owned; ++q) {
                const Vector3& push = pushes[own[q] >> 1];
                if (own[q] & 1)
                    d += push;
                else
                    d -= push;
            }
            displacement[n] = d;
        }
        grid.WriteBack(first, last);
    });
}

// Reads the sorted pair list, writes the grid's displacements.
void World::PushTerminalPairs(int32_t count) {
    const Entry* entries = grid.Entries();
    const Pair* pairs = grid.Pairs();
    Vector3* displacement = grid.Displacements();
    for (int32_t p = 0; p < count; ++p) {
        const Pair& pair = pairs[p];
        const Vector3 push = Push(entries[grid.Position(pair.first)], entries[grid.Position(pair.second)]);
        displacement[pair.first] += push;
        displacement[pair.second] -= push;
    }
}

// Reads the grid, writes its displacements: the same pushes in the same order as the pair
// list, found terminal by terminal in that order, for passes with more pairs than the list
// holds.
void World::CollideInPairOrder() {
    const Entry* entries = grid.Entries();
    Vector3* displacement = grid.Displacements();
    const int32_t count = grid.Count();
    for (int32_t order = 0; order < count; ++order) {
        const Entry& t = entries[grid.Position(order)];
        const int32_t* cell = grid.Cell(grid.CellOf(order));
        for (int32_t di = -1; di <= 1; ++di)
            for (int32_t dj = -1; dj <= 1; ++dj)
                for (int32_t dk = -1; dk <= 1; ++dk) {
                    const int32_t n = grid.FindCell(cell[0] + di, cell[1] + dj, cell[2] + dk);
                    if (n < 0) continue;
                    // A cell runs in increasing pair order: walked backwards, once an entry no
                    // longer comes after t, no earlier one does either.
                    for (int32_t q = grid.CellBegin(n + 1) - 1; q >= grid.CellBegin(n); --q) {
                        const Entry& u = entries[q];
                        if (u.order <= order) break;
                        if (!Overlap(t, u) || Skipped(t, u)) continue;
                        const Vector3 push = Push(t, u);
                        displacement[order] += push;
                        displacement[u.order] -= push;
                    }
                }
    }
}

}  // namespace Physics
