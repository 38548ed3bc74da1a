#pragma once
// The drag tool: a right-button press grabs the terminal nearest the camera close to the mouse
// ray; while the button stays held the terminal is pulled to the point of the mouse ray at the
// distance where it was grabbed. Two knobs and a stretched spring show the grab, and the GUI
// cursor hides while a terminal is held.

#include "PrecisionConversions.h"
#include "frame/forces/DragTool.h"
#include "frame/forces/EngineBinding.h"
#include "frame/forces/ForceGeometry.h"

namespace Frame
{

template <typename Engine>
class DragForce : public Engine::Force, public DragTool
{
public:
    using Body = typename Engine::Body;
    using Terminal = ForceGeometry::TerminalOf<Body>;

    // Keeps the world whose bodies a press searches and creates the markers (see
    // DragTool::Attach).
    void Initialize(Ogre::Camera* camera, InputHandler* inputHandler, typename Engine::World* world,
                    Ogre::SceneManager* sceneManager)
    {
        mWorld = world;
        Attach(camera, inputHandler, sceneManager);
    }

    // Picks on a right-button press, releases when the button is up, and places the grab knob.
    // It runs once per step before any body is processed: the demo's world calls it, the
    // testbed's scene calls it once per loop pass.
    void Update() override
    {
        if (!ButtonDown())
        {
            mGrabbedTerminal = nullptr;
            mGrabbedBody = nullptr;
        }

        if (ButtonPressed())
        {
            Physics::Vector3 a, b, camera;
            PickRay(&a, &b, &camera);
            const ForceGeometry::BasicGrab<Body> grab =
                ForceGeometry::PickTerminal(mWorld->bodies, a, b, camera);
            mGrabbedTerminal = grab.terminal;
            mGrabbedBody = grab.body;
            if (grab.terminal)
                StartGrab(grab.distance);
        }

        if (mGrabbedTerminal)
            ShowHeld(mGrabbedTerminal->Position());
        else
            ShowReleased();
    }

    // Pulls the grabbed terminal onto the drag point when the body is the one holding it. It
    // moves the markers as it goes, so it meets the bodies in order; every other body it leaves
    // alone, and they go on side by side.
    void Apply(typename Engine::BodyArg body) override
    {
        ApplyInOrder(body);
    }
    bool AppliesConcurrently() const override { return true; }
    bool HasPartInOrder() const override { return true; }
    void ApplyInOrder(typename Engine::BodyArg body) override
    {
        if (!mGrabbedTerminal || &BodyOf(body) != mGrabbedBody)
            return;
        const Ogre::Vector3 dragPoint = DragPoint();
        // The spring ends where the terminal was before this step's pull.
        const Ogre::Vector3 before = PhysToOgreVector(mGrabbedTerminal->Position());
        mGrabbedTerminal->Displacement() += OgreToPhysVector(dragPoint) - mGrabbedTerminal->Position();
        ShowPull(dragPoint, before);
    }
    void ApplyRest(typename Engine::BodyArg) override {}

    Terminal* GrabbedTerminal() const { return mGrabbedTerminal; }
    Body* GrabbedBody() const { return mGrabbedBody; }

private:
    typename Engine::World* mWorld = nullptr;
    Terminal* mGrabbedTerminal = nullptr;   // null together with mGrabbedBody when nothing is held
    Body* mGrabbedBody = nullptr;
};

}  // namespace Frame
