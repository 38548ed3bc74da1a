/*
 * Builds the same cantilever twice, once on this engine and once on Bullet's soft body, behind the
 * common Cantilever interface. Each version fills an n x n x n lattice, fixes the face at i = 0,
 * remembers the nodes of the opposite face and applies equal gravity, so that their sags and step
 * times can be compared. Callers get one from a factory function and drive it through Step;
 * MeasureSag does this until the beam has settled and then averages the sag of the free face.
 */
#include "PeerCantilever.h"

#include <btBulletDynamicsCommon.h>
#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Body.h"
#include "EnvironmentForce.h"
#include "World.h"

namespace Bench {

namespace {

// Queues the same downward displacement on every terminal.
class Gravity : public Physics::EnvironmentForce {
public:
    explicit Gravity(double perStep) : mPerStep(0.0, -perStep, 0.0) {}
    void Apply(Physics::Body* body) override {
        // Adds to whatever is already queued, whereas Pin assigns zero; gravity therefore has to
        // be applied before the pin.
        for (Physics::Terminal* t : body->terminalList) t->Displacement() += mPerStep;
    }

private:
    Physics::Vector3 mPerStep;
};

// Takes the fraction `damping` off every terminal's velocity: right after the prediction, the
// position moves back that fraction of the way to the previous one.
class Damping : public Physics::EnvironmentForce {
public:
    explicit Damping(double damping) : mDamping(damping) {}
    void Apply(Physics::Body* body) override {
        if (mDamping == 0.0) return;
        // With damping 0.05, a terminal predicted to go from 10 to 8 ends at 8.1.
        for (Physics::Terminal* t : body->terminalList)
            t->Position() -= (t->Position() - t->PreviousPosition()) * mDamping;
    }

private:
    double mDamping;
};

// Holds the listed terminals at rest: added after gravity, it drops their queued displacement
// and puts them back where they were built, so the solve sees the face where it is pinned.
class Pin : public Physics::EnvironmentForce {
public:
    void Apply(Physics::Body* body) override { Reset(*body); }
    void Reset(const Physics::Body& body) {
        for (Physics::Terminal* t : pinned) {
            // Rest positions are relative to the body's origin, hence the offset; TipSag adds it
            // as well.
            t->Position() = t->RestPosition() + body.origin;
            // Equal positions leave no velocity, since velocity is the difference between the two.
            t->PreviousPosition() = t->Position();
            t->Displacement() = Physics::Vector3();
        }
    }
    std::vector<Physics::Terminal*> pinned;
};

class EngineCantilever : public Cantilever {
public:
    EngineCantilever(const CantileverSettings& settings, int neighborhoodWidth)
        : mDamping(settings.damping), mGravity(settings.gravityPerStep) {
        const int n = settings.size;
        mBody.SetDimensions(n, n, n);
        for (auto& plane : mBody.terminalGrid)
            for (auto& row : plane) row.assign(n, true);
        mBody.terminalSpacing = Physics::Vector3(settings.spacing, settings.spacing, settings.spacing);
        mBody.neighborhoodWidth = neighborhoodWidth;
        mBody.fullShapeMatching = false;
        mBody.Build();
        // These pointers lead into mBody.terminals, so they can be collected only after Build, and
        // the vector must not be reallocated afterwards.
        for (Physics::Terminal& t : mBody.terminals) {
            if (t.latticeIndex.i == 0) mPin.pinned.push_back(&t);
            if (t.latticeIndex.i == n - 1) mTip.push_back(&t);
        }
        // The world is given the addresses of members, so this object has to stay where it was
        // constructed.
        mWorld.AddBody(&mBody);
        if (settings.damping != 0.0) mWorld.AddEnvironmentForce(&mDamping);
        mWorld.AddEnvironmentForce(&mGravity);
        mWorld.AddEnvironmentForce(&mPin);
    }

