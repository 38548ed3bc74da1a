#pragma once
// A horizontal floor at a fixed height: terminals below it are put back on it and lose their
// horizontal motion, and a large textured ground plane shows where it is.

#include <string>

#include "EnvironmentForce.h"

namespace Ogre
{
class SceneManager;
}

class FloorForce : public Physics::EnvironmentForce
{
public:
    // Names of the renderer objects the floor creates; fixed, so a scene holds one floor.
    static constexpr const char* kMeshName = "Ground";
    static constexpr const char* kEntityName = "GroundEntity";

    explicit FloorForce(double floorHeight) : mFloorHeight(floorHeight) {}

    // Builds the 1500 x 1500 ground plane at the floor height with the given material.
    void Initialize(Ogre::SceneManager* sceneManager, const std::string& materialName);

    // Puts every terminal strictly below the floor onto it.
    void Apply(Physics::Body* body) override;
    // Touches only the body it is given: bodies may take it side by side.
    bool AppliesConcurrently() const override { return true; }

    double FloorHeight() const { return mFloorHeight; }

private:
    double mFloorHeight;
};
