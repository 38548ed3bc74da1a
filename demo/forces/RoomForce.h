#pragma once
// An axis-aligned box the terminals cannot leave: x in [-width/2, width/2], y in [0, height],
// z in [-depth/2, depth/2]. The room mesh is drawn where the scene puts it, but the box is
// always centred on the origin with its floor at y = 0.

#include <string>

#include "EnvironmentForce.h"

namespace Ogre
{
class SceneManager;
}

class RoomForce : public Physics::EnvironmentForce
{
public:
    // Name of the room entity; fixed, so a scene holds one room.
    static constexpr const char* kEntityName = "Room";
    // The mesh is lowered by this much so that its floor does not fight with the ground plane.
    static constexpr double kMeshDrop = 3.0;

    RoomForce(double x, double y, double z, double width, double height, double depth);

    // Places the named room mesh at (x, y - 3, z); the room casts no shadows.
    void Initialize(Ogre::SceneManager* sceneManager, const std::string& meshName);

    // Moves every terminal outside the box back onto its walls.
    void Apply(Physics::Body* body) override;
    // Touches only the body it is given: bodies may take it side by side.
    bool AppliesConcurrently() const override { return true; }

    double Width() const { return mWidth; }
    double Height() const { return mHeight; }
    double Depth() const { return mDepth; }

private:
    struct MeshPosition
    {
        double x, y, z;
    };
    MeshPosition mMeshPosition;
    double mWidth;
    double mHeight;
    double mDepth;
};