    void Step() override {
        mWorld.Update();
        // The solve inside Update may pull pinned terminals along with their regions. Putting them
        // back here means that the next step, and anyone reading positions in between, finds the
        // face at rest.
        mPin.Reset(mBody);
    }
    size_t Nodes() const override { return mBody.terminals.size(); }
    double TipSag() const override {
        double sum = 0.0;
        // Positive when the tip hangs below its rest height: at rest height 30 with origin 0, a
        // terminal now at 25 adds 5.
        for (const Physics::Terminal* t : mTip) sum += t->RestPosition().y + mBody.origin.y - t->Position().y;
        return sum / static_cast<double>(mTip.size());
    }
    bool Finite() const override {
        for (const Physics::Terminal& t : mBody.terminals)
            if (!std::isfinite(t.Position().x) || !std::isfinite(t.Position().y) || !std::isfinite(t.Position().z))
                return false;
        return true;
    }

private:
    Physics::Body mBody;
    Physics::World mWorld;
    Damping mDamping;
    Gravity mGravity;
    Pin mPin;
    std::vector<Physics::Terminal*> mTip;
};

class BulletCantilever : public Cantilever {
public:
    BulletCantilever(const CantileverSettings& settings, BulletLinks links, int iterations, double linkStiffness)
        : mDispatcher(&mConfiguration),
          mWorld(&mDispatcher, &mBroadphase, &mSolver, &mConfiguration),
          mTimeStep(static_cast<btScalar>(settings.timeStep)) {
        const int n = settings.size;
        // Turns a displacement per step into an acceleration by dividing by the squared time step:
        // 0.01 per step at 0.1 s becomes 1 per s^2.
        const btVector3 gravity(0, static_cast<btScalar>(-settings.gravityPerStep / (settings.timeStep * settings.timeStep)), 0);
        mWorld.setGravity(gravity);
        btSoftBodyWorldInfo& info = mWorld.getWorldInfo();
        // Soft bodies take their gravity from this info rather than from the world's setGravity,
        // so it is set in both places.
        info.m_gravity = gravity;
        info.air_density = 0;
        info.m_sparsesdf.Initialize();

        // Same node order as the engine's terminals: x outermost, z innermost.
        auto index = [n](int i, int j, int k) { return (i * n + j) * n + k; };
        std::vector<btVector3> x;
        std::vector<btScalar> m;
        x.reserve(static_cast<size_t>(n) * n * n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k) {
                    x.emplace_back(static_cast<btScalar>(i * settings.spacing),
                                   static_cast<btScalar>(j * settings.spacing),
                                   static_cast<btScalar>(k * settings.spacing));
                    m.push_back(i == 0 ? 0 : 1);  // a massless node does not move
                    if (i == n - 1) mTip.push_back(index(i, j, k));
                }
        // The soft body keeps the pointer to info, which lives inside mWorld, so it has to be
        // deleted before the world goes.
        mBody = new btSoftBody(&info, static_cast<int>(x.size()), x.data(), m.data());
        // Material 0 is the default one, which the links appended below share because they name no
        // other.
        mBody->m_materials[0]->m_kLST = static_cast<btScalar>(linkStiffness);
        mRestY.resize(x.size());
        // Read back after the conversion to btScalar, so the sag starts at exactly zero.
        for (size_t a = 0; a < x.size(); ++a) mRestY[a] = x[a].y();

        // Each link once: to the neighbours whose offset is lexicographically positive.
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    for (int di = 0; di <= 1; ++di)
                        for (int dj = -1; dj <= 1; ++dj)
                            for (int dk = -1; dk <= 1; ++dk) {
                                // Keeps 13 of the 26 offsets. For example (0, -1, 1) is skipped,
                                // because the node at the other end adds that link as (0, 1, -1).
                                if (di == 0 && (dj < 0 || (dj == 0 && dk <= 0))) continue;
                                // Of those 13 only (0, 0, 1), (0, 1, 0) and (1, 0, 0) pass for
                                // face links.
                                if (links == BulletLinks::kFace && std::abs(di) + std::abs(dj) + std::abs(dk) != 1)
                                    continue;
                                const int i2 = i + di, j2 = j + dj, k2 = k + dk;
                                // i2 needs no lower check, as di is never negative.
                                if (i2 >= n || j2 < 0 || j2 >= n || k2 < 0 || k2 >= n) continue;
                                mBody->appendLink(index(i, j, k), index(i2, j2, k2));
                            }
        // In lattice order the sequential link solve is biased along the sweep; the library's
        // own samples shuffle.
        mBody->randomizeConstraints();
        mBody->m_cfg.piterations = iterations;
        // Bullet takes this fraction off the velocity in each step, the counterpart of the Damping
        // force above.
        mBody->m_cfg.kDP = static_cast<btScalar>(settings.damping);
        mWorld.addSoftBody(mBody);
    }

    ~BulletCantilever() override {
        // The world must let go of the body before it is deleted; the world itself is destroyed
        // after this destructor's own statements.
        mWorld.removeSoftBody(mBody);
        delete mBody;
    }

    // Zero substeps selects Bullet's variable time step: each call advances exactly one step of
    // mTimeStep, with no remainder carried over to later calls.
    void Step() override { mWorld.stepSimulation(mTimeStep, 0, mTimeStep); }
    size_t Nodes() const override { return static_cast<size_t>(mBody->m_nodes.size()); }
    double TipSag() const override {
        double sum = 0.0;
        for (int a : mTip) sum += mRestY[a] - mBody->m_nodes[a].m_x.y();
        return sum / static_cast<double>(mTip.size());
    }
    bool Finite() const override {
        for (int a = 0; a < mBody->m_nodes.size(); ++a) {
            const btVector3& p = mBody->m_nodes[a].m_x;
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z())) return false;
        }
        return true;
    }

private:
    // Members are constructed in this order and destroyed in reverse. The world takes pointers to
    // the four objects before it, so it has to stay below them.
    btSoftBodyRigidBodyCollisionConfiguration mConfiguration;
    btCollisionDispatcher mDispatcher;
    btDbvtBroadphase mBroadphase;
    btSequentialImpulseConstraintSolver mSolver;
    btSoftRigidDynamicsWorld mWorld;
    btSoftBody* mBody = nullptr;
    btScalar mTimeStep;
    std::vector<int> mTip;
    std::vector<double> mRestY;
};

}  // namespace

std::unique_ptr<Cantilever> MakeEngineCantilever(const CantileverSettings& settings, int neighborhoodWidth) {
    return std::make_unique<EngineCantilever>(settings, neighborhoodWidth);
}

std::unique_ptr<Cantilever> MakeBulletCantilever(const CantileverSettings& settings, BulletLinks links,
                                                 int iterations, double linkStiffness) {
    return std::make_unique<BulletCantilever>(settings, links, iterations, linkStiffness);
}

double MeasureSag(Cantilever& cantilever, int settle, int window) {
    for (int s = 0; s < settle; ++s) cantilever.Step();
    double sum = 0.0;
    for (int s = 0; s < window; ++s) {
        cantilever.Step();
        sum += cantilever.TipSag();
    }
    // NaN marks a run that blew up, even if only in x or z, which the sag would not show.
    // Comparisons with NaN are false, so the benchmark's search for the closest sag passes over
    // such a setting.
    if (!cantilever.Finite()) return std::numeric_limits<double>::quiet_NaN();
    // The mean evens out any swinging left after settling. window must be above zero; settle 1200
    // and window 200 average steps 1201 to 1400.
    return sum / window;
}

}  // namespace Bench
