/*
 * Checks the vector and 3x3 matrix types: normalising, storage order, products, inverse and
 * orthonormalising. Results that doubles hold exactly are compared with EXPECT_EQ, and those that
 * pick up rounding go through a tolerance. A rotation built here from an axis and an angle gives
 * the orthonormalising test a known answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Matrix3.h"
#include "Vector3.h"

using Physics::Matrix3;
using Physics::Vector3;

namespace {

// Walks the storage order, which is by columns: "element 3" in a failure message means row 0,
// column 1.
void ExpectMatrixNear(const Matrix3& expected, const Matrix3& actual, double tol) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(expected.m[i], actual.m[i], tol) << "element " << i;
}

// Sums (1 - c) * axis * axisᵀ, c on the diagonal and the cross-product terms scaled by s. This is
// a rotation only for a unit axis, hence the normalising first.
Matrix3 RotationAbout(Vector3 axis, double angle) {
    axis = axis.NormalisedCopy();
    const double c = std::cos(angle), s = std::sin(angle);
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double v = (1 - c) * axis[i] * axis[j];
            if (i == j) v += c;
            r(i, j) = v;
        }
    // The signs turn column vectors counter-clockwise: about z by 90 degrees, r(1, 0) is 1 and
    // r(0, 1) is -1, so x goes to y.
    r(0, 1) -= s * axis.z; r(1, 0) += s * axis.z;
    r(0, 2) += s * axis.y; r(2, 0) -= s * axis.y;
    r(1, 2) -= s * axis.x; r(2, 1) += s * axis.x;
    return r;
}

}  // namespace

TEST(Vector3, NormalisedCopyLeavesShortAndNaNVectorsUnchanged) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { Vector3 in; Vector3 out; };
    const Case cases[] = {
        {Vector3(0, 0, 1e-9), Vector3(0, 0, 1e-9)},
        {Vector3(0, 0, 1e-8), Vector3(0, 0, 1e-8)},  // the limit itself is not normalised
        {Vector3(0, 0, 2e-8), Vector3(0, 0, 1)},
        {Vector3(0, 0, 0), Vector3(0, 0, 0)},
        {Vector3(3, 0, -4), Vector3(0.6, 0, -0.8)},
    };
    for (const Case& c : cases) {
        const Vector3 r = c.in.NormalisedCopy();
        EXPECT_NEAR(r.x, c.out.x, 1e-15);
        EXPECT_NEAR(r.y, c.out.y, 1e-15);
        EXPECT_NEAR(r.z, c.out.z, 1e-15);
    }
    // Dividing by a NaN length would spread the NaN to y and z; they must come back untouched.
    const Vector3 r = Vector3(nan, 1, 2).NormalisedCopy();
    EXPECT_TRUE(std::isnan(r.x));
    EXPECT_EQ(r.y, 1.0);
    EXPECT_EQ(r.z, 2.0);
}

TEST(Matrix3, StorageIsByColumnsAndProductsFollowIt) {
    // Rows (1 2 3), (4 5 6), (7 8 10): not symmetric, so any row/column mix-up shows.
    Matrix3 a;
    // The 10 keeps the matrix invertible, with determinant -3; a 9 there would make it singular
    // and break the inverse checks below.
    const double rows[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 10}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a(i, j) = rows[i][j];
    EXPECT_EQ(a.m[1], 4.0);  // row 1, column 0
    EXPECT_EQ(a.m[3], 2.0);  // row 0, column 1
    EXPECT_EQ(a.Column(2).x, 3.0);

    const Vector3 v = a * Vector3(1, 0, -1);
    EXPECT_EQ(v.x, -2.0);
    EXPECT_EQ(v.y, -2.0);
    EXPECT_EQ(v.z, -3.0);

    const Matrix3 at = a.Transpose();
    EXPECT_EQ(at(0, 1), 4.0);
    const Matrix3 p = a * at;  // (i, j) = row i . row j
    EXPECT_EQ(p(0, 1), 1 * 4 + 2 * 5 + 3 * 6);
    EXPECT_EQ(p(2, 2), 49 + 64 + 100);

    const Matrix3 o = Physics::OuterProduct(Vector3(1, 2, 3), Vector3(4, 5, 6));
    EXPECT_EQ(o(1, 2), 2.0 * 6.0);
    EXPECT_EQ(o(2, 0), 3.0 * 4.0);

    ExpectMatrixNear(Matrix3(), a * a.Inverse(), 1e-12);
    // The inverse is of the unscaled matrix, so the factor 3 must remain on the diagonal.
    ExpectMatrixNear(Matrix3::ScaledIdentity(3.0), (a * 3.0) * a.Inverse(), 1e-12);
    ExpectMatrixNear(a, (a * 4.0) / 4.0, 1e-15);
}

TEST(Matrix3, InverseOfDiagonalAndOfSingularMatrix) {
    Matrix3 d = Matrix3::Zero();
    d(0, 0) = 2; d(1, 1) = 4; d(2, 2) = 8;
    Matrix3 expected = Matrix3::Zero();
    expected(0, 0) = 0.5; expected(1, 1) = 0.25; expected(2, 2) = 0.125;
    // Powers of two have exact reciprocals in doubles, so exact equality is fair here.
    EXPECT_EQ(d.Inverse(), expected);
    // A singular matrix is not guarded: the result is not finite, which callers detect.
    EXPECT_FALSE(Physics::OuterProduct(Vector3(1, 2, 3), Vector3(1, 1, 1)).Inverse().IsFinite());
}

TEST(Orthonormalise, FixedCases) {
    Matrix3 diagReflection = Matrix3();
    diagReflection(2, 2) = -1;
    const Matrix3 rotation = RotationAbout(Vector3(1, 2, 3), 0.7);
    struct Case { const char* name; Matrix3 in; Matrix3 out; };
    // A uniform scale must vanish, a zero matrix must fall back to the identity, and a reflection
    // must keep its determinant of -1 instead of being turned into a rotation.
    const Case cases[] = {
        {"identity", Matrix3(), Matrix3()},
        {"rotation scaled by 3", rotation * 3.0, rotation},
        {"rotation", rotation, rotation},
        {"zero matrix", Matrix3::Zero(), Matrix3()},
        {"reflection diag(1, 1, -1)", diagReflection, diagReflection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix3 m = c.in;
        Physics::Orthonormalise(m);
        ExpectMatrixNear(c.out, m, 1e-12);
    }
}
