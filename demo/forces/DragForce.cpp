/*
 * Pulls one terminal with the right mouse button. Update follows the button and picks the
 * terminal, its body and its distance; Apply then adds the pull when it is given that body. A null
 * mGrabbedTerminal means no grab, and the stored body and distance count only while it is set.
 * Initialize must come before Update, which reads the input handler stored there.
 */
#include "DragForce.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include "Body.h"
#include "frame/forces/ForceGeometry.h"
#include "frame/forces/MouseRay.h"
#include "PrecisionConversions.h"
#include "Terminal.h"
#include "World.h"
#include "frame/input/GuiCursor.h"
#include "frame/input/InputHandler.h"

void DragForce::Initialize(Physics::World* world, Ogre::Camera* camera,
                           Ogre::SceneManager* sceneManager, InputHandler* inputHandler)
{
    mWorld = world;
    mCamera = camera;
    mInputHandler = inputHandler;

    mMarkers.Create(sceneManager);
}

void DragForce::Update()
{
    if (!mInputHandler->mMouseDown[1])
        mGrabbedTerminal = nullptr;

    if (mInputHandler->mMousePressed[1])
    {
        Physics::Vector3 a, b;
        MouseRaySegment(mCamera, *mInputHandler, &a, &b);
        const Ogre::Vector3 c = mCamera->getDerivedPosition();
        const ForceGeometry::Grab grab =
            ForceGeometry::PickTerminal(mWorld->bodies, a, b, Physics::Vector3(c.x, c.y, c.z));
        // A miss stores null as well, so a press on empty space ends in the branch that hides the
        // markers.
        mGrabbedTerminal = grab.terminal;
        if (grab.terminal)
        {
            mGrabbedBody = grab.body;
            mGrabDistance = grab.distance;
            mMarkers.GrabKnobNode()->setVisible(true, true);
            SetGuiCursorVisible(false);
        }
    }

    // Runs on every Update, so the knob follows the moving terminal and a release needs no
    // clean-up of its own.
    if (mGrabbedTerminal)
    {
        MoveAndFaceCamera(mMarkers.GrabKnobNode(), PhysToOgreVector(mGrabbedTerminal->position));
        mMarkers.GrabKnobNode()->setVisible(true, true);
    }
    else
    {
        mMarkers.HideAll();
        SetGuiCursorVisible(true);
    }
}

void DragForce::Apply(Physics::Body* body)
{
    // Without the body test the pull would be added once for every body the force is applied to.
    if (body != mGrabbedBody || !mGrabbedTerminal)
        return;

    const Ogre::Vector3 dragPoint = MouseRayPoint(mCamera, *mInputHandler, mGrabDistance);
    const Ogre::Vector3 before = PhysToOgreVector(mGrabbedTerminal->position);
    // Adds the whole gap to what other forces gave: a terminal at x = 10 with the drag point at x
    // = 13 gets 3 more. The position itself stays, so the spring is drawn from the drag point to
    // where the terminal is now.
    mGrabbedTerminal->displacement +=
        Physics::Vector3(dragPoint.x, dragPoint.y, dragPoint.z) - mGrabbedTerminal->position;

    MoveAndFaceCamera(mMarkers.DragKnobNode(), dragPoint);
    mMarkers.DragKnobNode()->setVisible(true, true);
    mMarkers.ShowSpring(dragPoint, before);
}

void DragForce::MoveAndFaceCamera(Ogre::SceneNode* node, const Ogre::Vector3& p)
{
    node->setPosition(p);
    node->setOrientation(FacingCamera(mCamera->getDerivedOrientation().yAxis(),
                                      mCamera->getDerivedPosition(), p));
}

Ogre::Quaternion DragForce::FacingCamera(const Ogre::Vector3& cameraUp,
                                         const Ogre::Vector3& cameraPosition,
                                         const Ogre::Vector3& p)
{
    return FacingCameraOrientation(cameraUp, cameraPosition, p);
}
