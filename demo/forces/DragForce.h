#pragma once
// The drag tool: a right-button press grabs the terminal nearest the camera close to the mouse
// ray; while the button stays held the terminal is pulled to the point of the mouse ray at the
// distance where it was grabbed. Two knobs and a stretched spring show the grab.

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "frame/forces/DragMarkers.h"
#include "EnvironmentForce.h"

namespace Ogre
{
class Camera;
class SceneManager;
class SceneNode;
}
namespace Physics
{
class World;
struct Terminal;
}
class InputHandler;

class DragForce : public Physics::EnvironmentForce
{
public:
    DragForce() = default;

    // Creates the knob and spring entities; "dragknob.mesh" and "spring.mesh" must exist. The
    // entity names are fixed, so a scene holds one drag force.
    void Initialize(Physics::World* world, Ogre::Camera* camera, Ogre::SceneManager* sceneManager,
                    InputHandler* inputHandler);

    // Picks on a right-button press, releases when the button is up.
    void Update() override;
    void Apply(Physics::Body* body) override;

    // Places the node at p with its local z axis towards the camera and its y axis following
    // the camera's up direction.
    void MoveAndFaceCamera(Ogre::SceneNode* node, const Ogre::Vector3& p);

    // The orientation MoveAndFaceCamera gives a node at p: local z towards the camera position,
    // local y along the camera's up axis as far as z allows.
    static Ogre::Quaternion FacingCamera(const Ogre::Vector3& cameraUp,
                                         const Ogre::Vector3& cameraPosition,
                                         const Ogre::Vector3& p);

    Physics::Terminal* GrabbedTerminal() const { return mGrabbedTerminal; }

private:
    Physics::World* mWorld = nullptr;
    Ogre::Camera* mCamera = nullptr;
    InputHandler* mInputHandler = nullptr;
    DragMarkers mMarkers;   // grab knob, drag knob and spring
    Physics::Terminal* mGrabbedTerminal = nullptr;
    Physics::Body* mGrabbedBody = nullptr;
    double mGrabDistance = 0.0;
};
