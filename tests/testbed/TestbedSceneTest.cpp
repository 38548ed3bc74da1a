// The testbed scene without a window: 25 bodies from one body file at their jittered places, the
// forces in their order, and the per-pass rules of stepping, pausing and the rendering mode.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "HeadlessOgre.h"
#include "frame/input/InputHandler.h"
#include "ForceTestScene.h"
#include "testbed/TestbedScene.h"
#include "testbed/engine/Body.h"
#include "testbed/forces/TestbedForces.h"
#include "FakeInputReader.h"

namespace {

using Testbed::TestbedScene;

constexpr int kQ = TestbedScene::kKeyQ;
constexpr int kP = TestbedScene::kKeyP;
constexpr int kF = TestbedScene::kKeyF;
constexpr int kSpace = TestbedScene::kKeySpace;

void WriteBodyFile(const std::string& text) {
    std::ofstream(TestDirectory() + "/" + TestbedScene::kBodyFile) << text;
}

std::string ReadBodyFile() {
    std::ifstream in(TestDirectory() + "/" + TestbedScene::kBodyFile);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Physics::Vector3 Centroid(const Testbed::Body& body) {
    Physics::Vector3 sum;
    for (const Testbed::Terminal& t : body.terminals) sum += t.position;
    return sum / double(body.terminals.size());
}

// One scene per test process: its scene objects have fixed names. A 20 x 10 x 8 box stands in
// for the cow.
struct SceneUnderTest {
    FakeInputReader reader;
    InputHandler input;
    TestbedScene scene;
    bool loaded = false;

    SceneUnderTest() {
        testbed_force_test::EnsureForceMeshes();
        BuildTestMesh("testbed_box.mesh", {BoxSubMesh(Ogre::Vector3(-10, -5, -4), Ogre::Vector3(10, 5, 4))});
        WriteBodyFile(
            "<MeshBody><Mesh>testbed_box.mesh</Mesh><Filter><Width>2</Width><Weights>1</Weights></Filter>"
            "<TerminalSize>5</TerminalSize></MeshBody>");
        input.mInputReader = &reader;
        Ogre::Camera* camera = testbed_force_test::MakeCamera("Scene test camera", Ogre::Vector3(0, 0, 1300));
        loaded = scene.Initialize(TestSceneManager(), camera, &input);
    }

    // One loop pass with these keys held (pressed now if they were up in the last pass).
    void Pass(std::initializer_list<int> keys) {
        reader.keys = keys;
        input.Update();
        scene.Update();
    }
};

SceneUnderTest& Shared() {
    static SceneUnderTest* s = new SceneUnderTest();
    return *s;
}

TEST(TestbedScene, LoadsTwentyFiveBodiesInAJitteredRowAndWritesTheBlueprintOnce) {
    SceneUnderTest& s = Shared();
    ASSERT_TRUE(s.loaded);
    ASSERT_EQ(s.scene.GetMeshBodyCount(), 25);
    ASSERT_EQ(s.scene.GetWorld().bodies.size(), 25u);
    EXPECT_NE(ReadBodyFile().find("<Blueprint>"), std::string::npos);

    // The same generator, seeded the same way, gives the same jitter.
    std::srand(50);
    for (int i = 0; i < 25; ++i) {
        const double x = -480.0 + 40.0 * i + std::rand() % 50;
        // The lattice is centred on the mesh's box, and the box on the body's place.
        const Testbed::Body& body = *s.scene.GetWorld().bodies[i];
        const Testbed::Terminal& t = body.terminals[0];
        const Physics::Vector3 place = t.position - t.RestPosition() - body.origin;
        EXPECT_NEAR(place.x, x, 1e-9) << "body " << i;
        EXPECT_NEAR(place.y, 600.0, 1e-9) << "body " << i;
        EXPECT_NEAR(place.z, 0.0, 1e-9) << "body " << i;
    }
    // Every body has its own lattice of the one blueprint.
    for (Testbed::Body* body : s.scene.GetWorld().bodies)
        EXPECT_EQ(body->terminals.size(), s.scene.GetWorld().bodies[0]->terminals.size());
}

TEST(TestbedScene, AppliesDragPegsPushAndGravityInThatOrder) {
    SceneUnderTest& s = Shared();
    ASSERT_TRUE(s.loaded);
    const auto& forces = s.scene.GetWorld().forces;
    ASSERT_EQ(forces.size(), 4u);
    EXPECT_NE(dynamic_cast<Testbed::DragForce*>(forces[0]), nullptr);
    EXPECT_NE(dynamic_cast<Testbed::PachinkoPegs*>(forces[1]), nullptr);
    EXPECT_NE(dynamic_cast<Testbed::PushRay*>(forces[2]), nullptr);
    EXPECT_NE(dynamic_cast<Testbed::GravityForce*>(forces[3]), nullptr);
}

TEST(TestbedScene, StepsOncePerPassUnlessPausedAndQStepsOnce) {
    SceneUnderTest& s = Shared();
    ASSERT_TRUE(s.loaded);
    // Far above the board nothing but gravity acts, so from rest a body has fallen
    // 0.1 * n (n + 1) / 2 after n steps: the fall counts the steps.
    Testbed::Body& body = *s.scene.GetWorld().bodies[0];
    const double startY = Centroid(body).y;
    auto stepsSoFar = [&] {
        const double fall = startY - Centroid(body).y;
        return int(std::lround((std::sqrt(1.0 + 80.0 * fall) - 1.0) / 2.0));
    };
    ASSERT_FALSE(s.scene.IsPaused());

    struct PassCase {
        std::initializer_list<int> keys;
        int steps;      // steps taken so far after this pass
        bool paused;    // after this pass
    };
    const PassCase passes[] = {
        {{}, 1, false},
        {{kQ}, 2, false},              // Q while running: still one step
        {{}, 3, false},
        {{kSpace}, 4, true},           // the pass steps, then pauses
        {{}, 4, true},
        {{kQ}, 5, true},               // one step while paused
        {{kQ}, 5, true},               // Q still held: no new press
        {{}, 5, true},
        {{kQ}, 6, true},
        {{kSpace, kP}, 6, false},      // both in one pass toggle once
        {{}, 7, false},
        {{kP}, 8, true},
    };
    int n = 0;
    for (const PassCase& p : passes) {
        s.Pass(p.keys);
        EXPECT_EQ(stepsSoFar(), p.steps) << "pass " << n;
        EXPECT_EQ(s.scene.IsPaused(), p.paused) << "pass " << n;
        ++n;
    }
    s.Pass({});
    s.Pass({kP});
    EXPECT_FALSE(s.scene.IsPaused());
}

// The panel's width goes to every cow or to the one named, each rebuilt at once; a width no cow
// can take, or a cow the scene does not have, is refused with the reason and changes no cow.
TEST(TestbedScene, LiveFilterWidthRebuildsEveryCowOrTheOneNamed) {
    SceneUnderTest& s = Shared();
    ASSERT_TRUE(s.loaded);
    Frame::SettingsChannel& channel = s.scene.GetSettingsChannel();
    const std::vector<Testbed::Body*>& bodies = s.scene.GetWorld().bodies;
    const int fileWidth = bodies[0]->filterWidth;
    auto widths = [&bodies] {
        std::vector<int> w;
        for (const Testbed::Body* body : bodies) w.push_back(body->filterWidth);
        return w;
    };
    auto send = [&channel](int32_t body, double value) {
        return channel.Send({Frame::Setting::NeighborhoodWidth, body, value});
    };
    // The 25 cows of one body file share one shape; a cow of another width holds that width's.
    auto shapesHeld = [&bodies] {
        std::set<const Testbed::LatticeShape*> shapes;
        for (const Testbed::Body* body : bodies) shapes.insert(body->shape.get());
        return shapes.size();
    };
    EXPECT_EQ(shapesHeld(), 1u);
    EXPECT_EQ(bodies[0]->shape.use_count(), 25);
    const size_t members = size_t(bodies[7]->shape->members.size());
    testing::internal::CaptureStdout();
    EXPECT_EQ(send(Frame::SettingChange::kEveryBody, 3), "");
    EXPECT_EQ(widths(), std::vector<int>(25, 3));
    EXPECT_EQ(shapesHeld(), 1u);
    EXPECT_GT(bodies[7]->shape->members.size(), members) << "the cows' regions were not rebuilt wider";
    EXPECT_EQ(send(4, 1), "");
    std::vector<int> expected(25, 3);
    expected[4] = 1;
    EXPECT_EQ(widths(), expected);
    EXPECT_EQ(bodies[4]->shape->members.size(), bodies[4]->terminals.size());
    EXPECT_EQ(shapesHeld(), 2u);
    EXPECT_DOUBLE_EQ(s.scene.GetSettings().Value(Frame::Setting::NeighborhoodWidth, 4), 1.0);
    EXPECT_DOUBLE_EQ(s.scene.GetSettings().Value(Frame::Setting::NeighborhoodWidth, -1), 3.0);

    struct Refused {
        int32_t body;
        double value;
        const char* reason;
    };
    const Refused refused[] = {
        {Frame::SettingChange::kEveryBody, 0, "width 0 is outside 1..11"},
        {Frame::SettingChange::kEveryBody, 12, "width 12 is outside 1..11"},
        {2, -1, "width -1 is outside 1..11"},
        {Frame::SettingChange::kEveryBody, 2.5, "the width takes a whole number"},
        {Frame::SettingChange::kEveryBody, std::nan(""), "the value is not a number"},
        {25, 2, "there is no body 25 (the scene has 25)"},
        {-2, 2, "there is no body -2 (the scene has 25)"},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(send(r.body, r.value), r.reason) << r.value;
        EXPECT_EQ(widths(), expected);
    }
    // The cows go on stepping at their widths.
    s.Pass({});
    EXPECT_EQ(send(Frame::SettingChange::kEveryBody, fileWidth), "");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Setting NeighborhoodWidth = 3 for every body\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Setting NeighborhoodWidth = 1 for body 4\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Setting NeighborhoodWidth = 12 for every body refused: width 12 is outside 1..11\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(widths(), std::vector<int>(25, fileWidth));
    EXPECT_EQ(shapesHeld(), 1u);
}

TEST(TestbedScene, LiveSettingsChangeGravityAndStepsAndNameWhatTheEngineCannotChange) {
    SceneUnderTest& s = Shared();
    ASSERT_TRUE(s.loaded);
    Frame::SettingsChannel& channel = s.scene.GetSettingsChannel();
    auto send = [&channel](Frame::Setting setting, double value) {
        return channel.Send({setting, Frame::SettingChange::kEveryBody, value});
    };
    testing::internal::CaptureStdout();
    ASSERT_EQ(send(Frame::Setting::Paused, 0), "");
    // Far above the board only gravity acts, and a Verlet step adds the pull to the last
    // step's fall: one step falls d1 = v + g, three more fall 3 d1 + 6 g.
    const Testbed::Body& body = *s.scene.GetWorld().bodies[0];
    ASSERT_EQ(send(Frame::Setting::Gravity, 0.2), "");
    const double y0 = Centroid(body).y;
    s.Pass({});
    const double d1 = y0 - Centroid(body).y;
    ASSERT_EQ(send(Frame::Setting::StepsPerFrame, 3), "");
    const double y1 = Centroid(body).y;
    s.Pass({});
    EXPECT_NEAR(y1 - Centroid(body).y, 3.0 * d1 + 6.0 * 0.2, 1e-6);

    // What the testbed's engine has no setting for is refused with the reason.
    EXPECT_EQ(send(Frame::Setting::Fracturing, 1), "the testbed's engine has no fracture");
    EXPECT_EQ(send(Frame::Setting::Collisions, 1), "the testbed's engine has no terminal collisions");
    EXPECT_EQ(send(Frame::Setting::Gravity, 5), "gravity 5 is outside -2..2");
    EXPECT_DOUBLE_EQ(s.scene.GetSettings().Value(Frame::Setting::Gravity, -1), 0.2);

    ASSERT_EQ(send(Frame::Setting::Gravity, 0.1), "");
    ASSERT_EQ(send(Frame::Setting::StepsPerFrame, 1), "");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Setting Gravity = 0.2 for every body\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Setting Fracturing = 1 for every body refused: the testbed's engine has no fracture\n"),
              std::string::npos)
        << out;
}

TEST(TestbedScene, FCyclesTheRenderingModeOfEveryBody) {
    SceneUnderTest& s = Shared();
    ASSERT_TRUE(s.loaded);
    ASSERT_EQ(s.scene.GetRenderingMode(), 0);
    const int expected[] = {1, 2, 0, 1};
    for (int mode : expected) {
        s.Pass({kF});
        s.Pass({});
        EXPECT_EQ(s.scene.GetRenderingMode(), mode);
        for (int i = 0; i < s.scene.GetMeshBodyCount(); ++i)
            EXPECT_EQ(s.scene.GetMeshBody(i).renderingMode, mode) << "body " << i;
    }
}

TEST(TestbedScene, ThePanelListsEveryKeyAndASiblingProgramOnlyWhenItSitsInTheWorkingFolder) {
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    char pattern[] = "/tmp/testbed-panel-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    ASSERT_EQ(chdir(pattern), 0);
    auto listed = [] {
        std::string keys = ";";
        for (const Control& control : ListedControls(TestbedScene::Controls())) keys += control.keys + ";";
        return keys;
    };
    // The demo is there, StrollDemo is not.
    std::ofstream("GhoulfallDemo") << "#!/bin/sh\n";
    chmod("GhoulfallDemo", 0755);
    const std::string keys = listed();
    for (const char* key : {";Esc, F10;", ";Space, P;", ";Q;", ";F;", ";V;", ";H;", ";Print Screen;", ";F2;", ";m;", ";k;", ";Tab;", ";C;"})
        EXPECT_NE(keys.find(key), std::string::npos) << key << " missing from " << keys;
    EXPECT_EQ(keys.find(";F3;"), std::string::npos) << keys;

    unlink("GhoulfallDemo");
    EXPECT_EQ(listed().find(";F2;"), std::string::npos);
    ASSERT_EQ(chdir(old), 0);
    rmdir(pattern);
}

}  // namespace
