#pragma once

#include <cmath>

namespace Physics {

// Double-precision 3-vector: positions, displacements and centres of the engine.
// Exactly three doubles so arrays of records stay tightly packed.
struct Vector3 {
    double x, y, z;

    Vector3() : x(0.0), y(0.0), z(0.0) {}
    Vector3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    // Component by axis index 0, 1, 2 (x, y, z).
    double& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : z); }
    double operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }

    Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
    Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3 operator*(double s) const { return Vector3(x * s, y * s, z * s); }
    // One reciprocal, then three products.
    Vector3 operator/(double s) const { return *this * (1.0 / s); }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    double Dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vector3 Cross(const Vector3& o) const {
        return Vector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    double SquaredLength() const { return x * x + y * y + z * z; }
    double Length() const { return std::sqrt(SquaredLength()); }

    // Unit vector in the same direction; vectors of length 1e-8 or less (and NaN lengths)
    // come back unchanged so callers never divide by a vanishing length.
    Vector3 NormalisedCopy() const {
        double len = Length();
        if (len > 1e-8) return *this / len;
        return *this;
    }
};

inline Vector3 operator*(double s, const Vector3& v) { return v * s; }
inline double Dot(const Vector3& a, const Vector3& b) { return a.Dot(b); }
inline Vector3 Cross(const Vector3& a, const Vector3& b) { return a.Cross(b); }
inline Vector3 NormalisedCopy(const Vector3& v) { return v.NormalisedCopy(); }

}  // namespace Physics
