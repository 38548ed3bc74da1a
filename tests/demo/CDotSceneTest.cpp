/*
 * Feeds small scene texts to CDotScene and checks what becomes of them. Nodes, lights, entities,
 * billboards, sky, ambient light and the camera are read back from a headless Ogre scene, while
 * mesh bodies, forces and the fly switch go to a RecordingTarget that keeps them in order of
 * arrival. Rejected elements are checked through the Ogre log, whose lines are counted by the text
 * they contain. Tests of one load share the CDotSceneTest fixture; tests that run a table of bad
 * documents mostly build a new scene, recorder and loader per case, because node names, ambient
 * light and log counts would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <memory>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMeshManager.h>
#include <OgrePlane.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "SceneTestSupport.h"
#include "PhysicsException.h"
#include "forces/DemoForces.h"
#include "forces/FloorForce.h"
#include "forces/PachinkoSlicers.h"
#include "forces/RoomForce.h"
#include "forces/WeaponRay.h"
#include "scene/CDotScene.h"
#include "scene/SceneTarget.h"
#include "scene/SceneXml.h"

namespace
{
// Records what a scene hands to the demo, in the order it arrives.
class RecordingTarget : public SceneTarget
{
public:
    // One CreateMeshBody call with its arguments copied, so that a test can read them after the
    // parser's own strings are gone. The member order must stay that of the call, since the record
    // is filled by aggregate initialisation.
    struct Body
    {
        std::string name, file;
        Ogre::Vector3 position;
        Ogre::Quaternion orientation;
        Ogre::Vector3 scale;
        bool overrideFracturing;
    };

    // The event text carries the body's name, so one comparison of the events list checks both the
    // order of the bodies and their place among the forces.
    void CreateMeshBody(const std::string& name, const std::string& mbFile,
                        const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                        const Ogre::Vector3& scale, bool overrideFracturingEnabled) override
    {
        bodies.push_back({name, mbFile, position, orientation, scale, overrideFracturingEnabled});
        events.push_back("body " + name);
    }
    // Takes ownership of force: the unique_ptr deletes it together with the recorder. A caller
    // that deletes it too would free it twice.
    void AddEnvironmentForce(Physics::EnvironmentForce* force) override
    {
        forces.emplace_back(force);
        events.push_back("force");
    }
    void EnableFlyMovement() override
    {
        flyMovement = true;
        events.push_back("fly");
    }
    // These three return null, so the rays and the drag force of the tests below are built without
    // an input handler, a world or a demo. A test that goes on to run such a force may need real
    // ones here.
    InputHandler* GetInputHandler() override { return nullptr; }
    Physics::World* GetWorld() override { return nullptr; }
    DemoBase* GetDemo() override { return nullptr; }

    // The forces that are a T or derive from it, in order of arrival. The pointers are borrowed
    // from forces and stay valid while the recorder lives, even if more forces arrive, since only
    // the unique_ptrs move when the vector grows.
    template <class T> std::vector<T*> ForcesOf() const
    {
        std::vector<T*> found;
        for (const auto& f : forces)
            if (T* t = dynamic_cast<T*>(f.get()))
                found.push_back(t);
        return found;
    }

    std::vector<Body> bodies;
    std::vector<std::unique_ptr<Physics::EnvironmentForce>> forces;
    std::vector<std::string> events;
    bool flyMovement = false;
};

// Members are destroyed in reverse order of declaration: target goes first and deletes its forces
// while scene still exists. Keep scene above the other two, as forces such as the floor and the
// room have entities in its scene manager.
class CDotSceneTest : public ::testing::Test
{
protected:
    // Goes through the same target and loader each time, so a second Load in one test adds to the
    // events of the first. The prefix is put before node names.
    void Load(const std::string& text, const std::string& prefix = "")
    {
        loader.parseDotSceneText(text, scene.sceneManager(), scene.camera(), &target, nullptr,
                                 prefix);
    }
    Ogre::SceneManager* sm() const { return scene.sceneManager(); }
    // Counts each log line with the loader's tag, whatever follows it. The messages for a missing
    // scene element have no space after the bracket, so a longer search text could miss them.
    int LoaderErrors() const { return scene.CountLogLines("[dotSceneLoader]"); }

    scene_test::HeadlessScene scene;
    CDotScene loader;
    RecordingTarget target;
};

// A one-quad plane under each name not loaded yet: a stand-in for a fixture mesh that a builder
// under test needs to exist but not to look like anything.
void StandInMeshes(std::initializer_list<const char*> names)
{
    // The mesh manager is one per process and keeps its meshes from test to test. Creating a
    // second mesh of the same name would throw, hence the check for each name.
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    for (const char* name : names)
        if (!meshes.resourceExists(name))
            meshes.createPlane(name, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME,
                               Ogre::Plane(Ogre::Vector3::UNIT_Z, 0.0f), 1, 1);
}

// 40,000 nested elements inside the scene.
const std::string kDeeplyNested = [] {
    // The 40,000 opening tags are never closed. The parser has to give up on the depth before it
    // reaches the end of the text, or the error logged would be another one. The string lives at
    // namespace scope, so the c_str() kept in the case table stays valid.
    std::string text = "<scene><nodes>";
    for (int n = 0; n < 40000; ++n)
        text += "<node name='n'>";
    return text;
}();

// Three bodies between x = 0 and x = 100. Two tests splice this row into their scenes: one for its
// place in the order of events, the other for the positions it yields.
const char* kRow = R"(<randomSpawnX name="Cow" mbFile="cow.MB" number="3">
                        <position x1="0" x2="100" y="40" z="-7"/>
                      </randomSpawnX>)";
} // namespace

// An empty scene is valid: it leaves the ambient light as it was, creates no node and logs
// nothing.
TEST_F(CDotSceneTest, SceneWithoutChildrenLoadsWithoutEffect)
{
    const Ogre::ColourValue ambient = sm()->getAmbientLight();
    Load("<scene/>");
    EXPECT_EQ(sm()->getRootSceneNode()->numChildren(), 0u);
    EXPECT_EQ(sm()->getAmbientLight(), ambient);
    EXPECT_TRUE(target.events.empty());
    EXPECT_EQ(LoaderErrors(), 0);
}

// A text that fails to parse must have no effect at all, even where the elements before the error
// are complete. Several cases hold a valid gravityForce ahead of the fault; were elements applied
// while parsing, it would show up in target.events.
TEST_F(CDotSceneTest, BrokenDocumentsLogOneLineAndApplyNothing)
{
    const struct
    {
        // The comment cut off at the end closes with the first two bytes of a three-byte UTF-8
        // character, so a parser that trusts the lead byte would read beyond the text.
        const char* text;
        const char* logLine;
    } cases[] = {
        {"<scene><extras><gravityForce x='0' y='-1' z='0'/></extras>",
         "[dotSceneLoader] The TiXmlDocument reported an error: Error=XML_ERROR_PARSING"},
        {"<world><extras><gravityForce x='0' y='-1' z='0'/></extras></world>",
         "[dotSceneLoader]Error: Invalid .scene File. Missing <scene>"},
        // Well-formed, but without any element.
        {"<?xml version='1.0'?><!-- nothing else -->",
         "[dotSceneLoader]Error: Invalid .scene File. Missing <scene>"},
        // A character cut off at the very end, and nesting deep enough to overflow a recursive
        // parser's stack.
        {"<scene><extras><gravityForce x='0' y='-1' z='0'/></extras></scene><!-- \xE2\x82",
         "[dotSceneLoader] The TiXmlDocument reported an error: Error=XML_ERROR_PARSING_COMMENT"},
        {kDeeplyNested.c_str(),
         "[dotSceneLoader] The TiXmlDocument reported an error: Error=XML_ELEMENT_DEPTH_EXCEEDED"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The cases share one scene and its log, and two of them expect the same message, so each
        // compares with the count taken just before its own load.
        const int before = scene.CountLogLines(c.logLine);
        const int loaderLinesBefore = LoaderErrors();
        CDotScene fresh;
        fresh.parseDotSceneText(c.text, sm(), scene.camera(), &target);
        EXPECT_EQ(scene.CountLogLines(c.logLine), before + 1);
        // Together with the check above this shows that the expected line is the only one the
        // loader wrote: no second message follows from the same fault.
        EXPECT_EQ(LoaderErrors(), loaderLinesBefore + 1);
    }
    EXPECT_TRUE(target.events.empty());
}

// The recorded order is the meshbodies block, then the extras in document order. Within the extras
// the row comes after the force, so its bodies arrive last, behind "force" and "fly". The ignored
// blocks would be noticed by a body C, a second gravity, a red ambient light or the node "second".
TEST_F(CDotSceneTest, ChildrenOfTheSceneRunInFixedOrderAndOnlyTheFirstOfEachCounts)
{
    // Extras come first in the file, yet the bodies must exist before any force is added;
    // a second environment, meshbodies or extras block is ignored.
    Load(std::string(R"(<scene>
        <extras><gravityForce x="0" y="-1" z="0"/><flyMovement/>)") + kRow + R"(</extras>
        <extras><gravityForce x="0" y="-9" z="0"/></extras>
        <meshbodies>
          <meshbody name="A" mbFile="a.MB"><position x="1" y="2" z="3"/></meshbody>
          <meshbody name="B" mbFile="b.MB"><position x="4" y="5" z="6"/></meshbody>
        </meshbodies>
        <meshbodies><meshbody name="C" mbFile="c.MB"><position x="0" y="0" z="0"/></meshbody></meshbodies>
        <environment><colorAmbient r="0.25" g="0.5" b="0.75" a="1"/></environment>
        <environment><colorAmbient r="1" g="0" b="0" a="1"/></environment>
        <nodes><node name="first"/></nodes>
        <nodes><node name="second"/></nodes>
      </scene>)");

    const std::vector<std::string> expected = {"body A",     "body B",     "force", "fly",
                                               "body Cow 1", "body Cow 2", "body Cow 3"};
    EXPECT_EQ(target.events, expected);
    ASSERT_EQ(target.ForcesOf<GravityForce>().size(), 1u);
    EXPECT_EQ(target.ForcesOf<GravityForce>()[0]->Gravity(), Physics::Vector3(0, -1, 0));
    EXPECT_EQ(sm()->getAmbientLight(), Ogre::ColourValue(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_TRUE(sm()->hasSceneNode("first"));
    EXPECT_FALSE(sm()->hasSceneNode("second"));
    // Repeated blocks are passed over silently; they are not reported as errors.
    EXPECT_EQ(LoaderErrors(), 0);
}

// The camera has a position (x, y, z) and a target point (gx, gy, gz), not a direction. From (10,
// 250, 500) to (10, 0, 0) is (0, -250, -500), of length 559.017, which gives the unit vector (0,
// -0.447214, -0.894427).
TEST_F(CDotSceneTest, EnvironmentSetsSkyAndPlacesTheCamera)
{
    Load(R"(<scene><environment>
          <skybox material="BaseWhite" distance="900"/>
          <camera x="10" y="250" z="500" gx="10" gy="0" gz="0"/>
        </environment></scene>)");
    EXPECT_TRUE(sm()->isSkyBoxEnabled());
    EXPECT_EQ(scene.camera()->getPosition(), Ogre::Vector3(10, 250, 500));
    const Ogre::Vector3 look = scene.camera()->getDirection();
    EXPECT_NEAR(look.x, 0.0f, 1e-5f);
    EXPECT_NEAR(look.y, -0.447214f, 1e-5f);
    EXPECT_NEAR(look.z, -0.894427f, 1e-5f);
}

// A row of n bodies divides the span into n + 1 equal parts and leaves both ends free: body i,
// counted from 1, stands at x1 + i * (x2 - x1) / (n + 1). For the Cow row the step is 100 / 4 =
// 25, giving 25, 50 and 75; a single body between -10 and 30 stands in the middle, at 10.
TEST_F(CDotSceneTest, RowsSpreadBodiesEvenlyBetweenTheEnds)
{
    Load(std::string(R"(<scene><extras>)") + kRow + R"(
          <randomSpawnX name="One" mbFile="one.MB" number="1">
            <position x1="-10" x2="30" y="0" z="0"/>
            <rotation qx="0" qy="1" qz="0" qw="0"/><scale x="2" y="2" z="2"/>
          </randomSpawnX>
          <randomSpawnX name="None" mbFile="n.MB" number="0"><position x1="0" x2="1" y="0" z="0"/></randomSpawnX>
          <randomSpawnX name="Less" mbFile="n.MB" number="-2"><position x1="0" x2="1" y="0" z="0"/></randomSpawnX>
        </extras></scene>)");

    // Three cows and "One 1": a number of zero or below yields no body. ASSERT rather than EXPECT,
    // since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(target.bodies.size(), 4u);
    const float xs[] = {25, 50, 75};
    for (int i = 0; i < 3; ++i)
    {
        const RecordingTarget::Body& b = target.bodies[i];
        EXPECT_EQ(b.name, "Cow " + std::to_string(i + 1));
        EXPECT_EQ(b.file, "cow.MB");
        EXPECT_EQ(b.position, Ogre::Vector3(xs[i], 40, -7));
        // A row without rotation and scale children gets the identity and unit scale.
        EXPECT_EQ(b.orientation, Ogre::Quaternion::IDENTITY);
        EXPECT_EQ(b.scale, Ogre::Vector3::UNIT_SCALE);
        EXPECT_FALSE(b.overrideFracturing);
    }
    EXPECT_EQ(target.bodies[3].name, "One 1");
    EXPECT_EQ(target.bodies[3].position, Ogre::Vector3(10, 0, 0));
    // Ogre's constructor takes w first, so (0, 0, 1, 0) is the qy = 1 of the scene text.
    EXPECT_EQ(target.bodies[3].orientation, Ogre::Quaternion(0, 0, 1, 0));
    EXPECT_EQ(target.bodies[3].scale, Ogre::Vector3(2, 2, 2));
}

// The comparison is case-sensitive and knows no other spelling of yes: "True", "1" and an absent
// attribute all leave the override off.
TEST_F(CDotSceneTest, OnlyTheExactTextTrueOverridesFracturing)
{
    Load(R"(<scene><meshbodies>
          <meshbody name="a" mbFile="x.MB" overrideFracturingEnabled="true"><position x="0" y="0" z="0"/></meshbody>
          <meshbody name="b" mbFile="x.MB" overrideFracturingEnabled="True"><position x="0" y="0" z="0"/></meshbody>
          <meshbody name="c" mbFile="x.MB" overrideFracturingEnabled="1"><position x="0" y="0" z="0"/></meshbody>
          <meshbody name="d" mbFile="x.MB"><position x="7" y="-8" z="9.5"/><rotation qx="0" qy="0" qz="1" qw="0"/></meshbody>
        </meshbodies></scene>)");
    ASSERT_EQ(target.bodies.size(), 4u);
    EXPECT_TRUE(target.bodies[0].overrideFracturing);
    EXPECT_FALSE(target.bodies[1].overrideFracturing);
    EXPECT_FALSE(target.bodies[2].overrideFracturing);
    EXPECT_FALSE(target.bodies[3].overrideFracturing);
    EXPECT_EQ(target.bodies[3].position, Ogre::Vector3(7, -8, 9.5f));
    // Again w comes first: qz = 1 is the last argument.
    EXPECT_EQ(target.bodies[3].orientation, Ogre::Quaternion(0, 0, 0, 1));
}

// Both functions read the same attribute, and each falls back to its default for a text that
// belongs to the other: "topLeft" is a point billboard, "orientedSelf" is centred. The spellings
// are irregular and must be kept as they are: "bottom_left" and "bottomRight" name corners,
// whereas "bottomLeft" is not known and ends up as a centred point.
TEST_F(CDotSceneTest, BillboardTypeAndOriginComeFromOneText)
{
    const struct
    {
        const char* text;
        Ogre::BillboardType type;
        Ogre::BillboardOrigin origin;
    } cases[] = {
        {"orientedCommon", Ogre::BBT_ORIENTED_COMMON, Ogre::BBO_CENTER},
        {"orientedSelf", Ogre::BBT_ORIENTED_SELF, Ogre::BBO_CENTER},
        {"topLeft", Ogre::BBT_POINT, Ogre::BBO_TOP_LEFT},
        {"topCenter", Ogre::BBT_POINT, Ogre::BBO_TOP_CENTER},
        {"topRight", Ogre::BBT_POINT, Ogre::BBO_TOP_RIGHT},
        {"left", Ogre::BBT_POINT, Ogre::BBO_CENTER_LEFT},
        {"right", Ogre::BBT_POINT, Ogre::BBO_CENTER_RIGHT},
        {"bottom_left", Ogre::BBT_POINT, Ogre::BBO_BOTTOM_LEFT},
        {"bottom_center", Ogre::BBT_POINT, Ogre::BBO_BOTTOM_CENTER},
        {"bottomRight", Ogre::BBT_POINT, Ogre::BBO_BOTTOM_RIGHT},
        {"bottomLeft", Ogre::BBT_POINT, Ogre::BBO_CENTER},
        {"point", Ogre::BBT_POINT, Ogre::BBO_CENTER},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SceneXml::BillboardTypeFromText(c.text), c.type);
        EXPECT_EQ(SceneXml::BillboardOriginFromText(c.text), c.origin);
    }
}

// The name attribute of a billboardSet is its material. The set itself is named after its node,
// prefix included, which is why a second set on the same node has no name left to take.
TEST_F(CDotSceneTest, BillboardSetIsBuiltOnItsNode)
{
    Load(R"(<scene><nodes><node name="sparks">
          <billboardSet type="bottom_left" name="BaseWhite" width="2.9" height="-3.7">
            <billboard><position x="1" y="2" z="3"/><colourDiffuse r="1" g="0" b="0"/></billboard>
            <billboard/>
          </billboardSet>
          <billboardSet type="orientedSelf" name="BaseWhite" width="5" height="5"/>
        </node></nodes></scene>)",
         "lvl_");

    Ogre::BillboardSet* set = sm()->getBillboardSet("lvl_sparks");
    EXPECT_EQ(set->getParentSceneNode(), sm()->getSceneNode("lvl_sparks"));
    EXPECT_EQ(set->getBillboardType(), Ogre::BBT_POINT);
    EXPECT_EQ(set->getBillboardOrigin(), Ogre::BBO_BOTTOM_LEFT);
    EXPECT_EQ(set->getMaterialName(), "BaseWhite");
    // Sizes lose their fraction towards zero: 2.9 becomes 2, and -3.7 becomes -3, where rounding
    // down would give -4. Negative sizes are passed on as they are.
    EXPECT_EQ(set->getDefaultWidth(), 2.0f);
    EXPECT_EQ(set->getDefaultHeight(), -3.0f);
    EXPECT_EQ(set->getPoolSize(), 20u);
    EXPECT_TRUE(set->isVisible());
    ASSERT_EQ(set->getNumBillboards(), 2);
    EXPECT_EQ(set->getBillboard(0)->getPosition(), Ogre::Vector3(1, 2, 3));
    // The scene text gives no alpha, which then counts as 1.
    EXPECT_EQ(set->getBillboard(0)->getColour(), Ogre::ColourValue(1, 0, 0, 1));
    // A billboard without children still counts: it sits at the set's origin in white.
    EXPECT_EQ(set->getBillboard(1)->getPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(set->getBillboard(1)->getColour(), Ogre::ColourValue::White);
    // The second set of the node is ignored: one set per node name.
    EXPECT_EQ(set->getParentSceneNode()->numAttachedObjects(), 1u);
}

// An absent type, "radPoint" and an unknown text such as "laser" all give a point light, without
// the light being dropped. Only the exact text "false" hides a light, so the "False" of the torch
// leaves it visible. The second light of node n4 is not created.
TEST_F(CDotSceneTest, LightsTakeTypeColourAttenuationAndVisibility)
{
    Load(R"(<scene><nodes>
          <node name="n1"><light name="plain"/></node>
          <node name="n2"><light name="sun" type="directional" visible="false">
            <colourDiffuse r="0.5" g="0.25" b="1"/><colourSpecular r="0" g="1" b="0"/>
            <direction x="0" y="-1"/>
          </light></node>
          <node name="n3"><light name="torch" type="spot" visible="False">
            <lightAttenuation range="300" linear="0.01"/><position x="4" y="5" z="6"/>
          </light></node>
          <node name="n4"><light name="odd" type="radPoint"/><light name="ignored"/></node>
          <node name="n5"><light name="weird" type="laser"/></node>
        </nodes></scene>)");

    const struct
    {
        const char* name;
        Ogre::Light::LightTypes type;
        bool visible;
    } cases[] = {
        {"plain", Ogre::Light::LT_POINT, true},    {"sun", Ogre::Light::LT_DIRECTIONAL, false},
        {"torch", Ogre::Light::LT_SPOTLIGHT, true}, {"odd", Ogre::Light::LT_POINT, true},
        {"weird", Ogre::Light::LT_POINT, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ogre::Light* light = sm()->getLight(c.name);
        EXPECT_EQ(light->getType(), c.type);
        EXPECT_EQ(light->isVisible(), c.visible);
        // None of these lights has a castShadows attribute, so the flag follows visibility: a
        // hidden light casts no shadows either.
        EXPECT_EQ(light->getCastShadows(), c.visible);
    }
    EXPECT_FALSE(sm()->hasLight("ignored"));

    Ogre::Light* sun = sm()->getLight("sun");
    EXPECT_EQ(sun->getDiffuseColour(), Ogre::ColourValue(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(sun->getSpecularColour(), Ogre::ColourValue(0, 1, 0, 1));
    // The direction in the text has no z, which is read as 0.
    EXPECT_EQ(sun->getDirection(), Ogre::Vector3(0, -1, 0));
    EXPECT_EQ(sun->getParentSceneNode(), sm()->getSceneNode("n2"));

    // Attenuation: the attributes that are absent keep what the light had.
    Ogre::Light* plain = sm()->getLight("plain");
    // The light "plain" has no lightAttenuation element and so shows the values a new light starts
    // with. Comparing with it avoids writing Ogre's defaults into the test.
    Ogre::Light* torch = sm()->getLight("torch");
    EXPECT_EQ(torch->getAttenuationRange(), 300.0f);
    // Exact equality works because the text is read in single precision, like the literal 0.01f.
    EXPECT_EQ(torch->getAttenuationLinear(), 0.01f);
    EXPECT_EQ(torch->getAttenuationConstant(), plain->getAttenuationConstant());
    EXPECT_EQ(torch->getAttenuationQuadric(), plain->getAttenuationQuadric());
    EXPECT_EQ(torch->getPosition(), Ogre::Vector3(4, 5, 6));
}

// Shadows are on unless the text is exactly "false"; "False" and "no" leave them on. For lights
// visibility has a say as well: "hidden" asks for castShadows="true" but casts none, because it is
// not visible.
TEST_F(CDotSceneTest, OnlyTheExactTextFalseStopsALightOrAnEntityCastingShadows)
{
    Load(R"(<scene><nodes>
          <node name="n1"><light name="fill" castShadows="false"/><entity name="room" meshFile="box.mesh" castShadows="false"/></node>
          <node name="n2"><light name="key" castShadows="False"/><entity name="crate" meshFile="box.mesh" castShadows="no"/></node>
          <node name="n3"><light name="plain"/><entity name="plain box" meshFile="box.mesh"/></node>
          <node name="n4"><light name="hidden" visible="false" castShadows="true"/></node>
        </nodes></scene>)");

    const struct
    {
        const char* light;
        bool casts;
    } lights[] = {{"fill", false}, {"key", true}, {"plain", true}, {"hidden", false}};
    for (const auto& c : lights)
        EXPECT_EQ(sm()->getLight(c.light)->getCastShadows(), c.casts) << c.light;
    // It does not work the other way round: switching the shadows off leaves the light visible.
    EXPECT_TRUE(sm()->getLight("fill")->isVisible());
    const struct
    {
        const char* entity;
        bool casts;
    } entities[] = {{"room", false}, {"crate", true}, {"plain box", true}};
    for (const auto& c : entities)
        EXPECT_EQ(sm()->getEntity(c.entity)->getCastShadows(), c.casts) << c.entity;
}

// The prefix is added once to each node's own name and does not build up along the path: the child
// of "P_outer" is "P_inner". Code that looks up entities or lights by name must leave the prefix
// out.
TEST_F(CDotSceneTest, NestedNodesArePrefixedAtEveryLevelAndKeepTheirTransforms)
{
    Load(R"(<scene><nodes>
          <node name="outer">
            <position x="10" y="0" z="0"/><scale x="2" y="2" z="2"/>
            <entity name="crate" meshFile="box.mesh"/>
            <node name="inner">
              <position x="0" y="5" z="0"/><rotation qx="0" qy="0.7071068" qz="0" qw="0.7071068"/>
              <light name="lamp"/>
              <node name="leaf"/>
            </node>
            <node name="sibling"/>
          </node>
          <node name="second"><position x="1" y="2" z="3"/><position x="9" y="9" z="9"/></node>
        </nodes></scene>)",
         "P_");

    Ogre::SceneNode* outer = sm()->getSceneNode("P_outer");
    Ogre::SceneNode* inner = sm()->getSceneNode("P_inner");
    EXPECT_EQ(outer->getParentSceneNode(), sm()->getRootSceneNode());
    EXPECT_EQ(inner->getParentSceneNode(), outer);
    EXPECT_EQ(sm()->getSceneNode("P_leaf")->getParentSceneNode(), inner);
    EXPECT_EQ(sm()->getSceneNode("P_sibling")->getParentSceneNode(), outer);
    EXPECT_EQ(outer->getPosition(), Ogre::Vector3(10, 0, 0));
    EXPECT_EQ(outer->getScale(), Ogre::Vector3(2, 2, 2));
    // Positions are relative to the parent. The outer node's scale of 2 does not show here, as
    // getPosition returns the local value.
    EXPECT_EQ(inner->getPosition(), Ogre::Vector3(0, 5, 0));
    // Equal qy and qw of about 0.7071068, the square root of 1/2, make a quarter turn about the y
    // axis.
    EXPECT_NEAR(inner->getOrientation().y, 0.7071068f, 1e-6f);
    // Of two position children the first counts.
    EXPECT_EQ(sm()->getSceneNode("P_second")->getPosition(), Ogre::Vector3(1, 2, 3));

    // Entities and lights keep their own names.
    EXPECT_EQ(sm()->getEntity("crate")->getParentSceneNode(), outer);
    EXPECT_EQ(sm()->getLight("lamp")->getParentSceneNode(), inner);
}

// The list runs through the whole scene, a node's own properties before those of its children.
// Only the first userData of a node is read, so "late" is absent and three properties remain. The
// values stay text; typeName is passed along and not applied to them.
TEST_F(CDotSceneTest, UserDataIsCollectedWithTheFullNodeName)
{
    Load(R"(<scene><nodes><node name="a"><userData>
          <property name="health" data="10" type="int"/>
          <property name="tag" data="boss" type="string"/>
        </userData><userData><property name="late" data="x" type="y"/></userData>
        <node name="b"><userData><property name="speed" data="2.5" type="float"/></userData></node>
        </node></nodes></scene>)",
         "z.");
    const std::vector<nodeProperty>& p = loader.Properties();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].nodeName, "z.a");
    EXPECT_EQ(p[0].propertyName, "health");
    EXPECT_EQ(p[0].valueName, "10");
    EXPECT_EQ(p[0].typeName, "int");
    EXPECT_EQ(p[1].propertyName, "tag");
    EXPECT_EQ(p[2].nodeName, "z.b");
    EXPECT_EQ(p[2].valueName, "2.5");
}

// Four forces come from five elements: an unknown name is skipped without a log line, which the
// final LoaderErrors check confirms. Gravity may appear more than once, unlike the floor.
TEST_F(CDotSceneTest, ExtrasCreateTheSceneForcesInDocumentOrder)
{
    Load(R"(<scene><extras>
          <gravityForce x="0" y="-0.1" z="0"/>
          <floorForce y="-2.5" texture="BaseWhite"/>
          <notAForce a="1"/>
          <roomForce x="500" y="1" z="2" width="800" height="600" depth="400" mesh="box.mesh"/>
          <gravityForce x="0.5" y="0" z="abc"/>
        </extras></scene>)");

    ASSERT_EQ(target.forces.size(), 4u);
    EXPECT_NE(dynamic_cast<GravityForce*>(target.forces[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<FloorForce*>(target.forces[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<RoomForce*>(target.forces[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<GravityForce*>(target.forces[3].get()), nullptr);

    // Numbers are read in single precision and then widened; text that is no number reads 0.
    const auto gravity = target.ForcesOf<GravityForce>();
    // The detour through float matters: -0.1f widened to double is not the double -0.1, so
    // comparing with the plain literal would fail. The value -2.5 has an exact binary form and
    // needs no cast.
    EXPECT_EQ(gravity[0]->Gravity(), Physics::Vector3(0, static_cast<double>(-0.1f), 0));
    EXPECT_EQ(gravity[1]->Gravity(), Physics::Vector3(0.5, 0, 0));
    EXPECT_EQ(target.ForcesOf<FloorForce>()[0]->FloorHeight(), -2.5);
    RoomForce* room = target.ForcesOf<RoomForce>()[0];
    EXPECT_EQ(room->Width(), 800.0);
    EXPECT_EQ(room->Height(), 600.0);
    EXPECT_EQ(room->Depth(), 400.0);
    EXPECT_EQ(sm()->getEntity("GroundEntity")->getParentSceneNode()->getPosition().y, -2.5f);
    // The room's node takes x and z from the text as they are, but not y: the text says 1 and the
    // node stands at -2.
    EXPECT_EQ(sm()->getEntity("Room")->getParentSceneNode()->getPosition(),
              Ogre::Vector3(500, -2, 2));
    EXPECT_FALSE(target.flyMovement);
    EXPECT_EQ(LoaderErrors(), 0);
}

// A skipped element must not end the load or leave half of its effect behind. Each case puts one
// faulty element into a scene that is otherwise good, then checks that the message is logged once,
// that nothing else is reported and that every good element arrived.
TEST_F(CDotSceneTest, MissingRequiredAttributesSkipTheElementWithALogLineNamingIt)
{
    const struct
    {
        const char* what;
        const char* block; // the child of "scene" that holds the bad element
        const char* bad;
        const char* named; // the log line must contain this
    } cases[] = {
        {"meshbody without mbFile", "meshbodies",
         R"(<meshbody name="a"><position x="0" y="0" z="0"/></meshbody>)",
         R"(<meshbody> "a" at line 1 lacks the required attribute "mbFile")"},
        {"meshbody without position", "meshbodies", R"(<meshbody name="a" mbFile="a.MB"/>)",
         R"(<meshbody> "a" at line 1 lacks the required <position> child)"},
        {"meshbody position without z", "meshbodies",
         R"(<meshbody name="a" mbFile="a.MB"><position x="0" y="0"/></meshbody>)",
         R"(<position> at line 1 lacks the required attribute "z")"},
        {"row without x2", "extras",
         R"(<randomSpawnX name="r" mbFile="a.MB" number="2"><position x1="0" y="0" z="0"/></randomSpawnX>)",
         R"(<position> at line 1 lacks the required attribute "x2")"},
        {"row without number", "extras",
         R"(<randomSpawnX name="r" mbFile="a.MB"><position x1="0" x2="1" y="0" z="0"/></randomSpawnX>)",
         R"(<randomSpawnX> "r" at line 1 lacks the required attribute "number")"},
        {"gravity without y", "extras", R"(<gravityForce x="0" z="0"/>)",
         R"(<gravityForce> at line 1 lacks the required attribute "y")"},
        {"floor without texture", "extras", R"(<floorForce y="0"/>)",
         R"(<floorForce> at line 1 lacks the required attribute "texture")"},
        {"room without mesh", "extras",
         R"(<roomForce x="0" y="0" z="0" width="1" height="1" depth="1"/>)",
         R"(<roomForce> at line 1 lacks the required attribute "mesh")"},
        {"node without name", "nodes", R"(<node><node name="orphan"/></node>)",
         R"(<node> at line 1 lacks the required attribute "name")"},
        {"entity without mesh", "nodes", R"(<node name="n"><entity name="e"/></node>)",
         R"(<entity> "e" at line 1 lacks the required attribute "meshFile")"},
        {"light without name", "nodes", R"(<node name="n"><light type="spot"/></node>)",
         R"(<light> at line 1 lacks the required attribute "name")"},
        {"billboard set without width", "nodes",
         R"(<node name="n"><billboardSet type="point" name="BaseWhite" height="1"/></node>)",
         R"(<billboardSet> "BaseWhite" at line 1 lacks the required attribute "width")"},
        {"sky box without distance", "environment", R"(<skybox material="BaseWhite"/>)",
         R"(<skybox> at line 1 lacks the required attribute "distance")"},
        {"camera without gz", "environment", R"(<camera x="0" y="0" z="0" gx="0" gy="0"/>)",
         R"(<camera> at line 1 lacks the required attribute "gz")"},
    };
    // One good element in every block, after the bad one where they share a block, shows that
    // loading goes on.
    const std::pair<std::string, std::string> good[] = {
        {"environment", R"(<colorAmbient r="0.25" g="0.5" b="0.75" a="1"/>)"},
        {"nodes", R"(<node name="good"/>)"},
        {"meshbodies", R"(<meshbody name="ok" mbFile="ok.MB"><position x="0" y="0" z="0"/></meshbody>)"},
        {"extras", R"(<gravityForce x="0" y="-1" z="0"/>)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string text = "<scene>";
        for (const auto& g : good)
            text += "<" + g.first + ">" + (g.first == c.block ? c.bad : "") + g.second + "</" +
                    g.first + ">";
        text += "</scene>";
        // Each case needs its own scene: the node "good" can exist only once per scene manager,
        // and both the ambient light and the log count would carry over from the case before.
        scene_test::HeadlessScene fresh;
        RecordingTarget recorder;
        CDotScene one;
        const Ogre::Vector3 cameraBefore = fresh.camera()->getPosition();

        one.parseDotSceneText(text, fresh.sceneManager(), fresh.camera(), &recorder);

        EXPECT_EQ(fresh.CountLogLines(c.named), 1);
        // Counts all error lines, not just the expected one, so a fault reported twice fails here.
        EXPECT_EQ(fresh.CountLogLines("[dotSceneLoader] Error"), 1);
        ASSERT_EQ(recorder.bodies.size(), 1u);
        EXPECT_EQ(recorder.bodies[0].name, "ok");
        // Exactly one force, the good gravity. In the extras cases a faulty force that was built
        // after all would make it two.
        EXPECT_EQ(recorder.forces.size(), 1u);
        EXPECT_EQ(recorder.ForcesOf<GravityForce>().size(), 1u);
        EXPECT_TRUE(fresh.sceneManager()->hasSceneNode("good"));
        EXPECT_EQ(fresh.sceneManager()->getAmbientLight(),
                  Ogre::ColourValue(0.25f, 0.5f, 0.75f, 1.0f));
        // "orphan" is a valid node inside one without a name: skipping a node skips its whole
        // subtree.
        EXPECT_FALSE(fresh.sceneManager()->hasSceneNode("orphan"));
        EXPECT_FALSE(fresh.sceneManager()->hasEntity("e"));
        EXPECT_FALSE(fresh.sceneManager()->isSkyBoxEnabled());
        // The faulty camera has usable x, y and z and lacks only gz. Its position must not change
        // either, so all attributes have to be read before the first is applied.
        EXPECT_EQ(fresh.camera()->getPosition(), cameraBefore);
    }
}

// Widths go up to whole spacings: 1001 / 125 is just over 8, so the pegs get 9 * 125 = 1125, while
// 700 / 175 is exactly 4 and stays 700. Depth passes through unchanged.
TEST_F(CDotSceneTest, ExtrasBuildBoardsAndRaysWithTheirOwnNumbers)
{
    // The boards only need something to batch.
    StandInMeshes({"peg.mesh", "blades.mesh"});

    Load(R"(<scene><extras>
          <pushRay/>
          <pachinkoPegs width="1001" height="500" depth="160"/>
          <weaponRay/>
          <pachinkoSlicers width="700" height="900" depth="90"/>
          <pachinkoPegs width="10"/>
        </extras></scene>)");

    ASSERT_EQ(target.forces.size(), 4u);
    EXPECT_NE(dynamic_cast<PushRay*>(target.forces[0].get()), nullptr);
    PachinkoPegs* pegs = dynamic_cast<PachinkoPegs*>(target.forces[1].get());
    EXPECT_NE(dynamic_cast<WeaponRay*>(target.forces[2].get()), nullptr);
    PachinkoSlicers* slicers = dynamic_cast<PachinkoSlicers*>(target.forces[3].get());
    // The casts above give null for a force of another type; these two stop the test before the
    // layouts are read through such a pointer.
    ASSERT_NE(pegs, nullptr);
    ASSERT_NE(slicers, nullptr);
    // Width, height and depth reach the board in that order (the width rounded up to whole
    // spacings, the height to whole rows).
    // 500 / (125 sqrt(3) / 2) = 4.6 rows: 5 row spacings; 900 / (175 sqrt(3) / 2) = 5.9: 6.
    EXPECT_EQ(pegs->Layout().width, 1125.0);
    EXPECT_EQ(pegs->Layout().depth, 160.0);
    EXPECT_DOUBLE_EQ(pegs->Layout().height, 5 * 125.0 * std::sqrt(3.0) / 2.0);
    EXPECT_EQ(slicers->Layout().width, 700.0);
    EXPECT_EQ(slicers->Layout().depth, 90.0);
    EXPECT_DOUBLE_EQ(slicers->Layout().height, 6 * 175.0 * std::sqrt(3.0) / 2.0);
    // The incomplete second board is named in the log and not built.
    EXPECT_EQ(scene.CountLogLines(R"(<pachinkoPegs> at line 6 lacks the required attribute "height")"),
              1);
}

// "GravityForce", "pushray" and "DragForce" differ from the known names only in case and are
// ignored without a message. The single loader line therefore belongs to the repeated dragForce.
TEST_F(CDotSceneTest, ExtraNamesMatchExactlyAndOneDragForceIsBuilt)
{
    StandInMeshes({"dragknob.mesh", "spring.mesh"});  // the drag markers'

    Load(R"(<scene><extras>
          <GravityForce x="0" y="-1" z="0"/>
          <pushray/>
          <DragForce/>
          <dragForce/>
          <dragForce/>
        </extras></scene>)");

    ASSERT_EQ(target.forces.size(), 1u);
    EXPECT_NE(dynamic_cast<DragForce*>(target.forces[0].get()), nullptr);
    // The drag markers are entities of fixed names: a second drag is refused with its line.
    EXPECT_EQ(scene.CountLogLines(
                  "<dragForce> at line 6 repeats an extra that a scene holds only once"),
              1);
    EXPECT_EQ(LoaderErrors(), 1);
}

// The fly switch is a call of its own on the target and creates no force.
TEST_F(CDotSceneTest, FlyMovementExtraSwitchesTheFlyCameraOn)
{
    Load("<scene><extras><flyMovement/></extras></scene>");
    EXPECT_TRUE(target.flyMovement);
    EXPECT_TRUE(target.forces.empty());
}

// The file lies in a group other than the "General" the loader is given, so finding it proves that
// the search covers the other groups. The target is null here: a scene made of nodes alone does
// not need one.
TEST(CDotSceneFile, IsFoundInAnyResourceGroupAndAMissingFileThrows)
{
    scene_test::HeadlessScene scene;
    const std::string dir = ::testing::TempDir() + "scene_loader_files";
    std::system(("mkdir -p '" + dir + "'").c_str());
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before its directory is added as a resource location and its contents are indexed.
    std::ofstream(dir + "/tiny.pscene") << R"(<scene><nodes><node name="fromFile">
        <position x="1" y="2" z="3"/></node></nodes></scene>)";
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(dir, "FileSystem", "SceneLoaderTestGroup");

    CDotScene loader;
    loader.parseDotScene("tiny.pscene", "General", scene.sceneManager(), scene.camera(), nullptr);
    EXPECT_EQ(scene.sceneManager()->getSceneNode("fromFile")->getPosition(),
              Ogre::Vector3(1, 2, 3));

    CDotScene missing;
    EXPECT_THROW(missing.parseDotScene("nowhere.pscene", "General", scene.sceneManager(),
                                       scene.camera(), nullptr),
                 Ogre::Exception);
    // Resource groups are global to the process. Without this the directory would stay in the
    // search for tests that run later.
    groups.destroyResourceGroup("SceneLoaderTestGroup");
}

// Each text has one fault and must yield exactly one error line. The check covers the value as
// stored in single precision: 1e39 is a valid double but exceeds the float maximum of about
// 3.4e38, and so counts as not finite. The message quotes the attribute's text, not the converted
// number.
TEST(CDotSceneHostile, NumbersThatAreNotFiniteAndSizesBeyondTheLimitsSkipTheElementWithOneLine)
{
    // Comes before the meshes are made, because StandInMeshes uses Ogre's mesh manager and no
    // HeadlessScene exists yet at this point.
    scene_test::HeadlessRoot();
    StandInMeshes({"peg.mesh", "blades.mesh"});  // the boards'
    const std::string row = R"(<randomSpawnX name="r" mbFile="a.MB" number="2"><position x1="0" x2="9" y="0" z="0"/></randomSpawnX>)";
    const struct
    {
        const char* what;
        std::string scene; // one line, so that every element is at line 1
        // The counts in these texts can be checked by hand. A peg board 3e9 wide has 24,000,000
        // spacings and 6 rows, alternating between 24,000,002 and 24,000,001 pegs: 144,000,009 in
        // all. A row of 2147483648 bodies is reported as 2147483647, the largest int; wrapped to a
        // negative number it would have passed as a row without bodies. For the 1e30 board only
        // the start of the message is compared.
        std::string logLine;
        // What must still arrive: elements accepted before the faulty one stay. The limit of 200
        // bodies applies to the scene as a whole, so after a row of 2 a row of 199 is refused
        // entirely, not cut down to 198.
        size_t bodies, forces;
    } cases[] = {
        {"sky box distance NaN",
         R"(<scene><environment><skybox material="BaseWhite" distance="nan"/></environment></scene>)",
         R"(<skybox> at line 1 has distance="nan", which is not a finite number)", 0, 0},
        {"camera target infinite",
         R"(<scene><environment><camera x="0" y="0" z="9" gx="inf" gy="0" gz="0"/></environment></scene>)",
         R"(<camera> at line 1 has gx="inf", which is not a finite number)", 0, 0},
        {"node position beyond single precision",
         R"(<scene><nodes><node name="n"><position x="1e39" y="0" z="0"/></node></nodes></scene>)",
         R"(<position> at line 1 has x="1e39", which is not a finite number)", 0, 0},
        {"node scale NaN",
         R"(<scene><nodes><node name="n"><scale x="1" y="-nan" z="1"/></node></nodes></scene>)",
         R"(<scale> at line 1 has y="-nan", which is not a finite number)", 0, 0},
        {"light attenuation NaN",
         R"(<scene><nodes><node name="n"><light name="l"><lightAttenuation range="nan"/></light></node></nodes></scene>)",
         R"(<lightAttenuation> at line 1 has range="nan", which is not a finite number)", 0, 0},
        {"mesh body position NaN",
         R"(<scene><meshbodies><meshbody name="b" mbFile="a.MB"><position x="0" y="nan" z="0"/></meshbody></meshbodies></scene>)",
         R"(<position> at line 1 has y="nan", which is not a finite number)", 0, 0},
        {"row end infinite",
         R"(<scene><extras><randomSpawnX name="r" mbFile="a.MB" number="2"><position x1="-inf" x2="9" y="0" z="0"/></randomSpawnX></extras></scene>)",
         R"(<position> at line 1 has x1="-inf", which is not a finite number)", 0, 0},
        {"gravity NaN", R"(<scene><extras><gravityForce x="0" y="nan" z="0"/></extras></scene>)",
         R"(<gravityForce> at line 1 has y="nan", which is not a finite number)", 0, 0},
        {"row of 2^31 bodies",
         R"(<scene><extras><randomSpawnX name="r" mbFile="a.MB" number="2147483648"><position x1="0" x2="9" y="0" z="0"/></randomSpawnX></extras></scene>)",
         R"(<randomSpawnX> "r" at line 1 asks for 2147483647 mesh bodies; with the 0 already placed that is more than the limit of 200 in a scene)",
         0, 0},
        {"rows past the limit together",
         R"(<scene><extras>)" + row + R"(<randomSpawnX name="big" mbFile="a.MB" number="199"><position x1="0" x2="9" y="0" z="0"/></randomSpawnX></extras></scene>)",
         R"(<randomSpawnX> "big" at line 1 asks for 199 mesh bodies; with the 2 already placed that is more than the limit of 200 in a scene)",
         2, 0},
        {"peg board 3e9 wide",
         R"(<scene><extras><pachinkoPegs width="3e9" height="500" depth="160"/></extras></scene>)",
         R"(<pachinkoPegs> at line 1 asks for a board of 144000009 obstacles, more than the limit of 10000)", 0, 0},
        {"peg board 1e30 wide and high",
         R"(<scene><extras><pachinkoPegs width="1e30" height="1e30" depth="160"/></extras></scene>)",
         "<pachinkoPegs> at line 1 asks for a board of ", 0, 0},
        {"slicer board of negative height",
         R"(<scene><extras><pachinkoSlicers width="700" height="-900" depth="90"/></extras></scene>)",
         R"(<pachinkoSlicers> at line 1 has a negative width, height or depth)", 0, 0},
        {"second floor",
         R"(<scene><extras><floorForce y="0" texture="BaseWhite"/><floorForce y="-5" texture="BaseWhite"/></extras></scene>)",
         R"(<floorForce> at line 1 repeats an extra that a scene holds only once)", 0, 1},
        {"second peg board",
         R"(<scene><extras><pachinkoPegs width="750" height="541" depth="160"/><pachinkoPegs width="10" height="10" depth="1"/></extras></scene>)",
         R"(<pachinkoPegs> at line 1 repeats an extra that a scene holds only once)", 0, 1},
        {"room over an entity of its name",
         R"(<scene><nodes><node name="n"><entity name="Room" meshFile="box.mesh"/></node></nodes><extras><roomForce x="0" y="0" z="0" width="9" height="9" depth="9" mesh="box.mesh"/></extras></scene>)",
         R"(<roomForce> at line 1 would create the entity "Room", which already exists)", 0, 0},
        {"two nodes of one name",
         R"(<scene><nodes><node name="twin"/><node name="twin"><node name="child"/></node></nodes></scene>)",
         R"(<node> "twin" at line 1 names a scene node that already exists)", 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The recorder is declared after the scene and so destroyed before it, which deletes the
        // forces while their scene still exists.
        scene_test::HeadlessScene fresh;
        RecordingTarget recorder;
        CDotScene loader;
        const Ogre::Vector3 cameraBefore = fresh.camera()->getPosition();
        loader.parseDotSceneText(c.scene, fresh.sceneManager(), fresh.camera(), &recorder);

        EXPECT_EQ(fresh.CountLogLines("[dotSceneLoader] Error: " + c.logLine), 1);
        // The bare tag matches any line of the loader, so this also rules out warnings and
        // messages in another form.
        EXPECT_EQ(fresh.CountLogLines("[dotSceneLoader]"), 1);
        EXPECT_EQ(recorder.bodies.size(), c.bodies);
        EXPECT_EQ(recorder.forces.size(), c.forces);
        for (const auto& body : recorder.bodies)
            EXPECT_FALSE(body.position.isNaN());
        // Nothing that is not finite reached the renderer.
        EXPECT_FALSE(fresh.sceneManager()->isSkyBoxEnabled());
        EXPECT_EQ(fresh.camera()->getPosition(), cameraBefore);
        // Whether a node with a faulty child is kept is left open, hence the lookup first. If it
        // exists, its transform must be untouched as a whole: for the scale (1, -nan, 1) neither
        // the bad part nor the good ones may be set.
        for (const char* name : {"n", "twin"})
            if (fresh.sceneManager()->hasSceneNode(name))
            {
                Ogre::SceneNode* node = fresh.sceneManager()->getSceneNode(name);
                EXPECT_EQ(node->getPosition(), Ogre::Vector3::ZERO);
                EXPECT_EQ(node->getScale(), Ogre::Vector3::UNIT_SCALE);
            }
        // The same for the light: it may or may not have been created, but its range has to be
        // finite.
        if (fresh.sceneManager()->hasLight("l"))
            EXPECT_TRUE(std::isfinite(fresh.sceneManager()->getLight("l")->getAttenuationRange()));
        // The second "twin" is refused with everything in it; its child must not end up under the
        // first node of that name.
        EXPECT_FALSE(fresh.sceneManager()->hasSceneNode("child"));
    }
}

// The limits are inclusive: 200 bodies and 10,000 pegs are accepted. With x2 = 201 the row's step
// is 201 / 201 = 1, so body 200 stands at x = 200.
TEST(CDotSceneHostile, TheLargestAcceptedRowAndBoardAreBuilt)
{
    scene_test::HeadlessScene fresh;
    RecordingTarget recorder;
    CDotScene loader;
    loader.parseDotSceneText(
        R"(<scene><extras><randomSpawnX name="r" mbFile="a.MB" number="200"><position x1="0" x2="201" y="0" z="0"/></randomSpawnX></extras></scene>)",
        fresh.sceneManager(), fresh.camera(), &recorder);
    EXPECT_EQ(recorder.bodies.size(), 200u);
    EXPECT_EQ(recorder.bodies.back().position, Ogre::Vector3(200, 0, 0));
    EXPECT_EQ(fresh.CountLogLines("[dotSceneLoader]"), 0);

    // 160 rows of 63 and 62 pegs are exactly the limit; one row more is not.
    std::string error;
    // The distance between rows is the height of an equilateral triangle with the peg spacing of
    // 125 as its side, about 108.25.
    const double rowSpacing = 125.0 * std::sqrt(3.0) / 2.0;
    // A width of 7550 is 60.4 spacings, rounded up to 61, which gives rows of 62 and 63 pegs in
    // turn. The extra 1 pushes the height just past 158 row spacings, so it becomes 159, or 160
    // rows: 80 * 63 + 80 * 62 = 10,000.
    EXPECT_TRUE(PachinkoPegs::CheckBoardSize(7550, rowSpacing * 158 + 1, 1, error)) << error;
    EXPECT_FALSE(PachinkoPegs::CheckBoardSize(7550, rowSpacing * 159 + 1, 1, error));
    // One more row spacing makes 161 rows, and the added one is of the longer kind: 10,000 + 63 =
    // 10,063.
    EXPECT_EQ(error, "asks for a board of 10063 obstacles, more than the limit of 10000");
    PachinkoPegs board;
    board.SetBoard(7550, rowSpacing * 158 + 1, 1);
    EXPECT_EQ(board.Layout().rows, 160);
    // Columns counts the shorter rows; those in between have one peg more.
    EXPECT_EQ(board.Layout().columns, 62);
    // SetBoard enforces the limit itself and throws, so a caller that has not asked CheckBoardSize
    // first does not get an oversized board either.
    EXPECT_THROW(board.SetBoard(1e30, 1e30, 1), Physics::PhysicsException);
}
