#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Body.h"
#include "TerminalMotion.h"

namespace Physics {

namespace {

// Rows of summed quantities, laid out like the region fields they end up in:
// mass, massPositionSum, massRestSum, massGradientSum (, restOuterSum, mixedOuterSum).
constexpr int kMassRow = 16;
constexpr int kFullRow = 34;
// translationSum, rotationSum.
constexpr int kGoalRow = 12;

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

// One summation pass: every row becomes itself plus the rows its six links point to, read
// from the previous pass. Missing links point at the all-zero row `count`, which keeps the
// inner loop free of branches so it vectorises across the row.
template <int W, typename T>
void SumPass(const int32_t* __restrict links, const T* __restrict src, T* __restrict dst,
             size_t count) {
    for (size_t a = 0; a < count; ++a, links += kDirectionCount) {
        const T* s0 = src + W * a;
        const T* s1 = src + W * static_cast<size_t>(links[0]);
        const T* s2 = src + W * static_cast<size_t>(links[1]);
        const T* s3 = src + W * static_cast<size_t>(links[2]);
        const T* s4 = src + W * static_cast<size_t>(links[3]);
        const T* s5 = src + W * static_cast<size_t>(links[4]);
        const T* s6 = src + W * static_cast<size_t>(links[5]);
        T* d = dst + W * a;
        for (int c = 0; c < W; ++c) d[c] = s0[c] + s1[c] + s2[c] + s3[c] + s4[c] + s5[c] + s6[c];
    }
}

// Runs `passes` summation passes ping-ponging between two buffers; returns the one holding
// the result. The zero row at index `count` must be zero in both.
template <int W, typename T>
T* Summation(const int32_t* links, T* a, T* b, size_t count, int passes) {
    for (int p = 0; p < passes; ++p) {
        SumPass<W>(links, a, b, count);
        std::swap(a, b);
    }
    return a;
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

// Rotation of a least-squares region: the rotation part of A_pq A_qq^-1, with A_qq's inverse
// cached per region mass. Falls back to the region's averaged gradient when the region is
// flat along an axis or A_qq has no finite inverse. Not the owner's own gradient: an owner
// with links on one axis only has a single non-zero column, and orthonormalising that gives
// a wrong rotation even for a rigidly rotated region.
Matrix3 LeastSquaresRotation(Region& r, double invM) {
    const double M = r.mass;
    const Matrix3 averaged = r.massGradientSum * invM;
    if (HasZeroColumn(r.massGradientSum)) return OrthonormalisedCopy(averaged);
    const Vector3& c = r.centre;
    const Vector3& c0 = r.restCentre;
    r.apqTransposed = r.mixedOuterSum - OuterProduct(c0, r.massPositionSum) -
                      OuterProduct(r.massRestSum, c) + OuterProduct(c0, c) * M;
    if (r.cachedMass != M) {
        r.cachedMass = M;
        r.aqqInverse = InverseOfRestSpread(r.restOuterSum - OuterProduct(c0, r.massRestSum) -
                                           OuterProduct(r.massRestSum, c0) +
                                           OuterProduct(c0, c0) * M);
    }
    Matrix3 rotation = (r.aqqInverse * r.apqTransposed).Transpose();
    Orthonormalise(rotation);
    // A singular A_qq leaves infinities or NaNs; all nine elements are checked so none can
    // reach the positions.
    if (!rotation.IsFinite()) rotation = OrthonormalisedCopy(averaged);
    return rotation;
}

}  // namespace

// Shape matching in phases; every phase walks the terminals in array order, and region sums
// are built by summing along the links `neighborhoodWidth` times, never by enumerating a
// region, so the cost is terminals x width whatever the region volume.
void Body::ShapeMatch() {
    const size_t n = terminals.size();
    if (n == 0) return;
    // Build rejects widths outside 0..11; a width changed afterwards is clamped here so the
    // 32-bit region counts cannot overflow.
    const int passes = std::min(std::max(neighborhoodWidth, 0), kMaxNeighborhoodWidth);
    const bool full = fullShapeMatching;
    const int rowWidth = full ? kFullRow : kMassRow;
    Terminal* const base = terminals.data();
    // Sized on first use (Build runs the first solve), never again.
    if (scratch.sumsA.size() < (n + 1) * kFullRow) {
        scratch.sumsA.assign((n + 1) * kFullRow, 0.0);
        scratch.sumsB.assign((n + 1) * kFullRow, 0.0);
    }
    if (scratch.links.size() < n * kDirectionCount) scratch.links.assign(n * kDirectionCount, 0);
    if (scratch.countA.size() < n + 1) {
        scratch.countA.assign(n + 1, 0);
        scratch.countB.assign(n + 1, 0);
    }
    int32_t* links = scratch.links.data();

    // Phase 1 - reads positions and links; writes deformationGradient (and the outer
    // products in least-squares mode) and the link table of the summation passes.
    for (size_t a = 0; a < n; ++a) {
        Terminal& t = base[a];
        for (int dir = 0; dir < kDirectionCount; ++dir)
            links[kDirectionCount * a + dir] =
                t.neighbor[dir] ? static_cast<int32_t>(t.neighbor[dir] - base) : static_cast<int32_t>(n);
        t.deformationGradient = GradientOf(t);
        if (full) {
            t.restOuter = OuterProduct(t.restPosition, t.restPosition);
            t.mixedOuter = OuterProduct(t.restPosition, t.position);
        }
    }

    // Phase 2 - region counts: the walk weight with which each terminal enters all regions.
    int32_t* countA = scratch.countA.data();
    int32_t* countB = scratch.countB.data();
    for (size_t a = 0; a < n; ++a) countA[a] = 1;
    countA[n] = countB[n] = 0;
    const int32_t* counts = Summation<1>(links, countA, countB, n, passes);

    // Phase 3 - reads counts, positions, gradients; writes mass and regionCount, and seeds
    // each region row with its owner's weighted quantities.
    double* sumsA = scratch.sumsA.data();
    double* sumsB = scratch.sumsB.data();
    for (size_t a = 0; a < n; ++a) {
        Terminal& t = base[a];
        t.regionCount = counts[a];
        const double m = 1.0 / t.regionCount;
        t.mass = m;
        double* row = sumsA + rowWidth * a;
        row[0] = m;
        StoreScaled(row + 1, t.position, m);
        StoreScaled(row + 4, t.restPosition, m);
        StoreScaled(row + 7, t.deformationGradient, m);
        if (full) {
            StoreScaled(row + 16, t.restOuter, m);
            StoreScaled(row + 25, t.mixedOuter, m);
        }
    }
    std::fill(sumsA + rowWidth * n, sumsA + rowWidth * (n + 1), 0.0);
    std::fill(sumsB + rowWidth * n, sumsB + rowWidth * (n + 1), 0.0);

    // Phase 4 - sums the rows over every region.
    const double* sums = full ? Summation<kFullRow>(links, sumsA, sumsB, n, passes)
                              : Summation<kMassRow>(links, sumsA, sumsB, n, passes);
    // The goal rows go to the other buffer; the summed rows stay readable until phase 5 ends.
    double* goalsA = sums == sumsA ? sumsB : sumsA;
    double* goalsB = sums == sumsA ? sumsA : sumsB;

    // Phase 5 - reads the region sums; writes every region's centres, rotation and
    // translation, and seeds the goal rows with them.
    for (size_t a = 0; a < n; ++a) {
        Region& r = regions[a];
        const double* row = sums + rowWidth * a;
        r.mass = row[0];
        r.massPositionSum = LoadVector(row + 1);
        r.massRestSum = LoadVector(row + 4);
        r.massGradientSum = LoadMatrix(row + 7);
        if (full) {
            r.restOuterSum = LoadMatrix(row + 16);
            r.mixedOuterSum = LoadMatrix(row + 25);
        }
        const double invM = 1.0 / r.mass;
        r.centre = r.massPositionSum * invM;
        r.restCentre = r.massRestSum * invM;
        if (base[a].regionCount == 1)
            r.rotation = Matrix3();  // alone in its region: the goal is its own position
        else if (!full)
            r.rotation = OrthonormalisedCopy(r.massGradientSum * invM);
        else
            r.rotation = LeastSquaresRotation(r, invM);
        r.translation = r.centre - r.rotation * r.restCentre;
        double* goal = goalsA + kGoalRow * a;
        Store(goal, r.translation);
        Store(goal + 3, r.rotation);
    }
    std::fill(goalsA + kGoalRow * n, goalsA + kGoalRow * (n + 1), 0.0);
    std::fill(goalsB + kGoalRow * n, goalsB + kGoalRow * (n + 1), 0.0);

    // Phase 6 - sums every region's transform over the regions holding each terminal.
    const double* goals = Summation<kGoalRow>(links, goalsA, goalsB, n, passes);

    // Phase 7 - reads the summed transforms; writes each position as the walk-weighted
    // average of its regions' goals R (q - c0) + c.
    for (size_t a = 0; a < n; ++a) {
        Terminal& t = base[a];
        Region& r = regions[a];
        const double* goal = goals + kGoalRow * a;
        r.translationSum = LoadVector(goal);
        r.rotationSum = LoadMatrix(goal + 3);
        const double invCount = 1.0 / t.regionCount;
        t.position = (r.rotationSum * invCount) * t.restPosition + r.translationSum * invCount;
    }
}

}  // namespace Physics
