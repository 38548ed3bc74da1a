/*
 * Checks how World moves its bodies on by one step, and how PhysicsException builds its message.
 * Forces that write to a shared log show the order in which World::Update reaches them, while
 * terminal positions read around a step show the Verlet arithmetic. Bodies and forces belong to
 * the test, which hands them to the world as plain pointers before the first Update. The last test
 * needs no world.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Body.h"
#include "EngineTestSupport.h"
#include "PhysicsException.h"
#include "TargetedEnvironmentForce.h"
#include "World.h"

using EngineTest::MakeBody;
using Physics::Body;
using Physics::Vector3;
using Physics::World;

namespace {

// Records every call it receives, and the position of the body's first terminal at Apply.
class RecordingForce : public Physics::TargetedEnvironmentForce {
public:
    // Several forces can share one log, which keeps the order of calls across them. The pointer is
    // only borrowed, so the log must outlive the force.
    RecordingForce(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void Update() override { log_->push_back(name_ + ".Update"); }
    void Apply(Body* body) override {
        // The whole part of origin.x serves as the body's label: the bodies placed at x = 1 and x
        // = 2 show up as (1) and (2).
        log_->push_back(name_ + ".Apply(" + std::to_string(static_cast<int>(body->origin.x)) + ")");
        seen.push_back(body->terminals[0].Position());
    }
    std::vector<Vector3> seen;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

}  // namespace

TEST(World, StepCallsForcesInOrderPerBody) {
    World world;
    std::vector<std::string> log;
    RecordingForce first("first", &log), second("second", &log), targeted("targeted", &log);
    auto b1 = MakeBody(1, 1, 1, 0, Vector3(10, 10, 10), Vector3(1, 0, 0));
    auto b2 = MakeBody(1, 1, 1, 0, Vector3(10, 10, 10), Vector3(2, 0, 0));
    world.AddBody(b1.get());
    world.AddBody(b2.get());
    world.AddEnvironmentForce(&first);
    world.AddEnvironmentForce(&second);
    targeted.targets = {b2.get(), b1.get(), b2.get()};  // b2 listed twice: acted on twice
    world.AddTargetedEnvironmentForce(&targeted);
    EXPECT_EQ(b1->world, &world);

    world.Update();
    // Both plain forces update once before any body is touched. Bodies then follow in the order
    // they were added, not in the order of targets, and for each one the targeted force comes
    // last. No targeted.Update is expected.
    const std::vector<std::string> expected = {
        "first.Update", "second.Update",
        "first.Apply(1)", "second.Apply(1)", "targeted.Apply(1)",
        "first.Apply(2)", "second.Apply(2)", "targeted.Apply(2)", "targeted.Apply(2)"};
    EXPECT_EQ(log, expected);
}

TEST(World, WithoutBodiesOnlyUpdatesForces) {
    World world;
    std::vector<std::string> log;
    RecordingForce force("f", &log);
    world.AddEnvironmentForce(&force);
    for (int i = 0; i < 3; ++i) world.Update();
    EXPECT_EQ(log, std::vector<std::string>(3, "f.Update"));
}

TEST(World, VerletAccumulatesAConstantDisplacement) {
    World world;
    auto body = MakeBody(1, 1, 1, 1);
    const Vector3 g(0, -0.5, 0.25);
    EngineTest::ConstantPush push(g);
    world.AddBody(body.get());
    world.AddEnvironmentForce(&push);
    Vector3 last = body->terminals[0].Position();
    for (int step = 1; step <= 5; ++step) {
        world.Update();
        const Vector3 moved = body->terminals[0].Position() - last;
        // Each step adds g to the movement of the step before: the second moves by (0, -1, 0.5),
        // and five steps make 15 g in all.
        EXPECT_EQ(moved, g * step) << "step " << step;
        last = body->terminals[0].Position();
        EXPECT_EQ(body->terminals[0].Displacement(), Vector3());
    }
}

TEST(World, ApplySeesThePredictedPosition) {
    World world;
    std::vector<std::string> log;
    RecordingForce force("f", &log);
    auto body = MakeBody(1, 1, 1, 0);
    body->terminals[0].Position() = Vector3(3, 0, 0);
    body->terminals[0].PreviousPosition() = Vector3(1, 0, 0);
    body->terminals[0].HasPreviousPosition() = true;
    world.AddBody(body.get());
    world.AddEnvironmentForce(&force);
    world.Update();
    ASSERT_EQ(force.seen.size(), 1u);
    // The last movement is repeated before the forces act: 3 + (3 - 1) = 5. The old position 3
    // then becomes the previous one.
    EXPECT_EQ(force.seen[0], Vector3(5, 0, 0));
    EXPECT_EQ(body->terminals[0].PreviousPosition(), Vector3(3, 0, 0));
}

TEST(World, CellSizeGrowsToTheLargestDiameterOnly) {
    World world;
    EXPECT_EQ(world.grid.cellSize, 0.0);
    auto large = MakeBody(2, 1, 1, 1, Vector3(30, 30, 30));  // radius 15
    auto small = MakeBody(2, 1, 1, 1, Vector3(12, 12, 12));  // radius 6
    world.AddBody(large.get());
    EXPECT_EQ(world.grid.cellSize, 30.0);
    world.AddBody(small.get());  // collisions off: still counted, but smaller
    EXPECT_EQ(world.grid.cellSize, 30.0);
}

TEST(PhysicsException, FormatsTruncatesAndCopies) {
    Physics::PhysicsException e("Could not find node:  %s (%d)", "meshBody.name", 7);
    EXPECT_STREQ(e.what(), "Could not find node:  meshBody.name (7)");

    const std::string longText(5000, 'x');
    Physics::PhysicsException longOne("%s", longText.c_str());
    // The text is cut to 1023 characters, not counting the terminating zero.
    EXPECT_EQ(std::strlen(longOne.what()), 1023u);

    Physics::PhysicsException copy = e;
    // This check compares the text, the next one the pointers.
    EXPECT_STREQ(copy.what(), e.what());
    EXPECT_NE(copy.what(), e.what());  // its own buffer

    try {
        throw PhysicsException("%s", "thrown");
    } catch (const std::exception& caught) {
        EXPECT_STREQ(caught.what(), "thrown");
    }
}
