#pragma once
// What the drag tool does apart from the engine: the camera and input it reads, the point on
// the mouse ray it pulls to, and the knobs and spring that show the grab. DragForce adds the
// pick over a world's bodies and the pull on the grabbed terminal.

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "Vector3.h"
#include "frame/forces/DragMarkers.h"

namespace Ogre
{
class Camera;
class SceneManager;
class SceneNode;
}
class InputHandler;

class DragTool
{
public:
    // Places the node at p with its local z axis towards the camera and its y axis following
    // the camera's up direction.
    void MoveAndFaceCamera(Ogre::SceneNode* node, const Ogre::Vector3& p);

    // The orientation MoveAndFaceCamera gives a node at p: local z towards the camera position,
    // local y along the camera's up axis as far as z allows.
    static Ogre::Quaternion FacingCamera(const Ogre::Vector3& cameraUp,
                                         const Ogre::Vector3& cameraPosition,
                                         const Ogre::Vector3& p);

    double GrabDistance() const { return mGrabDistance; }
    const DragMarkers& Markers() const { return mMarkers; }

protected:
    // Keeps the camera and the input state and creates the knob and spring entities
    // ("dragknob.mesh" and "spring.mesh" must exist). The entity names are fixed, so a scene
    // holds one drag tool.
    void Attach(Ogre::Camera* camera, InputHandler* inputHandler, Ogre::SceneManager* sceneManager);

    bool ButtonDown() const;      // the right button is held
    bool ButtonPressed() const;   // the right button went down since the last input refresh

    // The pick segment along the mouse ray, and the camera position it is measured from.
    void PickRay(Physics::Vector3* a, Physics::Vector3* b, Physics::Vector3* camera) const;

    // A grab at the given distance from the camera starts: the grab knob shows and the GUI
    // cursor hides.
    void StartGrab(double distance);

    // Once per update: the grab knob follows the grabbed terminal, or with nothing held the
    // markers hide and the GUI cursor shows again.
    void ShowHeld(const Physics::Vector3& terminal);
    void ShowReleased();

    // The point of the mouse ray at the grab distance, where the terminal is pulled to.
    Ogre::Vector3 DragPoint() const;

    // Puts the drag knob on the drag point and stretches the spring from it to where the
    // terminal was before this step's pull.
    void ShowPull(const Ogre::Vector3& dragPoint, const Ogre::Vector3& terminal);

private:
    Ogre::Camera* mCamera = nullptr;
    InputHandler* mInputHandler = nullptr;
    DragMarkers mMarkers;         // grab knob, drag knob and spring
    double mGrabDistance = 0.0;   // camera to terminal at the moment of the grab
};
