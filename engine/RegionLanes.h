#pragma once
// The averaged region solve for N regions side by side, one per vector lane. Each lane runs
// exactly the operations of the one-region solve (the gradient sum over the mass,
// Orthonormalise with NormalisedCopy, centre - rotation * rest centre, in their order and
// association), so each lane's result is the same to the bit as Matrix3's; the lanes only let
// the divisions and square roots of several regions overlap instead of queueing one region's
// behind another's. N = 2 fits SSE2 (any x86-64); N = 4 wants a caller compiled for AVX2.
// Nothing here may use fused multiply-add: it would round differently from the one-region path.

#include <cstdint>
#include <cstring>

namespace Physics {
namespace RegionLanes {

// A region's sums, M, sum of m x, sum of m q, sum of m F by columns (1 + 3 + 3 + 9), come in
// two rows: the motion row, sum of m x and sum of m F (3 + 9), which changes every step, and
// the rest row, M and sum of m q (1 + 3), which changes only with the links or the width.
constexpr int kSumsWidth = 16;
constexpr int kMotionWidth = 12;
constexpr int kRestWidth = 4;
// A goal row: translation, then the rotation by columns (3 + 9).
constexpr int kGoalWidth = 12;

template <int N>
struct Types {
    typedef double Lanes __attribute__((vector_size(N * sizeof(double))));
    typedef int64_t Mask __attribute__((vector_size(N * sizeof(int64_t))));
    struct Vector {
        Lanes x, y, z;
    };
};

template <int N>
using Lanes = typename Types<N>::Lanes;
template <int N>
using Vector = typename Types<N>::Vector;

template <int N>
[[gnu::always_inline]] inline Lanes<N> Broadcast(double v) {
    return Lanes<N>{} + v;
}

// Square root of every lane: the same correctly rounded result as std::sqrt of each (the
// engine is built without errno for maths, so this becomes one vector instruction).
template <int N>
[[gnu::always_inline]] inline Lanes<N> Sqrt(Lanes<N> v) {
    for (int l = 0; l < N; ++l) v[l] = __builtin_sqrt(v[l]);
    return v;
}

template <int N>
[[gnu::always_inline]] inline Vector<N> Plus(const Vector<N>& a, const Vector<N>& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

template <int N>
[[gnu::always_inline]] inline Vector<N> Cross(const Vector<N>& a, const Vector<N>& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector becomes the unit axis given.
template <int N>
[[gnu::always_inline]] inline Vector<N> OrZeroAxis(const Vector<N>& v, double ux, double uy, double uz) {
    const typename Types<N>::Mask zero = (v.x == 0.0) & (v.y == 0.0) & (v.z == 0.0);
    return {zero ? Broadcast<N>(ux) : v.x, zero ? Broadcast<N>(uy) : v.y, zero ? Broadcast<N>(uz) : v.z};
}

// Vector3::NormalisedCopy: lengths of 1e-8 or less, and NaN ones, leave the vector as it is.
template <int N>
[[gnu::always_inline]] inline Vector<N> NormalisedCopy(const Vector<N>& v) {
    const Lanes<N> len = Sqrt<N>(v.x * v.x + v.y * v.y + v.z * v.z);
    const typename Types<N>::Mask scale = len > 1e-8;
    const Lanes<N> inv = 1.0 / len;
    return {scale ? v.x * inv : v.x, scale ? v.y * inv : v.y, scale ? v.z * inv : v.z};
}

// Orthonormalise on N matrices given by their columns a, b, c.
template <int N>
[[gnu::always_inline]] inline void Orthonormalise(Vector<N>& a, Vector<N>& b, Vector<N>& c) {
    const Vector<N> a1 = Plus<N>(a, Cross<N>(b, c));
    const Vector<N> c1 = Plus<N>(c, Cross<N>(a, b));
    const Vector<N> b1 = Plus<N>(b, Cross<N>(c, a));
    const Vector<N> a2 = Plus<N>(a, Cross<N>(b1, c1));
    const Vector<N> b2 = Plus<N>(b, Cross<N>(c1, a1));
    const Vector<N> c2 = Plus<N>(c, Cross<N>(a1, b1));
    a = NormalisedCopy<N>(OrZeroAxis<N>(a2, 1, 0, 0));
    b = NormalisedCopy<N>(OrZeroAxis<N>(b2, 0, 1, 0));
    c = NormalisedCopy<N>(OrZeroAxis<N>(c2, 0, 0, 1));
}

// Solves N averaged regions: reads each region's motion row motion[l] (kMotionWidth doubles)
// and rest row rest[l] (kRestWidth), writes its goal row out[l] (kGoalWidth doubles). A region
// whose terminal is alone in it gets the identity.
template <int N>
[[gnu::always_inline]] inline void SolveAveraged(const double* const motion[N], const double* const rest[N],
                                                 const bool alone[N], double* const out[N]) {
    // Lane l of sums[c] is element c of region l's sums, in the order M, m x, m q, m F.
    Lanes<N> sums[kSumsWidth];
    for (int c = 0; c < kSumsWidth; ++c) {
        double column[N];
        for (int l = 0; l < N; ++l)
            column[l] = c == 0 ? rest[l][0] : c < 4 ? motion[l][c - 1] : c < 7 ? rest[l][c - 3] : motion[l][c - 4];
        std::memcpy(&sums[c], column, sizeof column);
    }
    double flags[N];
    for (int l = 0; l < N; ++l) flags[l] = alone[l] ? 1.0 : 0.0;
    Lanes<N> single;
    std::memcpy(&single, flags, sizeof flags);
    const Lanes<N> invM = 1.0 / sums[0];
    const Vector<N> centre{sums[1] * invM, sums[2] * invM, sums[3] * invM};
    const Vector<N> restCentre{sums[4] * invM, sums[5] * invM, sums[6] * invM};
    Vector<N> a{sums[7] * invM, sums[8] * invM, sums[9] * invM};
    Vector<N> b{sums[10] * invM, sums[11] * invM, sums[12] * invM};
    Vector<N> c{sums[13] * invM, sums[14] * invM, sums[15] * invM};
    Orthonormalise<N>(a, b, c);
    const typename Types<N>::Mask identity = single != 0.0;
    const Lanes<N> one = Broadcast<N>(1.0), nil = Broadcast<N>(0.0);
    a = {identity ? one : a.x, identity ? nil : a.y, identity ? nil : a.z};
    b = {identity ? nil : b.x, identity ? one : b.y, identity ? nil : b.z};
    c = {identity ? nil : c.x, identity ? nil : c.y, identity ? one : c.z};
    // centre - rotation * restCentre, each row summed as Matrix3's product sums it.
    const Vector<N> translation{centre.x - (a.x * restCentre.x + b.x * restCentre.y + c.x * restCentre.z),
                                centre.y - (a.y * restCentre.x + b.y * restCentre.y + c.y * restCentre.z),
                                centre.z - (a.z * restCentre.x + b.z * restCentre.y + c.z * restCentre.z)};
    for (int l = 0; l < N; ++l) {
        const double goal[kGoalWidth] = {translation.x[l], translation.y[l], translation.z[l], a.x[l], a.y[l],
                                         a.z[l],           b.x[l],           b.y[l],           b.z[l], c.x[l],
                                         c.y[l],           c.z[l]};
        std::memcpy(out[l], goal, sizeof goal);
    }
}

}  // namespace RegionLanes
}  // namespace Physics
