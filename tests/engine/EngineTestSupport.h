#pragma once

#include <functional>
#include <memory>

#include "Body.h"
#include "EnvironmentForce.h"
#include "Processor.h"

namespace EngineTest {

// A built body whose occupied cells are chosen by `occupied` (all cells when empty);
// `configure`, when given, sets further fields just before Build (fracture limits, collisions).
inline std::unique_ptr<Physics::Body> MakeBody(
    int w, int h, int d, int neighborhoodWidth = 1,
    Physics::Vector3 spacing = Physics::Vector3(10, 10, 10),
    Physics::Vector3 origin = Physics::Vector3(),
    const std::function<bool(int, int, int)>& occupied = nullptr, bool fullShapeMatching = false,
    const std::function<void(Physics::Body&)>& configure = nullptr) {
    auto body = std::make_unique<Physics::Body>();
    body->SetDimensions(w, h, d);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
            for (int k = 0; k < d; ++k) body->terminalGrid[i][j][k] = !occupied || occupied(i, j, k);
    body->terminalSpacing = spacing;
    body->origin = origin;
    body->neighborhoodWidth = neighborhoodWidth;
    body->fullShapeMatching = fullShapeMatching;
    if (configure) configure(*body);
    body->Build();
    return body;
}

// Adds a constant vector to every terminal's displacement: a uniform push per step.
class ConstantPush : public Physics::EnvironmentForce {
public:
    explicit ConstantPush(Physics::Vector3 push) : push_(push) {}
    void Apply(Physics::Body* body) override {
        for (Physics::Terminal* t : body->terminalList) t->Displacement() += push_;
    }

private:
    Physics::Vector3 push_;
};

// Keeps terminals above a floor plane y = level by moving them back onto it.
class FloorPlane : public Physics::EnvironmentForce {
public:
    explicit FloorPlane(double level) : level_(level) {}
    void Apply(Physics::Body* body) override {
        for (Physics::Terminal* t : body->terminalList)
            if (t->Position().y < level_) t->Displacement().y += level_ - t->Position().y;
    }

private:
    double level_;
};

// Runs the engine's hot loops on the AVX2 copies or on the plain path while it lives, and puts
// the switch back afterwards. Taken() says whether the asked-for path runs (AVX2 needs the
// processor to have it).
class VectorPath {
public:
    explicit VectorPath(bool avx2) : was_(Physics::UseAvx2Copies()), taken_(Physics::SetAvx2Copies(avx2) == avx2) {}
    ~VectorPath() { Physics::SetAvx2Copies(was_); }
    VectorPath(const VectorPath&) = delete;
    VectorPath& operator=(const VectorPath&) = delete;
    bool Taken() const { return taken_; }

private:
    bool was_, taken_;
};

}  // namespace EngineTest
