#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include "testbed/engine/Body.h"
#include "testbed/engine/EnvironmentForce.h"

namespace TestbedEngineTest {

using Physics::Matrix3;
using Physics::Vector3;

// A built body of w x h x d cells, the occupied ones chosen by `occupied` (all when empty).
inline std::unique_ptr<Testbed::Body> MakeBody(int w, int h, int d, int filterWidth,
                                               const std::function<bool(int, int, int)>& occupied = nullptr,
                                               Vector3 spacing = Vector3(10, 10, 10),
                                               Vector3 origin = Vector3()) {
    auto body = std::make_unique<Testbed::Body>();
    body->SetDimensions(w, h, d);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            for (int k = 0; k < d; ++k) body->SetOccupied(i, j, k, !occupied || occupied(i, j, k));
    body->terminalSpacing = spacing;
    body->origin = origin;
    body->filterWidth = filterWidth;
    body->Build();
    return body;
}

// Rotation by `angle` radians about the unit vector `axis`.
inline Matrix3 AxisAngle(Vector3 axis, double angle) {
    axis = axis.NormalisedCopy();
    const double c = std::cos(angle), s = std::sin(angle);
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r(i, j) = (1 - c) * axis[i] * axis[j] + (i == j ? c : 0.0);
    r(0, 1) -= s * axis.z;
    r(1, 0) += s * axis.z;
    r(0, 2) += s * axis.y;
    r(2, 0) -= s * axis.y;
    r(1, 2) -= s * axis.x;
    r(2, 1) += s * axis.x;
    return r;
}

// Puts every terminal at rest at rotation (origin + rest position) + shift.
inline void PlaceRigidly(Testbed::Body& body, const Matrix3& rotation, const Vector3& shift) {
    for (Testbed::Terminal& t : body.terminals) {
        t.position = rotation * (body.origin + t.RestPosition()) + shift;
        t.previousPosition = t.position;
        t.hasPreviousPosition = true;
    }
}

// Moves every terminal by a fixed pseudo-random offset of up to `amplitude` per axis.
inline void Jiggle(Testbed::Body& body, double amplitude, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> offset(-amplitude, amplitude);
    for (Testbed::Terminal& t : body.terminals) t.position += Vector3(offset(rng), offset(rng), offset(rng));
}

// Adds a constant vector to every terminal's displacement.
class ConstantPush : public Testbed::EnvironmentForce {
public:
    explicit ConstantPush(Vector3 push) : push_(push) {}
    void Apply(Testbed::Body& body) override {
        for (Testbed::Terminal* t : body.terminalList) t->displacement += push_;
    }

private:
    Vector3 push_;
};

}  // namespace TestbedEngineTest
