#pragma once
// The testbed's drag tool: a right-button press grabs the terminal nearest the camera close to
// the mouse ray; while the button stays held the terminal is pulled to the point of the mouse
// ray at the distance where it was grabbed. Knobs and a stretched spring show the grab, and the
// GUI cursor hides while a terminal is held.

#include <OgreVector.h>

#include "frame/forces/DragMarkers.h"
#include "testbed/engine/EnvironmentForce.h"

namespace Ogre {
class Camera;
class SceneManager;
class SceneNode;
}  // namespace Ogre
class InputHandler;

namespace Testbed {

class World;
struct Terminal;

class DragForce : public EnvironmentForce {
public:
    // Creates the knob and spring entities ("dragknob.mesh" and "spring.mesh" must exist). The
    // entity names are fixed, so a scene holds one drag force.
    void Initialize(Ogre::Camera* camera, InputHandler* inputHandler, World* world,
                    Ogre::SceneManager* sceneManager);

    // Picks on a right-button press, releases when the button is up, and places the grab knob.
    // The scene calls it once per loop pass, before the world steps.
    void Update();

    // Pulls the grabbed terminal onto the drag point when the body is the one holding it.
    void Apply(Body& body) override;

    // Places the node at p with its local z axis towards the camera and its y axis following
    // the camera's up direction.
    void MoveAndFaceCamera(Ogre::SceneNode* node, const Ogre::Vector3& p);

    Terminal* GrabbedTerminal() const { return mGrabbedTerminal; }
    Body* GrabbedBody() const { return mGrabbedBody; }
    double GrabDistance() const { return mGrabDistance; }
    const DragMarkers& Markers() const { return mMarkers; }

private:
    World* mWorld = nullptr;
    Ogre::Camera* mCamera = nullptr;
    InputHandler* mInputHandler = nullptr;
    DragMarkers mMarkers;                 // grab knob, drag knob and spring
    Terminal* mGrabbedTerminal = nullptr; // null together with mGrabbedBody when nothing is held
    Body* mGrabbedBody = nullptr;
    double mGrabDistance = 0.0;           // camera to terminal at the moment of the grab
};

}  // namespace Testbed
