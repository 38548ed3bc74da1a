#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "SceneTestSupport.h"
#include "forces/FloorForce.h"

using Physics::Vector3;
using scene_test::MakeLooseBody;

TEST(FloorForce, PutsTerminalsBelowTheFloorOnItAndKeepsOthers)
{
    struct Case
    {
        const char* what;
        double floor;
        Vector3 before;
        Vector3 previousBefore;
        Vector3 after;
        Vector3 previousAfter;
    };
    const Case cases[] = {
        // 8 below: back on the floor, previous a quarter of the way up, sideways motion gone.
        {"8 below floor 0", 0.0, Vector3(3, -8, -4), Vector3(1, -5, 9), Vector3(3, 0, -4),
         Vector3(3, 2, -4)},
        {"2 below floor 10", 10.0, Vector3(0, 8, 0), Vector3(-6, 9, 6), Vector3(0, 10, 0),
         Vector3(0, 10.5, 0)},
        {"exactly on the floor", 10.0, Vector3(1, 10, 1), Vector3(4, 12, 4), Vector3(1, 10, 1),
         Vector3(4, 12, 4)},
        {"above the floor", 0.0, Vector3(1, 0.001, 1), Vector3(2, 5, 2), Vector3(1, 0.001, 1),
         Vector3(2, 5, 2)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto body = MakeLooseBody({c.before});
        Physics::Terminal& t = body->terminals[0];
        t.PreviousPosition() = c.previousBefore;
        t.Displacement() = Vector3(0, -1, 0);
        FloorForce floor(c.floor);

        floor.Apply(body.get());

        EXPECT_EQ(t.Position(), c.after);
        EXPECT_EQ(t.PreviousPosition(), c.previousAfter);
        // Displacements queued in the same step still belong to the world to apply.
        EXPECT_EQ(t.Displacement(), Vector3(0, -1, 0));
    }
}

TEST(FloorForce, SettlesARestingTerminalInsteadOfBouncing)
{
    // A terminal that hits the floor at speed must not come back up: after the contact its
    // implied velocity points into the floor, and the floor catches it again.
    auto body = MakeLooseBody({Vector3(0, 20, 0)});
    Physics::Terminal& t = body->terminals[0];
    t.PreviousPosition() = Vector3(0, 26, 0);
    FloorForce floor(0.0);
    double highest = 0.0;
    for (int step = 0; step < 40; ++step)
    {
        body->Predict();
        floor.Apply(body.get());
        body->ApplyDisplacements();
        if (step > 5)
            highest = std::max(highest, t.Position().y);
    }
    EXPECT_EQ(highest, 0.0);
    EXPECT_EQ(t.Position().y, 0.0);
}

TEST(FloorForce, InitializeShowsTheGroundAtTheFloorHeight)
{
    scene_test::HeadlessScene scene;
    FloorForce floor(-12.5);

    floor.Initialize(scene.sceneManager(), "BaseWhite");

    Ogre::Entity* ground = scene.sceneManager()->getEntity("GroundEntity");
    EXPECT_EQ(ground->getMesh()->getName(), "Ground");
    EXPECT_EQ(ground->getSubEntity(0)->getMaterialName(), "BaseWhite");
    // A flat 1500 x 1500 square, whose bounds the renderer pads by its factor on every side.
    const Ogre::Vector3 size = ground->getMesh()->getBounds().getSize();
    const float padded = 1500.0f * (1.0f + 2.0f * Ogre::MeshManager::getSingleton().getBoundsPaddingFactor());
    EXPECT_NEAR(size.x, padded, 1e-3f);
    EXPECT_NEAR(size.z, padded, 1e-3f);
    EXPECT_NEAR(size.y, 0.0f, 1e-3f);
    EXPECT_EQ(ground->getParentSceneNode()->getPosition(), Ogre::Vector3(0, -12.5f, 0));
    EXPECT_EQ(ground->getParentSceneNode()->getParentSceneNode(),
              scene.sceneManager()->getRootSceneNode());
}
