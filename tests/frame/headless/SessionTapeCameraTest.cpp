// A replay puts the camera where the recording had it, to the last bit of its orientation:
// the mouse rays of the replayed steps start from the same camera.

#include "frame/SessionTape.h"

#include "HeadlessOgre.h"
#include "frame/input/InputHandler.h"

#include <OgreCamera.h>
#include <OgreSceneManager.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace Frame;

TEST(SessionTape, ReplayedCameraHoldsTheRecordedOrientationToTheLastBit)
{
    // Turning a camera leaves its orientation a little off unit length, and setting one
    // normalises it: a replay that set what the recording saw would aim its mouse rays a few
    // bits away.
    const std::string path = TestDirectory() + "/tape_camera_" + std::to_string(::getpid());
    InputHandler input;
    SettingsChannel settings([](const SettingChange&) { return std::string(); });
    std::string reason;
    std::vector<Ogre::Quaternion> seen;
    {
        SessionTape tape;
        Ogre::Camera& camera = *TestSceneManager()->createCamera("recorded camera");
        ASSERT_TRUE(tape.Record(path, &reason)) << reason;
        ASSERT_TRUE(tape.Start("MoofallDemo", 7, 800, 600, settings, &reason)) << reason;
        for (int f = 0; f < 40; ++f)
        {
            // The middle-button turn and the fly keys between two frames.
            camera.yaw(Ogre::Degree(3.7f * static_cast<float>(f % 5)));
            camera.pitch(Ogre::Degree(-1.3f));
            camera.moveRelative(Ogre::Vector3(0.1f, 0.0f, -2.0f));
            ASSERT_TRUE(tape.BeginFrame(input, &camera, settings));
            seen.push_back(camera.getOrientation());
            tape.EndFrame(input, &camera, 1);
        }
        tape.Finish(0);
    }
    SessionTape replay;
    Ogre::Camera& camera = *TestSceneManager()->createCamera("replayed camera");
    ASSERT_TRUE(replay.LoadReplay(path, "MoofallDemo", &reason)) << reason;
    for (size_t f = 0; f < seen.size(); ++f)
    {
        ASSERT_TRUE(replay.BeginFrame(input, &camera, settings));
        const Ogre::Quaternion q = camera.getOrientation();
        EXPECT_EQ(std::memcmp(&q, &seen[f], sizeof q), 0)
            << "frame " << f + 1 << ": " << q << " where the recording had " << seen[f];
    }
    std::remove(path.c_str());
}
