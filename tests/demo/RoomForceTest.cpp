/*
 * Runs a room-shaped force on single loose terminals and checks the exact position and previous
 * position it leaves, then checks the scene node and entity it sets up for its mesh. The first
 * test calls Apply without Initialize, so the box limits come from the constructor alone and no
 * renderer is needed. The second needs a headless scene, built before Initialize, because the
 * force looks up a mesh by name.
 */
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreSubEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "SceneTestSupport.h"
#include "forces/RoomForce.h"

using Physics::Vector3;
using scene_test::MakeLooseBody;

TEST(RoomForce, CorrectsEveryAxisOutsideTheBoxAtOnce)
{
    // Box: x in [-50, 50], y in [0, 80], z in [-20, 20]. The mesh position (500, 7, -300) must
    // not move the box.
    RoomForce room(500, 7, -300, 100, 80, 40);
    struct Case
    {
        const char* what;
        Vector3 before;
        Vector3 correction; // zero: neither position nor previous position may change
    };
    // Points exactly on a wall count as inside, so the comparison with the limits is strict. Each
    // axis is corrected by its own overshoot: x = 60 against the wall at 50 gives -10.
    const Case cases[] = {
        {"inside", Vector3(10, 40, -5), Vector3(0, 0, 0)},
        {"exactly on every wall", Vector3(50, 0, -20), Vector3(0, 0, 0)},
        {"exactly on the ceiling corner", Vector3(-50, 80, 20), Vector3(0, 0, 0)},
        {"below the floor and beyond +x", Vector3(56, -4, 0), Vector3(-6, 4, 0)},
        {"above the ceiling", Vector3(0, 90, 0), Vector3(0, -10, 0)},
        {"beyond -x", Vector3(-51, 1, 1), Vector3(1, 0, 0)},
        {"beyond -z", Vector3(0, 1, -25), Vector3(0, 0, 5)},
        {"outside on all three axes", Vector3(60, -2, 30), Vector3(-10, 2, -10)},
        {"inside the box though far from the mesh", Vector3(-45, 3, 15), Vector3(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto body = MakeLooseBody({c.before});
        Physics::Terminal& t = body->terminals[0];
        // An unlikely value, so that any write to the previous position shows up in the cases that
        // expect none.
        const Vector3 previous(1234, 5678, 91011);
        t.PreviousPosition() = previous;

        room.Apply(body.get());

        // For x = 56 the correction is -6: the position becomes 50 and the previous position 50 -
        // 6 * 0.25 = 48.5. These figures are exact in binary, so equality needs no tolerance.
        EXPECT_EQ(t.Position(), c.before + c.correction);
        if (c.correction == Vector3(0, 0, 0))
            EXPECT_EQ(t.PreviousPosition(), previous);
        else
            EXPECT_EQ(t.PreviousPosition(), c.before + c.correction + c.correction * 0.25);
    }
}

TEST(RoomForce, InitializePlacesTheMeshBelowTheGivenHeightWithoutShadows)
{
    scene_test::HeadlessScene scene;
    RoomForce room(500, 10, -30, 100, 80, 40);

    room.Initialize(scene.sceneManager(), "box.mesh");

    // The entity is found by its fixed name, and its node sits 3 below the given height: 10
    // becomes 7.
    Ogre::Entity* entity = scene.sceneManager()->getEntity("Room");
    EXPECT_EQ(entity->getMesh()->getName(), "box.mesh");
    EXPECT_EQ(entity->getParentSceneNode()->getPosition(), Ogre::Vector3(500, 7, -30));
    EXPECT_FALSE(entity->getCastShadows());
}
