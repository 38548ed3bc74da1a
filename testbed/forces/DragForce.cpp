/*
 * Splits dragging between a pass-level Update, which settles what is held and at what distance,
 * and a per-body Apply, which turns that into a displacement and places the drag knob and spring.
 * Initialize has to run first, because both dereference the pointers it stores. The grab fields
 * carry the state from one to the other.
 */
#include "DragForce.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include "PrecisionConversions.h"
#include "frame/forces/ForceGeometry.h"
#include "frame/forces/MouseRay.h"
#include "frame/input/GuiCursor.h"
#include "frame/input/InputHandler.h"
#include "testbed/engine/Body.h"
#include "testbed/engine/World.h"

namespace Testbed {

void DragForce::Initialize(Ogre::Camera* camera, InputHandler* inputHandler, World* world,
                           Ogre::SceneManager* sceneManager) {
    mCamera = camera;
    mInputHandler = inputHandler;
    mWorld = world;
    mMarkers.Create(sceneManager);
}

void DragForce::Update() {
    if (!mInputHandler->mMouseDown[1]) {
        mGrabbedTerminal = nullptr;
        mGrabbedBody = nullptr;
    }

    if (mInputHandler->mMousePressed[1]) {
        Physics::Vector3 a, b;
        MouseRaySegment(mCamera, *mInputHandler, &a, &b);
        const Physics::Vector3 camera = OgreToPhysVector(mCamera->getDerivedPosition());
        const ForceGeometry::BasicGrab<Body> grab =
            ForceGeometry::PickTerminal(mWorld->bodies, a, b, camera);
        // Stored even when the pick finds no terminal, so a press that misses also drops the
        // previous grab.
        mGrabbedTerminal = grab.terminal;
        mGrabbedBody = grab.body;
        if (grab.terminal) {
            mGrabDistance = grab.distance;
            mMarkers.GrabKnobNode()->setVisible(true, true);
            SetGuiCursorVisible(false);
        }
    }

    // Testing the grab rather than the button lets one branch clean up after both a release and a
    // missed press.
    if (mGrabbedTerminal) {
        MoveAndFaceCamera(mMarkers.GrabKnobNode(), PhysToOgreVector(mGrabbedTerminal->position));
        mMarkers.GrabKnobNode()->setVisible(true, true);
    } else {
        mMarkers.HideAll();
        SetGuiCursorVisible(true);
    }
}

void DragForce::Apply(Body& body) {
    if (!mGrabbedTerminal || &body != mGrabbedBody) return;

    const Ogre::Vector3 dragPoint = MouseRayPoint(mCamera, *mInputHandler, mGrabDistance);
    // The spring ends where the terminal was before this step's pull.
    const Ogre::Vector3 before = PhysToOgreVector(mGrabbedTerminal->position);
    // Added rather than assigned, so what other forces contributed stays in the sum: a terminal at
    // x = 2 with the drag point at x = 5 gains 3.
    mGrabbedTerminal->displacement += OgreToPhysVector(dragPoint) - mGrabbedTerminal->position;

    MoveAndFaceCamera(mMarkers.DragKnobNode(), dragPoint);
    mMarkers.DragKnobNode()->setVisible(true, true);
    mMarkers.ShowSpring(dragPoint, before);
}

void DragForce::MoveAndFaceCamera(Ogre::SceneNode* node, const Ogre::Vector3& p) {
    node->setPosition(p);
    // The orientation depends on p, so it is recomputed with each move.
    node->setOrientation(FacingCameraOrientation(mCamera->getDerivedOrientation().yAxis(),
                                                 mCamera->getDerivedPosition(), p));
}

}  // namespace Testbed
