#pragma once
// The weapon ray: a thinner push ray that, on bodies able to fracture, also cuts the lattice
// links around the ray while the left button is held, and cuts through whatever the ray sweeps
// across between two steps.

#include "EnvironmentForce.h"
#include "Fracture.h"
#include "Vector3.h"

#include <functional>
#include <vector>

namespace Ogre
{
class Camera;
class SceneManager;
}
class InputHandler;

class WeaponRay : public Physics::EnvironmentForce
{
public:
    WeaponRay() = default;

    // The scene manager is accepted for symmetry with the other forces and not used.
    void Initialize(Ogre::Camera* camera, Ogre::SceneManager* sceneManager,
                    InputHandler* inputHandler);

    // Takes this step's mouse ray and keeps the last one; when the button is let go, prints one
    // line per body the stroke cut, with the pieces it now falls into.
    void Update() override;
    void Apply(Physics::Body* body) override;

    // Also hands each line of the release's summary, without its newline, to `report` (the
    // demo shows it on screen).
    void SetCutReport(std::function<void(const char*)> report) { mReport = std::move(report); }

private:
    std::function<void(const char*)> mReport;
    // One summary line; written in place so that a report allocates nothing.
    char mLine[160] = {};
    Ogre::Camera* mCamera = nullptr;
    InputHandler* mInputHandler = nullptr;
    // The ray of this step and of the step before, while the button stays down.
    Physics::Vector3 mRayA, mRayB, mLastRayA, mLastRayB;
    bool mHadRay = false;
    // Bodies this stroke has cut; reported and forgotten at the release. Both keep their room
    // from stroke to stroke, so a report inside the step allocates only while strokes still
    // reach more or larger bodies than before.
    std::vector<const Physics::Body*> mCutBodies;
    Physics::PieceCount mPieces;
};
