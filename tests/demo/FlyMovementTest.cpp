/*
 * Runs the camera movement on a headless scene's camera with a hand-filled key table, then checks
 * where the camera ends up. The tests write mKeyDown directly and do not call the input handler's
 * own Update, which without a reader would release the keys again. Expected values are 200 units
 * or 36 degrees per second times the frame time, except that a zero frame still gives a small
 * step.
 */
#include "input/FlyMovement.h"

#include "SceneTestSupport.h"
#include "frame/input/InputHandler.h"

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Unscoped, so the names convert to int both in the held sets and as indices into mKeyDown.
enum Key : int
{
    A = 0x1E, D = 0x20, W = 0x11, S = 0x1F, Up = 0xC8, Down = 0xD0, Left = 0xCB, Right = 0xCD,
    PgUp = 0xC9, PgDn = 0xD1, Pad1 = 0x4F, Pad2 = 0x50, Pad3 = 0x51, Pad4 = 0x4B, Pad5 = 0x4C, Pad6 = 0x4D
};
} // namespace

TEST(FlyMovement, HeldKeysMoveAndTurnTheCameraByTheFrameTime)
{
    struct Case
    {
        const char* what;
        std::set<int> held;
        double dt;
        Ogre::Vector3 move;  // in the camera's frame, which starts as the world's
        float yawDegrees;
    };
    // Opposite move keys override each other, while opposite turn keys cancel. The axes are
    // independent: W and D in a zero frame give a full unit on both, with no scaling of the
    // diagonal.
    const Case cases[] = {
        {"nothing held", {}, 0.5, {0, 0, 0}, 0},
        {"A strafes left", {A}, 0.5, {-100, 0, 0}, 0},
        {"pad 3 strafes right", {Pad3}, 0.25, {50, 0, 0}, 0},
        {"A and D: the later row wins", {A, D}, 0.5, {100, 0, 0}, 0},
        {"pad 1 and pad 3 likewise", {Pad1, Pad3}, 0.5, {100, 0, 0}, 0},
        {"W forward", {W}, 0.5, {0, 0, -100}, 0},
        {"Up and S: back", {Up, S}, 0.5, {0, 0, 100}, 0},
        {"pad 5 and pad 2: back", {Pad5, Pad2}, 0.5, {0, 0, 100}, 0},
        {"Down back", {Down}, 0.1, {0, 0, 20}, 0},
        {"Page Up rises", {PgUp}, 0.5, {0, 100, 0}, 0},
        {"Page Up and Page Down sink", {PgUp, PgDn}, 0.5, {0, -100, 0}, 0},
        {"a zero frame still moves one unit", {W, D}, 0.0, {1, 0, -1}, 0},
        {"Left turns left", {Left}, 0.5, {0, 0, 0}, 18},
        {"pad 6 turns right", {Pad6}, 0.5, {0, 0, 0}, -18},
        {"a zero frame still turns a tenth of a degree", {Pad4}, 0.0, {0, 0, 0}, 0.1f},
        {"Left and Right cancel", {Left, Right}, 0.5, {0, 0, 0}, 0},
    };
    scene_test::HeadlessScene scene;
    Ogre::Camera* camera = scene.sceneManager()->createCamera("FlyCam");
    InputHandler input;
    FlyMovement fly;
    fly.mCamera = camera;
    fly.mInputHandler = &input;

    for (const Case& c : cases)
    {
        // Camera and key table are shared by the cases; without this reset moves would pile up and
        // a turn would tilt the next case's axes.
        camera->setPosition(Ogre::Vector3::ZERO);
        camera->setOrientation(Ogre::Quaternion::IDENTITY);
        for (bool& down : input.mKeyDown)
            down = false;
        for (int k : c.held)
            input.mKeyDown[k] = true;

        fly.Update(c.dt);

        const Ogre::Vector3 p = camera->getPosition();
        EXPECT_NEAR(p.x, c.move.x, 1e-3) << c.what;
        EXPECT_NEAR(p.y, c.move.y, 1e-3) << c.what;
        EXPECT_NEAR(p.z, c.move.z, 1e-3) << c.what;
        // Positive yaw about +y is a left turn: 36 * 0.5 = 18 degrees for Left.
        const Ogre::Quaternion expected(Ogre::Degree(c.yawDegrees), Ogre::Vector3::UNIT_Y);
        EXPECT_TRUE(camera->getOrientation().equals(expected, Ogre::Degree(0.001f)))
            << c.what << ": yaw " << camera->getOrientation().getYaw().valueDegrees();
    }
}

TEST(FlyMovement, MovesAlongTheCameraAfterItTurned)
{
    scene_test::HeadlessScene scene;
    Ogre::Camera* camera = scene.sceneManager()->createCamera("FlyCam");
    camera->setPosition(Ogre::Vector3(10, 0, 0));
    camera->setOrientation(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
    InputHandler input;
    input.mKeyDown[W] = true;
    FlyMovement fly;
    fly.mCamera = camera;
    fly.mInputHandler = &input;
    // Half a second covers 100 units, so x goes from 10 to -90; moving along the world's axes
    // would change z instead.
    fly.Update(0.5);
    // Facing -x after a quarter turn left, forward is -x in the world.
    EXPECT_NEAR(camera->getPosition().x, -90, 1e-3);
    EXPECT_NEAR(camera->getPosition().z, 0, 1e-3);
}
