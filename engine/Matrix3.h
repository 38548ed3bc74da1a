#pragma once

#include <cmath>

#include "Vector3.h"

namespace Physics {

// 3 x 3 matrix of doubles stored by columns: element (row i, column j) is m[i + 3 j].
// The solver thinks in columns (images of the lattice axes), hence the storage order.
struct Matrix3 {
    double m[9];

    // Identity.
    Matrix3() : m{1, 0, 0, 0, 1, 0, 0, 0, 1} {}

    static Matrix3 Identity() { return Matrix3(); }
    static Matrix3 Zero() { return ScaledIdentity(0.0); }
    static Matrix3 ScaledIdentity(double s) {
        Matrix3 r;
        for (double& e : r.m) e = 0.0;
        r.m[0] = r.m[4] = r.m[8] = s;
        return r;
    }
    // Matrix whose columns are a, b, c.
    static Matrix3 FromColumns(const Vector3& a, const Vector3& b, const Vector3& c) {
        Matrix3 r;
        r.SetColumn(0, a);
        r.SetColumn(1, b);
        r.SetColumn(2, c);
        return r;
    }

    double& operator()(int row, int col) { return m[row + 3 * col]; }
    double operator()(int row, int col) const { return m[row + 3 * col]; }
    Vector3 Column(int col) const { return Vector3(m[3 * col], m[3 * col + 1], m[3 * col + 2]); }
    void SetColumn(int col, const Vector3& v) {
        m[3 * col] = v.x;
        m[3 * col + 1] = v.y;
        m[3 * col + 2] = v.z;
    }

    Matrix3 operator+(const Matrix3& o) const {
        Matrix3 r;
        for (int i = 0; i < 9; ++i) r.m[i] = m[i] + o.m[i];
        return r;
    }
    Matrix3 operator-(const Matrix3& o) const {
        Matrix3 r;
        for (int i = 0; i < 9; ++i) r.m[i] = m[i] - o.m[i];
        return r;
    }
    Matrix3& operator+=(const Matrix3& o) {
        for (int i = 0; i < 9; ++i) m[i] += o.m[i];
        return *this;
    }
    Matrix3& operator-=(const Matrix3& o) {
        for (int i = 0; i < 9; ++i) m[i] -= o.m[i];
        return *this;
    }
    Matrix3 operator*(double s) const {
        Matrix3 r;
        for (int i = 0; i < 9; ++i) r.m[i] = m[i] * s;
        return r;
    }
    // One reciprocal, then nine products.
    Matrix3 operator/(double s) const { return *this * (1.0 / s); }

    Matrix3 operator*(const Matrix3& b) const {
        Matrix3 r;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                r.m[i + 3 * j] = m[i] * b.m[3 * j] + m[i + 3] * b.m[3 * j + 1] + m[i + 6] * b.m[3 * j + 2];
        return r;
    }
    Vector3 operator*(const Vector3& v) const {
        return Vector3(m[0] * v.x + m[3] * v.y + m[6] * v.z,
                       m[1] * v.x + m[4] * v.y + m[7] * v.z,
                       m[2] * v.x + m[5] * v.y + m[8] * v.z);
    }
    bool operator==(const Matrix3& o) const {
        for (int i = 0; i < 9; ++i)
            if (m[i] != o.m[i]) return false;
        return true;
    }
    bool operator!=(const Matrix3& o) const { return !(*this == o); }

    Matrix3 Transpose() const {
        Matrix3 r;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) r.m[i + 3 * j] = m[j + 3 * i];
        return r;
    }

    double Determinant() const {
        return (m[5] * m[6] - m[8] * m[3]) * m[1] + (m[8] * m[4] - m[5] * m[7]) * m[0] +
               (m[3] * m[7] - m[4] * m[6]) * m[2];
    }

    // Adjugate over determinant. A singular matrix is not guarded against: it yields
    // infinite or NaN elements, which callers detect with IsFinite().
    Matrix3 Inverse() const {
        Matrix3 r;
        r.m[0] = m[4] * m[8] - m[7] * m[5];
        r.m[1] = m[7] * m[2] - m[1] * m[8];
        r.m[2] = m[1] * m[5] - m[4] * m[2];
        r.m[3] = m[6] * m[5] - m[3] * m[8];
        r.m[4] = m[0] * m[8] - m[6] * m[2];
        r.m[5] = m[3] * m[2] - m[0] * m[5];
        r.m[6] = m[3] * m[7] - m[6] * m[4];
        r.m[7] = m[6] * m[1] - m[0] * m[7];
        r.m[8] = m[0] * m[4] - m[3] * m[1];
        double inv = 1.0 / Determinant();
        for (double& e : r.m) e *= inv;
        return r;
    }

    bool IsFinite() const {
        for (double e : m)
            if (!std::isfinite(e)) return false;
        return true;
    }
};

inline Matrix3 operator*(double s, const Matrix3& a) { return a * s; }

// a b-transposed: element (i, j) = a(i) b(j).
inline Matrix3 OuterProduct(const Vector3& a, const Vector3& b) {
    return Matrix3::FromColumns(a * b.x, a * b.y, a * b.z);
}

inline Matrix3 Transpose(const Matrix3& a) { return a.Transpose(); }
inline Matrix3 Inverse(const Matrix3& a) { return a.Inverse(); }

// Replaces the matrix by a nearby rotation in place, with two passes of cross-product
// corrections. Rotations are fixed points; an orthonormal reflection comes back unchanged;
// zero columns after the passes become the matching unit axis, and columns of length
// 1e-8 or less are left unscaled so nothing divides by a vanishing length.
inline void Orthonormalise(Matrix3& mat) {
    const Vector3 a = mat.Column(0), b = mat.Column(1), c = mat.Column(2);
    const Vector3 a1 = a + b.Cross(c);
    const Vector3 c1 = c + a.Cross(b);
    const Vector3 b1 = b + c.Cross(a);
    Vector3 a2 = a + b1.Cross(c1);
    Vector3 b2 = b + c1.Cross(a1);
    Vector3 c2 = c + a1.Cross(b1);
    const Vector3 zero;
    if (a2 == zero) a2 = Vector3(1, 0, 0);
    if (b2 == zero) b2 = Vector3(0, 1, 0);
    if (c2 == zero) c2 = Vector3(0, 0, 1);
    mat.SetColumn(0, a2.NormalisedCopy());
    mat.SetColumn(1, b2.NormalisedCopy());
    mat.SetColumn(2, c2.NormalisedCopy());
}

// The rotation Orthonormalise makes of a copy of the matrix.
inline Matrix3 OrthonormalisedCopy(Matrix3 mat) {
    Orthonormalise(mat);
    return mat;
}

}  // namespace Physics
