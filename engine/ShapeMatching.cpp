#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Body.h"
#include "Parallel.h"
#include "Processor.h"
#include "RegionLanes.h"
#include "TerminalMotion.h"

namespace Physics {

namespace {

// Phases whose loops gain from 256-bit vectors get a copy compiled for AVX2 beside the plain
// one; each call takes the copy UseAvx2Copies() names, so a test can run both on one
// processor. No copy uses fused multiply-add, so both give the same results to the bit. Both
// copies stay out of line, each its own step in a profile. `body` is an expression of the
// parameters, usually a call of the phase's always-inlined loop.
#ifdef PHYSICS_AVX2_COPIES
#define PHASE_WITH_AVX2_COPY(ret, name, params, args, body)                        \
    [[gnu::target("avx2"), gnu::noinline]] ret name##Avx2 params { return body; } \
    [[gnu::noinline]] ret name##Plain params { return body; }                     \
    ret name params { return UseAvx2Copies() ? name##Avx2 args : name##Plain args; }
#else
#define PHASE_WITH_AVX2_COPY(ret, name, params, args, body) \
    [[gnu::noinline]] ret name params { return body; }
#endif

// Rows of summed quantities. Averaged: the motion row, sum of m x and sum of m F (3 + 9
// doubles), summed every step; a region's mass and sum of m q (1 + 3, its rest row) depend on
// the links and the width alone, so they are summed only when the counts are, and kept.
// Least squares: mass, sum of m x, sum of m q, sum of m F, sum of m q q' and sum of m q x'
// (1 + 3 + 3 + 9 + 9 + 9) in one row, summed every step.
constexpr int kMotionRow = 12;
constexpr int kRestRow = 4;
constexpr int kFullRow = 16 + 9 + 9;
static_assert(kMotionRow == Body::SolverScratch::kAveragedRow && kFullRow == Body::SolverScratch::kFullRow &&
                  kRestRow == Body::SolverScratch::kRestRow,
              "the body sizes its row buffers for these widths");
// Goal rows: a region's translation and rotation, then their sums over the regions holding
// each terminal.
constexpr int kGoalRow = 12;
static_assert(kMotionRow == RegionLanes::kMotionWidth && kRestRow == RegionLanes::kRestWidth &&
                  kGoalRow == RegionLanes::kGoalWidth,
              "the lane solve reads and writes these rows");

// A_qq is symmetric positive semi-definite; a determinant below this fraction of the cube of
// its mean eigenvalue means the region has no real extent along some direction.
constexpr double kSingularSpread = 1e-10;

inline void Store(double* dst, const Vector3& v) {
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
}
inline void Store(double* dst, const Matrix3& m) { std::memcpy(dst, m.m, sizeof m.m); }
inline void StoreScaled(double* dst, const Vector3& v, double s) {
    dst[0] = v.x * s;
    dst[1] = v.y * s;
    dst[2] = v.z * s;
}
inline void StoreScaled(double* dst, const Matrix3& m, double s) {
    for (int e = 0; e < 9; ++e) dst[e] = m.m[e] * s;
}
inline Vector3 LoadVector(const double* src) { return Vector3(src[0], src[1], src[2]); }
inline Matrix3 LoadMatrix(const double* src) {
    Matrix3 m;
    std::memcpy(m.m, src, sizeof m.m);
    return m;
}

// Row a of a summation pass: itself plus the rows its six links point to, read from the
// previous pass. Missing links point at the all-zero row `count`, which keeps the inner loop
// free of branches so it vectorises across the row.
template <int W, typename T>
inline void SumRow(const int32_t* __restrict links, const T* __restrict src, size_t a, T* __restrict d) {
    links += kDirectionCount * a;
    const T* s0 = src + W * a;
    const T* s1 = src + W * static_cast<size_t>(links[0]);
    const T* s2 = src + W * static_cast<size_t>(links[1]);
    const T* s3 = src + W * static_cast<size_t>(links[2]);
    const T* s4 = src + W * static_cast<size_t>(links[3]);
    const T* s5 = src + W * static_cast<size_t>(links[4]);
    const T* s6 = src + W * static_cast<size_t>(links[5]);
    for (int c = 0; c < W; ++c) d[c] = s0[c] + s1[c] + s2[c] + s3[c] + s4[c] + s5[c] + s6[c];
}

// Rows [begin, end) of one summation pass.
template <int W, typename T>
[[gnu::always_inline]] inline void SumRows(const int32_t* links, const T* src, T* dst, size_t begin, size_t end) {
    for (size_t r = begin; r < end; ++r) SumRow<W>(links, src, r, dst + W * r);
}

// Runs `passes` summation passes ping-ponging between two buffers; returns the one holding
// the result. The zero row at index `count` must be zero in both. Each pass is split into
// ranges of rows on the pool; a row reads only the previous pass's buffer, so the ranges of a
// pass are independent, and the pass ends before the next begins.
template <typename T, typename SumRange>
inline T* Summation(const int32_t* links, T* a, T* b, size_t count, int passes, SumRange sumRange) {
    for (int p = 0; p < passes; ++p) {
        ForRanges(count, kTerminalGrain, [&](size_t begin, size_t end) { sumRange(links, a, b, begin, end); });
        std::swap(a, b);
    }
    return a;
}

// Row a after the last of `passes` summation passes, given the rows of the pass before it:
// the phase that consumes a summed row forms it on the spot instead of having a pass write
// the whole buffer and then reading it back. Returns the row, in `scratch` when summed.
template <int W>
inline const double* LastPassRow(const int32_t* links, const double* rows, size_t a, int passes,
                                 double* scratch) {
    if (passes == 0) return rows + W * a;
    SumRow<W>(links, rows, a, scratch);
    return scratch;
}

inline bool HasZeroColumn(const Matrix3& m) {
    for (int c = 0; c < 3; ++c)
        if (m.m[3 * c] == 0.0 && m.m[3 * c + 1] == 0.0 && m.m[3 * c + 2] == 0.0) return true;
    return false;
}

// Inverse of A_qq, or NaNs when A_qq is singular. A region can lie on a line or in a plane
// while its members still have links leaving it on every axis (holes, cut links), so its
// gradient sum has no zero column; rounding in c0 then makes A_qq merely nearly singular and
// its plain inverse huge but finite. Such regions are treated as exactly singular so they
// take the averaged gradient instead of a meaningless rotation.
Matrix3 InverseOfRestSpread(const Matrix3& aqq) {
    const double scale = (aqq.m[0] + aqq.m[4] + aqq.m[8]) * (1.0 / 3.0);
    if (!(std::fabs(aqq.Determinant()) > kSingularSpread * scale * scale * scale)) {
        Matrix3 none;
        for (double& e : none.m) e = std::numeric_limits<double>::quiet_NaN();
        return none;
    }
    return aqq.Inverse();
}

// A region's summed quantities, as one row of the summation buffers holds them.
struct RegionSums {
    double mass;               // M
    Vector3 massPositionSum;   // sum of m x
    Vector3 massRestSum;       // sum of m q
    Matrix3 massGradientSum;   // sum of m F
};

inline RegionSums LoadSums(const double* row) {
    return RegionSums{row[0], LoadVector(row + 1), LoadVector(row + 4), LoadMatrix(row + 7)};
}

// Rotation of a least-squares region: the rotation part of A_pq A_qq^-1, with A_qq's inverse
// kept while the region's mass stays the same and its members too (a recount clears the key).
// Falls back to the region's averaged gradient when the region is flat along an axis or A_qq
// has no finite inverse. Not the owner's own gradient: an owner
// with links on one axis only has a single non-zero column, and orthonormalising that gives
// a wrong rotation even for a rigidly rotated region.
Matrix3 LeastSquaresRotation(const RegionSums& r, const double* row, const Vector3& c, const Vector3& c0,
                             double invM, double& cachedMass, Matrix3& aqqInverse) {
    const double M = r.mass;
    const Matrix3 averaged = r.massGradientSum * invM;
    if (HasZeroColumn(r.massGradientSum)) return OrthonormalisedCopy(averaged);
    const Matrix3 restOuterSum = LoadMatrix(row + 16);   // sum of m q q-transposed
    const Matrix3 mixedOuterSum = LoadMatrix(row + 25);  // sum of m q x-transposed
    const Matrix3 apqTransposed = mixedOuterSum - OuterProduct(c0, r.massPositionSum) -
                                  OuterProduct(r.massRestSum, c) + OuterProduct(c0, c) * M;
    if (cachedMass != M) {
        cachedMass = M;
        aqqInverse = InverseOfRestSpread(restOuterSum - OuterProduct(c0, r.massRestSum) -
                                         OuterProduct(r.massRestSum, c0) + OuterProduct(c0, c0) * M);
    }
    Matrix3 rotation = (aqqInverse * apqTransposed).Transpose();
    Orthonormalise(rotation);
    // A singular A_qq leaves infinities or NaNs; all nine elements are checked so none can
    // reach the positions.
    if (!rotation.IsFinite()) rotation = OrthonormalisedCopy(averaged);
    return rotation;
}

// What one solve walks, fetched from the body once: the link table, the arrays of positions,
// rest shape, gradients and counts, and the compact arrays the phases pass between them. The
// phases below stay out of line so that a profile shows each by name; one call per phase and
// body costs nothing against their loops.
struct Solve {
    Region* regions;
    Vector3* positions;
    const Vector3* restPositions;
    const Vector3* axisRestLengths;
    Matrix3* gradients;
    int32_t* regionCounts;
    size_t count;
    int passes;     // neighborhoodWidth
    bool full;      // least squares
    int rowWidth;   // doubles per region row: kMotionRow or kFullRow
    int32_t* links;
    double* inverseCounts;
    double* sumsA;
    double* sumsB;
    double* cachedMass;
    Matrix3* aqqInverse;
    double* restSums;  // averaged: per region, its rest row (M, sum of m q)
};

// The summation passes of each row width, range by range.
[[gnu::noinline]] void SumCountRows(const int32_t* links, const double* src, double* dst, size_t begin, size_t end) {
    SumRows<1>(links, src, dst, begin, end);
}
[[gnu::noinline]] void SumRestRowRange(const int32_t* links, const double* src, double* dst, size_t begin, size_t end) {
    SumRows<kRestRow>(links, src, dst, begin, end);
}
PHASE_WITH_AVX2_COPY(void, SumMotionRows,
                     (const int32_t* links, const double* src, double* dst, size_t begin, size_t end),
                     (links, src, dst, begin, end), SumRows<kMotionRow>(links, src, dst, begin, end))
PHASE_WITH_AVX2_COPY(void, SumFullRows,
                     (const int32_t* links, const double* src, double* dst, size_t begin, size_t end),
                     (links, src, dst, begin, end), SumRows<kFullRow>(links, src, dst, begin, end))
PHASE_WITH_AVX2_COPY(void, SumGoalRowRange,
                     (const int32_t* links, const double* src, double* dst, size_t begin, size_t end),
                     (links, src, dst, begin, end), SumRows<kGoalRow>(links, src, dst, begin, end))

// Reads the link table; writes each terminal's region count, the walk weight with which it
// enters all regions, and its inverse. The passes run in the row buffers (free before
// seeding), in doubles, where whole numbers this small add up exactly.
[[gnu::noinline]] void CountRegions(const Solve& s) {
    std::fill(s.sumsA, s.sumsA + s.count, 1.0);
    s.sumsA[s.count] = s.sumsB[s.count] = 0.0;
    const double* counts = Summation(s.links, s.sumsA, s.sumsB, s.count, s.passes, SumCountRows);
    ForRanges(s.count, kTerminalGrain, [&s, counts](size_t begin, size_t end) {
        for (size_t a = begin; a < end; ++a) {
            s.regionCounts[a] = static_cast<int32_t>(counts[a]);
            s.inverseCounts[a] = 1.0 / counts[a];
        }
    });
}

// Reads the inverse counts, the rest positions and the link table; writes every region's rest
// row for the averaged solve: each terminal's m and m q summed through all the passes, in the
// row buffers (free before seeding), then kept.
[[gnu::noinline]] void SumRestRows(const Solve& s) {
    ForRanges(s.count, kTerminalGrain, [&s](size_t begin, size_t end) {
        for (size_t a = begin; a < end; ++a) {
            const double m = s.inverseCounts[a];
            double* row = s.sumsA + kRestRow * a;
            row[0] = m;
            StoreScaled(row + 1, s.restPositions[a], m);
        }
    });
    std::fill(s.sumsA + kRestRow * s.count, s.sumsA + kRestRow * (s.count + 1), 0.0);
    std::fill(s.sumsB + kRestRow * s.count, s.sumsB + kRestRow * (s.count + 1), 0.0);
    const double* rows = Summation(s.links, s.sumsA, s.sumsB, s.count, s.passes, SumRestRowRange);
    std::copy(rows, rows + kRestRow * s.count, s.restSums);
}

// Reads positions (own and linked through the link table), rest positions, rest lengths and
// the inverse counts; writes the deformation gradients, and seeds every region row with its
// owner's weighted quantities: averaged, the motion row (m x, m F); least squares, the whole
// row (m, m x, m q, m F, m q q', m q x').
[[gnu::always_inline]] inline void SeedRegionRowsOf(const Solve& s, size_t begin, size_t end) {
    const int w = s.rowWidth;
    const Vector3* x = s.positions;
    const int32_t none = static_cast<int32_t>(s.count);
    for (size_t a = begin; a < end; ++a) {
        const int32_t* links = s.links + kDirectionCount * a;
        const Vector3& position = x[a];
        const Vector3& restPosition = s.restPositions[a];
        const Matrix3 gradient = GradientAt(position, s.axisRestLengths[a], [=](int dir) -> const Vector3* {
            return links[dir] != none ? x + links[dir] : nullptr;
        });
        s.gradients[a] = gradient;
        const double m = s.inverseCounts[a];
        double* row = s.sumsA + w * a;
        if (s.full) {
            row[0] = m;
            StoreScaled(row + 1, position, m);
            StoreScaled(row + 4, restPosition, m);
            StoreScaled(row + 7, gradient, m);
            StoreScaled(row + 16, OuterProduct(restPosition, restPosition), m);
            StoreScaled(row + 25, OuterProduct(restPosition, position), m);
        } else {
            StoreScaled(row, position, m);
            StoreScaled(row + 3, gradient, m);
        }
    }
}

PHASE_WITH_AVX2_COPY(void, SeedRegionRange, (const Solve& s, size_t begin, size_t end), (s, begin, end),
                     SeedRegionRowsOf(s, begin, end))

// Seeds every row, range by range, and zeroes the zero rows.
void SeedRegionRows(const Solve& s) {
    ForRanges(s.count, kTerminalGrain, [&](size_t begin, size_t end) { SeedRegionRange(s, begin, end); });
    const int w = s.rowWidth;
    std::fill(s.sumsA + w * s.count, s.sumsA + w * (s.count + 1), 0.0);
    std::fill(s.sumsB + w * s.count, s.sumsB + w * (s.count + 1), 0.0);
}

// Reads and writes the region rows: every summation pass but the last, which SolveRegions
// folds in. Returns the buffer holding the rows.
[[gnu::noinline]] double* SumRegionRows(const Solve& s) {
    const int passes = std::max(s.passes - 1, 0);
    return s.full ? Summation(s.links, s.sumsA, s.sumsB, s.count, passes, SumFullRows)
                  : Summation(s.links, s.sumsA, s.sumsB, s.count, passes, SumMotionRows);
}

// Least-squares regions, one at a time: reads the region rows before their last pass, the
// counts and the cache; writes every region's rotation and translation (and the cache), and
// seeds the goal rows.
void SolveLeastSquaresRegions(const Solve& s, const double* rows, double* goals,
                              size_t begin, size_t end) {
    double summed[kFullRow];
    for (size_t a = begin; a < end; ++a) {
        const double* row = LastPassRow<kFullRow>(s.links, rows, a, s.passes, summed);
        const RegionSums r = LoadSums(row);
        const double invM = 1.0 / r.mass;
        const Vector3 centre = r.massPositionSum * invM;
        const Vector3 restCentre = r.massRestSum * invM;
        Matrix3 rotation;  // alone in its region (count 1): the goal is its own position
        if (s.inverseCounts[a] != 1.0)
            rotation = LeastSquaresRotation(r, row, centre, restCentre, invM, s.cachedMass[a], s.aqqInverse[a]);
        Region& region = s.regions[a];
        region.rotation = rotation;
        region.translation = centre - rotation * restCentre;
        double* goal = goals + kGoalRow * a;
        Store(goal, region.translation);
        Store(goal + 3, rotation);
    }
}

// The averaged solve, several regions at a time (RegionLanes.h): four where the processor has
// 256-bit vectors (AVX2), two (SSE2, any x86-64) elsewhere. A last group smaller than the lane
// count repeats its last region in the spare lanes and keeps only its own results.
// Regions [N firstGroup, N endGroup), clipped to the count.
template <int N>
[[gnu::always_inline]] inline void SolveAveragedRegionsOf(const Solve& s, const double* rows,
                                                          double* goals,
                                                          size_t firstGroup, size_t endGroup) {
    double summed[N][kMotionRow];
    double spare[N][kGoalRow];
    const size_t stop = std::min(s.count, N * endGroup);
    for (size_t first = N * firstGroup; first < stop; first += N) {
        const size_t lanes = std::min<size_t>(N, s.count - first);
        const double* in[N];
        const double* rest[N];
        bool alone[N];
        double* out[N];
        for (size_t l = 0; l < N; ++l) {
            const size_t a = first + (l < lanes ? l : lanes - 1);
            in[l] = LastPassRow<kMotionRow>(s.links, rows, a, s.passes, summed[l]);
            rest[l] = s.restSums + kRestRow * a;
            alone[l] = s.inverseCounts[a] == 1.0;
            out[l] = l < lanes ? goals + kGoalRow * a : spare[l];
        }
        RegionLanes::SolveAveraged<N>(in, rest, alone, out);
        for (size_t l = 0; l < lanes; ++l) {
            Region& region = s.regions[first + l];
            region.translation = LoadVector(out[l]);
            region.rotation = LoadMatrix(out[l] + 3);
        }
    }
}

#ifdef PHYSICS_AVX2_COPIES
[[gnu::target("avx2")]] void SolveAveragedRegionsWide(const Solve& s, const double* rows, double* goals,
                                                      size_t firstGroup, size_t endGroup) {
    SolveAveragedRegionsOf<4>(s, rows, goals, firstGroup, endGroup);
}
#endif

// The averaged solve in groups of lanes, the groups split into ranges on the pool. Each lane
// solves its own region alone, so how regions are grouped changes no result.
void SolveAveragedRegions(const Solve& s, const double* rows, double* goals) {
#ifdef PHYSICS_AVX2_COPIES
    if (UseAvx2Copies()) {
        ForRanges((s.count + 3) / 4, kTerminalGrain / 4, [&](size_t begin, size_t end) {
            SolveAveragedRegionsWide(s, rows, goals, begin, end);
        });
        return;
    }
#endif
    ForRanges((s.count + 1) / 2, kTerminalGrain / 2, [&](size_t begin, size_t end) {
        SolveAveragedRegionsOf<2>(s, rows, goals, begin, end);
    });
}

// Reads the region rows before their last pass, the counts and the least-squares cache;
// writes every region's rotation and translation (and the cache), and seeds the goal rows.
// Every region writes only its own entries.
[[gnu::noinline]] void SolveRegions(const Solve& s, const double* rows, double* goals) {
    if (s.full)
        ForRanges(s.count, kTerminalGrain, [&](size_t begin, size_t end) {
            SolveLeastSquaresRegions(s, rows, goals, begin, end);
        });
    else
        SolveAveragedRegions(s, rows, goals);
}

// Reads and writes the goal rows: every summation pass but the last, which MoveToGoals folds
// in. Returns the buffer holding the rows.
[[gnu::noinline]] const double* SumGoalRows(const Solve& s, double* goalsA, double* goalsB) {
    std::fill(goalsA + kGoalRow * s.count, goalsA + kGoalRow * (s.count + 1), 0.0);
    std::fill(goalsB + kGoalRow * s.count, goalsB + kGoalRow * (s.count + 1), 0.0);
    return Summation(s.links, goalsA, goalsB, s.count, std::max(s.passes - 1, 0), SumGoalRowRange);
}

// Reads the goal rows before their last pass, the inverse counts and the rest positions;
// writes each position as the walk-weighted average of its regions' goals R (q - c0) + c.
[[gnu::always_inline]] inline void MoveToGoalsOf(const Solve& s, const double* goals, size_t begin, size_t end) {
    double summed[kGoalRow];
    for (size_t a = begin; a < end; ++a) {
        const double* goal = LastPassRow<kGoalRow>(s.links, goals, a, s.passes, summed);
        const double invCount = s.inverseCounts[a];
        s.positions[a] = (LoadMatrix(goal + 3) * invCount) * s.restPositions[a] + LoadVector(goal) * invCount;
    }
}
PHASE_WITH_AVX2_COPY(void, MoveToGoalRange, (const Solve& s, const double* goals, size_t begin, size_t end),
                     (s, goals, begin, end), MoveToGoalsOf(s, goals, begin, end))
void MoveToGoals(const Solve& s, const double* goals) {
    ForRanges(s.count, kTerminalGrain, [&](size_t begin, size_t end) { MoveToGoalRange(s, goals, begin, end); });
}

}  // namespace

// Shape matching in phases; every phase walks the terminals in array order, and region sums
// are built by summing along the links `neighborhoodWidth` times, never by enumerating a
// region, so the cost is terminals x width whatever the region volume. No terminal record is
// read: the phases read and write the body's arrays, and publish the region transforms.
void Body::ShapeMatch() {
    // Build runs the first solve once it has sized the arrays; an unbuilt body has no regions.
    if (!built) return;
    // Build rejects these widths; one set afterwards would overflow the 32-bit region counts,
    // so it is rejected here too rather than quietly solved with another width.
    CheckNeighborhoodWidth(neighborhoodWidth);
    const size_t n = terminals.size();
    if (n == 0) return;
    // The mode was switched by setting the field: the rows are sized for it once, here.
    if (scratch.fullRows != fullShapeMatching) SizeSolverRows();
    Solve s{regions.data(),
            positions.data(),      restPositions,
            axisRestLengths.data(), deformationGradients.data(),
            regionCounts.data(),
            n,                     neighborhoodWidth,
            fullShapeMatching,     fullShapeMatching ? kFullRow : kMotionRow,
            links.data(),          scratch.inverseCounts.data(),
            scratch.sumsA.data(),
            scratch.sumsB.data(),  scratch.cachedMass.data(),
            scratch.aqqInverse.data(), scratch.restSums.data()};

    // The counts depend on the links and the width alone, so they are kept while neither
    // changes: every change of a link (a cut by fracture, a force or a caller, a relink) marks
    // them stale, and the rare solve after it counts afresh before seeding. A recount means
    // the regions' membership changed; the kept inverses of A_qq belong to the old regions
    // even where a region's mass came out the same (deep inside a lattice it is 1 at every
    // width), so every one is computed afresh.
    if (scratch.countedWidth != neighborhoodWidth) {
        CountRegions(s);
        if (!s.full) SumRestRows(s);
        scratch.countedWidth = neighborhoodWidth;
        std::fill(scratch.cachedMass.begin(), scratch.cachedMass.end(), 0.0);
    }
    SeedRegionRows(s);
    const double* rows = SumRegionRows(s);
    // The goal rows go to the other buffer; the region rows stay readable while regions solve.
    double* goalsA = rows == s.sumsA ? s.sumsB : s.sumsA;
    double* goalsB = rows == s.sumsA ? s.sumsA : s.sumsB;
    SolveRegions(s, rows, goalsA);
    MoveToGoals(s, SumGoalRows(s, goalsA, goalsB));
}

}  // namespace Physics
