/*
 * Links mouse, camera and markers for a drag, while DragForce decides which terminal is held.
 * Attach comes first, since the other steps use its pointers and markers unchecked. A press leads
 * through PickRay to StartGrab; each later update calls ShowHeld or ShowReleased, and the pull
 * uses DragPoint and ShowPull.
 */
#include "frame/forces/DragTool.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include "PrecisionConversions.h"
#include "frame/forces/MouseRay.h"
#include "frame/input/GuiCursor.h"
#include "frame/input/InputHandler.h"

void DragTool::Attach(Ogre::Camera* camera, InputHandler* inputHandler,
                      Ogre::SceneManager* sceneManager)
{
    mCamera = camera;
    mInputHandler = inputHandler;
    mMarkers.Create(sceneManager);
}

bool DragTool::ButtonDown() const
{
    // Index 1 is the right button here and in ButtonPressed; the two must agree, or a grab would
    // be dropped at the next update.
    return mInputHandler->mMouseDown[1];
}

bool DragTool::ButtonPressed() const
{
    return mInputHandler->mMousePressed[1];
}

void DragTool::PickRay(Physics::Vector3* a, Physics::Vector3* b, Physics::Vector3* camera) const
{
    MouseRaySegment(mCamera, *mInputHandler, a, b);
    *camera = OgreToPhysVector(mCamera->getDerivedPosition());
}

void DragTool::StartGrab(double distance)
{
    // Kept unchanged for the whole grab, so moving the mouse swings the drag point around at this
    // distance and does not bring it nearer.
    mGrabDistance = distance;
    mMarkers.GrabKnobNode()->setVisible(true, true);
    SetGuiCursorVisible(false);
}

void DragTool::ShowHeld(const Physics::Vector3& terminal)
{
    MoveAndFaceCamera(mMarkers.GrabKnobNode(), PhysToOgreVector(terminal));
    mMarkers.GrabKnobNode()->setVisible(true, true);
}

void DragTool::ShowReleased()
{
    // Runs on each update with nothing held, so it must stay harmless when repeated. It also hides
    // the drag knob and spring that ShowPull left showing.
    mMarkers.HideAll();
    SetGuiCursorVisible(true);
}

Ogre::Vector3 DragTool::DragPoint() const
{
    return MouseRayPoint(mCamera, *mInputHandler, mGrabDistance);
}

void DragTool::ShowPull(const Ogre::Vector3& dragPoint, const Ogre::Vector3& terminal)
{
    MoveAndFaceCamera(mMarkers.DragKnobNode(), dragPoint);
    mMarkers.DragKnobNode()->setVisible(true, true);
    mMarkers.ShowSpring(dragPoint, terminal);
}

void DragTool::MoveAndFaceCamera(Ogre::SceneNode* node, const Ogre::Vector3& p)
{
    // The derived camera values are in world space, as is p, because the marker nodes are children
    // of the root.
    node->setPosition(p);
    node->setOrientation(FacingCamera(mCamera->getDerivedOrientation().yAxis(),
                                      mCamera->getDerivedPosition(), p));
}

Ogre::Quaternion DragTool::FacingCamera(const Ogre::Vector3& cameraUp,
                                        const Ogre::Vector3& cameraPosition,
                                        const Ogre::Vector3& p)
{
    return FacingCameraOrientation(cameraUp, cameraPosition, p);
}
