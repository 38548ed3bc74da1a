/*
 * Drives a MeshBody through whole loads: each test writes a small definition, has it loaded into a
 * shared Ogre scene, then inspects the resulting lattice, cache file, renderers or exception text.
 * The fixture's Load writes the definition, captures what the load prints and hands it back, so
 * tests can tell a generated blueprint from one read out of a cache. File names carry state:
 * "name.MB" pairs with "name_cache.mbc" in the working directory, so a test that prepares a cache
 * must write it before it calls Load. Tests also share the scene, the object numbering and the
 * process-wide terminal count, which is why they compare against a baseline or a number read at
 * run time. Later tests damage a body and reload it, or push sizes and counts past their limits.
 */
#include "MeshBody.h"

#include "FracturingMeshRenderer.h"
#include "HeadlessOgre.h"
#include "LatticeBinding.h"
#include "MeshRenderer.h"
#include "PhysicsException.h"
#include "LatticeLimits.h"
#include "XmlDocument.h"
#include "XmlQuery.h"

#include "Body.h"
#include "PrecisionConversions.h"
#include "Region.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreSceneManager.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Meshes shared by the tests, built once: a closed cube of edge 20 at the origin, a box of
// (100, 50, 30) whose minimum corner is not at the origin, and a flat square.
void EnsureMeshes()
{
    // The flag is raised before the meshes are built, so a build that throws is not tried again by
    // the next test.
    static bool built = false;
    if (built)
        return;
    built = true;
    BuildTestMesh("cube.mesh", {BoxSubMesh({0, 0, 0}, {20, 20, 20})});
    // Three different edge lengths make a swapped axis show up as a wrong count. The box is
    // symmetric in x and z but spans 10 to 60 in y, so a placement that used mesh coordinates
    // would be off in height.
    BuildTestMesh("slab.mesh", {BoxSubMesh({-50, 10, -15}, {50, 60, 15})});
    BuildTestMesh("flat.mesh", {BoxSubMesh({0, 0, 0}, {20, 0, 20})});
}

// The terminal size is passed as text, not as a number, so that inputs such as "nan" or "1e-300"
// reach the loader exactly as written. The extra elements go in last, inside the root, and nothing
// is escaped.
std::string Definition(const std::string& mesh, const std::string& terminalSize, const std::string& extra = "")
{
    return "<meshBody><mesh>" + mesh + "</mesh><terminalSize>" + terminalSize +
           "</terminalSize><neighborhoodWidth>2</neighborhoodWidth>" + extra + "</meshBody>";
}

// The value 2 for angleDifMax is looked for again on the loaded body, so the renderer choice test
// must change with it.
const std::string Fracture = "<fractureSettings restLengthMultMin=\"0.5\" restLengthMultMax=\"1.5\" angleDifMax=\"2\"/>";

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& name)
{
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the grid as the cache stores it: k runs fastest and i slowest, so cell (i, j, k) is
// character (i * height + j) * depth + k. In a 2 x 2 x 2 lattice cell (1, 0, 0) is character 4.
// Comparisons with cache text depend on this loop order.
std::string OccupancyOf(const Physics::Body& body)
{
    std::string text;
    for (int i = 0; i < body.width; ++i)
        for (int j = 0; j < body.height; ++j)
            for (int k = 0; k < body.depth; ++k)
                text += body.terminalGrid[i][j][k] ? '1' : '0';
    return text;
}

class MeshBodyTest : public testing::Test
{
protected:
    // Runs before each test, and after the first one it costs just the check of the flag.
    void SetUp() override { EnsureMeshes(); }

    // Loads the definition text under the file name; returns what the load printed.
    std::string Load(MeshBody& meshBody, const std::string& fileName, const std::string& text,
                     Physics::Vector3 position = Physics::Vector3(0, 0, 0), bool forceFracture = false)
    {
        // Rewrites the definition on each call but leaves a cache file of the same base name to
        // the loader, which is how a second Load of one name can test reuse.
        WriteResourceFile(fileName, text);
        CaptureStdout();
        try
        {
            meshBody.LoadMBFile(TestSceneManager(), fileName, position, forceFracture, true);
        }
        catch (...)
        {
            // The capture must be ended before the exception leaves. Google Test allows one stdout
            // capture at a time, so a capture left open would abort the next Load. The bare throw
            // keeps the exception's type for the tests that expect an Ogre one.
            GetCapturedStdout();
            throw;
        }
        return GetCapturedStdout();
    }
};
}

TEST_F(MeshBodyTest, LatticeCoversTheMeshBoxAndStandsCentredOnThePosition)
{
    struct Case
    {
        const char* terminalSize;
        int width, height, depth;
        double spacingX;
    };
    // Each edge is cut into the smallest whole number of gaps no longer than the terminal size,
    // and has one node more than gaps. At size 12 the edge of 100 gives 8.33, so 9 gaps, 10 nodes
    // and a spacing of 100 / 9. The edges of 50 and 30 give 5 and 3 gaps, both of spacing 10.
    const Case cases[] = {{"10", 11, 6, 4, 10.0}, {"12", 10, 6, 4, 100.0 / 9}};
    for (const Case& c : cases)
    {
        MeshBody meshBody;
        Load(meshBody, std::string("slab") + c.terminalSize + ".MB", Definition("slab.mesh", c.terminalSize),
             Physics::Vector3(1000, 20, -5));
        const Physics::Body& body = *meshBody.body;
        EXPECT_EQ(body.width, c.width);
        EXPECT_EQ(body.height, c.height);
        EXPECT_EQ(body.depth, c.depth);
        EXPECT_DOUBLE_EQ(body.terminalSpacing.x, c.spacingX);
        EXPECT_DOUBLE_EQ(body.terminalSpacing.y, 10.0);
        EXPECT_DOUBLE_EQ(body.terminalSpacing.z, 10.0);
        // Where the box lies in mesh space plays no part in the placement.
        EXPECT_EQ(body.origin, Physics::Vector3(950, 20, -20));
        EXPECT_EQ(body.neighborhoodWidth, 2);
    }
}

TEST_F(MeshBodyTest, ClosedCubeOccupiesItsCornersByVertexAndItsInteriorByParity)
{
    MeshBody meshBody;
    std::string printed = Load(meshBody, "cube5.MB", Definition("cube.mesh", "5"));
    const Physics::Body& body = *meshBody.body;
    ASSERT_EQ(body.width, 5);
    ASSERT_EQ(body.height, 5);
    ASSERT_EQ(body.depth, 5);
    // Every other node is empty, but for those on the face z = 20 (k = 4): both rays start on
    // it, heading up and away, and meet it at distance 0 as their only crossing, which is odd.
    // At x = 20 (i = 4) the second ray starts 0.01 beyond the face and meets nothing.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            for (int k = 0; k < 5; ++k)
            {
                // The three conditions overlap: 8 corners, 27 interior nodes and 20 on the far
                // face, less the 2 corners counted twice, make 53 occupied nodes out of 125.
                const bool corner = i % 4 == 0 && j % 4 == 0 && k % 4 == 0;
                const bool interior = i > 0 && i < 4 && j > 0 && j < 4 && k > 0 && k < 4;
                const bool farFace = k == 4 && i < 4;
                EXPECT_EQ(body.terminalGrid[i][j][k], corner || interior || farFace) << i << j << k;
            }

    // The same inside test is asked directly, also for points that are not lattice nodes, such as
    // (3, 17, 2). The three outside points lie beyond the low z, high z and low x faces.
    EXPECT_TRUE(meshBody.IsPointInsideMesh(Ogre::Vector3(10, 10, 10)));
    EXPECT_TRUE(meshBody.IsPointInsideMesh(Ogre::Vector3(3, 17, 2)));
    EXPECT_FALSE(meshBody.IsPointInsideMesh(Ogre::Vector3(10, 10, -5)));
    EXPECT_FALSE(meshBody.IsPointInsideMesh(Ogre::Vector3(10, 10, 25)));
    EXPECT_FALSE(meshBody.IsPointInsideMesh(Ogre::Vector3(-3, 10, 10)));

    EXPECT_NE(printed.find("VIZEDADU: Loading .MB file \"cube5.MB\"\n"), std::string::npos);
    EXPECT_NE(printed.find("Generating blueprint from mesh (will be precached in future runs)\n"), std::string::npos);
    // Progress is printed for every hundredth index, so 125 nodes give two lines. The text is
    // matched as one piece to fix the order of the lines as well.
    EXPECT_NE(printed.find("Checking index 0 / 125\nChecking index 100 / 125\ndone\n"), std::string::npos) << printed;
}

TEST_F(MeshBodyTest, CacheIsWrittenOnceAndReusedWhileTheTerminalSizeMatches)
{
    // A whole and a fractional size are both used because the size has to come back from the cache
    // as the same text. At 2.5 the cube has 8 gaps an edge, so 9 nodes and a grid of 729
    // characters.
    for (const char* size : {"5", "2.5"})
    {
        SCOPED_TRACE(size);
        std::string file = std::string("cached") + size + ".MB";
        std::string cacheFile = std::string("cached") + size + "_cache.mbc";
        MeshBody first;
        Load(first, file, Definition("cube.mesh", size));

        XmlDocument cache;
        std::string error;
        ASSERT_EQ(LoadXmlFile(cacheFile, kMaxXmlFileBytes, cache, error), XmlFileProblem::None) << error;
        EXPECT_EQ(XmlGetString(&cache, "meshBodyCache.terminalSize"), size);
        EXPECT_EQ(XmlGetInt(&cache, "meshBodyCache.blueprint.width"), first.body->width);
        EXPECT_EQ(XmlGetInt(&cache, "meshBodyCache.blueprint.height"), first.body->height);
        EXPECT_EQ(XmlGetInt(&cache, "meshBodyCache.blueprint.depth"), first.body->depth);
        EXPECT_EQ(XmlGetString(&cache, "meshBodyCache.blueprint.terminalGrid"), OccupancyOf(*first.body));
        // The layout every earlier cache was written in: no declaration, four spaces a level.
        EXPECT_EQ(ReadFile(cacheFile), std::string("<meshBodyCache>\n    <terminalSize>") + size +
                                           "</terminalSize>\n    <blueprint>\n        <width>" +
                                           std::to_string(first.body->width) + "</width>\n        <height>" +
                                           std::to_string(first.body->height) + "</height>\n        <depth>" +
                                           std::to_string(first.body->depth) + "</depth>\n        <terminalGrid>" +
                                           OccupancyOf(*first.body) + "</terminalGrid>\n    </blueprint>\n"
                                           "</meshBodyCache>\n");

        // The first body is still alive here, so its grid can be compared with the one read from
        // the cache. Equal terminal counts show that the terminals are rebuilt from the text too,
        // not just the grid.
        MeshBody second;
        std::string printed = Load(second, file, Definition("cube.mesh", size));
        // The absence of the generation messages is the evidence that the cache was used, since
        // both ways lead to the same grid.
        EXPECT_EQ(printed.find("Generating"), std::string::npos) << printed;
        EXPECT_EQ(printed.find("Checking index"), std::string::npos);
        EXPECT_EQ(OccupancyOf(*second.body), OccupancyOf(*first.body));
        EXPECT_EQ(second.body->terminals.size(), first.body->terminals.size());
    }
}

TEST_F(MeshBodyTest, StaleOrUnreadableCacheIsRegeneratedAndRewritten)
{
    // Three ways for a cache to be passed over: it does not parse, it has no terminal size, or its
    // size of 4 differs from the 5 asked for. The last one is otherwise complete, and its 2 x 2 x
    // 2 lattice would show up as a width of 2.
    const std::string caches[] = {
        "not xml at all <<<",
        "<meshBodyCache><blueprint><width>2</width></blueprint></meshBodyCache>",
        "<meshBodyCache><terminalSize>4</terminalSize><blueprint><width>2</width><height>2</height>"
        "<depth>2</depth><terminalGrid>11111111</terminalGrid></blueprint></meshBodyCache>",
    };
    for (const std::string& stale : caches)
    {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before Load reads it.
        std::ofstream("stale_cache.mbc") << stale;
        MeshBody meshBody;
        std::string printed = Load(meshBody, "stale.MB", Definition("cube.mesh", "5"));
        EXPECT_NE(printed.find("Generating blueprint"), std::string::npos) << stale;
        EXPECT_EQ(meshBody.body->width, 5);
        XmlDocument cache;
        std::string error;
        ASSERT_EQ(LoadXmlFile("stale_cache.mbc", kMaxXmlFileBytes, cache, error), XmlFileProblem::None) << error;
        EXPECT_EQ(XmlGetString(&cache, "meshBodyCache.terminalSize"), "5");
    }
}

TEST_F(MeshBodyTest, MatchingButBrokenCachesRaiseTheirMessages)
{
    // The size agrees with the definition below, so these caches get past the comparison that
    // would send a stale one to generation. What is wrong further in then surfaces as an
    // exception.
    const std::string head = "<meshBodyCache><terminalSize>5</terminalSize><blueprint>";
    struct Case
    {
        std::string cache;
        std::string message;
    };
    // The second case lacks the width, depth and grid, yet the message names the width, so the
    // width is read before the other two. In the last case a single node along y leaves no gap to
    // divide the height by, and the message names the cache as the source, not the definition.
    const Case cases[] = {
        {head + "<width>5</width><height>5</height><depth>5</depth></blueprint></meshBodyCache>",
         "Could not find node:  meshBodyCache.blueprint.terminalGrid"},
        {head + "<height>5</height></blueprint></meshBodyCache>", "Could not find node:  meshBodyCache.blueprint.width"},
        // All cells empty: the first vertex finds no terminal.
        {head + "<width>5</width><height>5</height><depth>5</depth><terminalGrid>0</terminalGrid></blueprint>"
                "</meshBodyCache>",
         "Error connecting 3D mesh to physics blueprint. Cache file may be corrupt! Try deleting it (it's the "
         "_cache.mbc file in your working directory). Cache file: \"broken_cache.mbc\""},
        {head + "<width>5</width><height>1</height><depth>5</depth><terminalGrid>1</terminalGrid></blueprint>"
                "</meshBodyCache>",
         "Mesh body \"broken_cache.mbc\": the lattice has 1 node(s) along the y axis, at least 2 are needed (a flat "
         "mesh, or a terminal size larger than the mesh)"},
    };
    for (const Case& c : cases)
    {
        std::ofstream("broken_cache.mbc") << c.cache;
        MeshBody meshBody;
        try
        {
            Load(meshBody, "broken.MB", Definition("cube.mesh", "5"));
            ADD_FAILURE() << "no exception for " << c.cache;
        }
        catch (const PhysicsException& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // No fallback to generation, and the user's cache is left as it was.
        EXPECT_EQ(ReadFile("broken_cache.mbc"), c.cache);
    }
}

// Calls LoadBlueprintFromCache directly, which replaces the body without tying the skin's vertices
// to terminals. That is why an empty grid passes here, while the same emptiness met during a full
// load ends in the connection error.
TEST_F(MeshBodyTest, OccupancyTextFillsCellsInLatticeOrderAndAShortTextLeavesTheRestEmpty)
{
    MeshBody meshBody;
    Load(meshBody, "order.MB", Definition("cube.mesh", "20"));  // a 2 x 2 x 2 lattice
    struct Case
    {
        std::string text;
        std::vector<std::array<int, 3>> occupied;
    };
    // In a 2 x 2 x 2 lattice the character index is 4i + 2j + k. "0x11" therefore sets characters
    // 2 and 3, the cells (0, 1, 0) and (0, 1, 1), and characters 4 to 7 are missing.
    const Case cases[] = {
        {"10000001", {{0, 0, 0}, {1, 1, 1}}},
        {"01000000", {{0, 0, 1}}},
        {"00100000", {{0, 1, 0}}},
        {"00001000", {{1, 0, 0}}},
        {"0x11", {{0, 1, 0}, {0, 1, 1}}},  // any other character is empty; the rest is missing
        {"", {}},
    };
    for (const Case& c : cases)
    {
        meshBody.LoadBlueprintFromCache(Physics::Vector3(0, 0, 0), 1, 0, 0, 0, 2, 2, 2, c.text);
        // Equal counts together with each listed cell being occupied prove that no other cell is.
        EXPECT_EQ(meshBody.body->terminals.size(), c.occupied.size()) << c.text;
        for (const auto& cell : c.occupied)
            EXPECT_TRUE(meshBody.body->terminalGrid[cell[0]][cell[1]][cell[2]]) << c.text;
    }
}

TEST_F(MeshBodyTest, FlatMeshNamesTheFileAndAxisInsteadOfDividingByZero)
{
    MeshBody meshBody;
    try
    {
        // A height of 0 gives 0 gaps and so 1 node along y, and a spacing worked out from that
        // would be 0 / 0. The error has to come before the division.
        Load(meshBody, "flat.MB", Definition("flat.mesh", "5"));
        FAIL() << "no exception";
    }
    catch (const PhysicsException& e)
    {
        EXPECT_STREQ(e.what(), "Mesh body \"flat.MB\": the lattice has 1 node(s) along the y axis, at least 2 are "
                               "needed (a flat mesh, or a terminal size larger than the mesh)");
    }
}

TEST_F(MeshBodyTest, MissingFilesRaiseTheRenderersOwnException)
{
    MeshBody missingFile;
    // Calls the loader itself, because the helper would first create the file that has to be
    // missing.
    EXPECT_THROW(missingFile.LoadMBFile(TestSceneManager(), "nowhere.MB", Physics::Vector3(0, 0, 0), false, true),
                 Ogre::FileNotFoundException);
    MeshBody missingMesh;
    EXPECT_THROW(Load(missingMesh, "nomesh.MB", Definition("nomesh.mesh", "5")), Ogre::Exception);
}

TEST_F(MeshBodyTest, BodiesOfOneFileGetNumberedObjectNamesAndCoexist)
{
    // Both bodies stay alive together, so any object name they shared would clash in the one
    // scene.
    MeshBody first, second;
    Load(first, "twins.MB", Definition("cube.mesh", "10"));
    Load(second, "twins.MB", Definition("cube.mesh", "10"));
    const std::string& firstName = first.renderer->skin.name;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. It is an assertion because the parsing below needs the number to begin right after
    // these 7 characters.
    ASSERT_EQ(firstName.rfind("Object ", 0), 0u);
    // The number is read from the name, not assumed, since bodies loaded by earlier tests move the
    // counter on. Parsing stops at the colon.
    int number = std::stoi(firstName.substr(7));
    EXPECT_EQ(firstName, "Object " + std::to_string(number) + ": cube.mesh");
    std::string secondName = "Object " + std::to_string(number + 1) + ": cube.mesh";
    EXPECT_EQ(second.renderer->skin.name, secondName);

    Ogre::SceneManager* scene = TestSceneManager();
    for (const std::string& name : {firstName, secondName})
    {
        EXPECT_TRUE(scene->hasEntity(name));
        EXPECT_TRUE(scene->hasSceneNode(name + " SceneNode"));
        EXPECT_TRUE(scene->hasEntity(name + " QuickRenderer entity"));
        EXPECT_TRUE(scene->hasSceneNode(name + " QuickRenderer node"));
        EXPECT_TRUE(scene->hasBillboardSet(name + " billboard set"));
        EXPECT_TRUE(scene->hasSceneNode(name + " BillboardRenderer node"));
    }
}

TEST_F(MeshBodyTest, FractureSettingsOrTheOverrideChooseTheFracturingRenderer)
{
    struct Case
    {
        std::string extra;
        bool force;
        bool fracturing;
        double angleDifMax;
    };
    // Forcing the fracturing renderer without any settings leaves angleDifMax at 0, while the
    // settings alone are enough to choose that renderer and bring their value of 2.
    const Case cases[] = {{"", false, false, 0.0}, {"", true, true, 0.0}, {Fracture, false, true, 2.0}};
    for (const Case& c : cases)
    {
        MeshBody meshBody;
        Load(meshBody, "choice.MB", Definition("cube.mesh", "10", c.extra), Physics::Vector3(0, 0, 0), c.force);
        EXPECT_EQ(meshBody.fracturingEnabled, c.fracturing);
        EXPECT_EQ(meshBody.body->fracturing, c.fracturing);
        EXPECT_EQ(meshBody.body->angleDifMax, c.angleDifMax);
        // The two casts must give opposite answers: the fracturing renderer is not a kind of
        // MeshRenderer, so code that holds the base pointer cannot treat one as the other.
        EXPECT_EQ(dynamic_cast<FracturingMeshRenderer*>(meshBody.renderer) != nullptr, c.fracturing);
        EXPECT_EQ(dynamic_cast<MeshRenderer*>(meshBody.renderer) != nullptr, !c.fracturing);
        if (c.fracturing)
            EXPECT_TRUE(TestSceneManager()->hasEntity(meshBody.renderer->skin.name + " inside entity"));
    }
}

TEST_F(MeshBodyTest, ModesShowOneRendererAndRenderRedrawsOncePerChange)
{
    MeshBody meshBody;
    Load(meshBody, "modes.MB", Definition("cube.mesh", "10"));
    EXPECT_EQ(meshBody.renderingMode, Terminals);
    // Reads visibility in the order mesh, quick, billboards. It looks the objects up anew at each
    // call, so it reports the state after the latest mode change.
    auto visible = [&] {
        return std::array<bool, 3>{meshBody.renderer->entity->getVisible(), meshBody.quickRenderer.entity->getVisible(),
                                   meshBody.billboardRenderer.billboardSet->getVisible()};
    };
    EXPECT_EQ(visible(), (std::array<bool, 3>{false, false, true}));
    meshBody.SetRenderingMode(Mesh);
    EXPECT_EQ(visible(), (std::array<bool, 3>{true, false, false}));
    meshBody.SetRenderingMode(Quick);
    EXPECT_EQ(visible(), (std::array<bool, 3>{false, true, false}));

    // Drawn state is observable through the billboards: they move only when redrawn.
    meshBody.SetRenderingMode(Terminals);
    // The reference and the billboard pointer belong to the same index. They stay usable because
    // nothing below reloads the body or replaces its terminals.
    Physics::Terminal& terminal = meshBody.body->terminals[0];
    Ogre::Billboard* billboard = meshBody.billboardRenderer.billboards[0];
    meshBody.Render();
    // The terminal is moved behind the renderer's back. The next Render must ignore it, since
    // Update is what marks the drawing as out of date.
    terminal.Position().y += 7;
    meshBody.Render();
    // The position is narrowed to float because the billboard stores floats, and comparing with
    // the wider value could differ by rounding alone.
    EXPECT_NE(billboard->getPosition().y, float(terminal.Position().y));  // second Render drew nothing
    meshBody.Update();
    meshBody.Render();
    EXPECT_EQ(billboard->getPosition().y, float(terminal.Position().y));

    // An unknown mode is stored, changes no visibility and redraws nothing.
    meshBody.SetRenderingMode(static_cast<RenderingMode>(7));
    // The billboards stay visible from the mode before, yet moving the terminal leaves them where
    // they are, since no renderer answers to mode 7. Render still marks the body as rendered.
    EXPECT_EQ(meshBody.renderingMode, 7);
    EXPECT_EQ(visible(), (std::array<bool, 3>{false, false, true}));
    terminal.Position().y += 7;
    meshBody.Render();
    EXPECT_TRUE(meshBody.rendered);
    EXPECT_NE(billboard->getPosition().y, float(terminal.Position().y));
}

TEST_F(MeshBodyTest, ReloadHealsFracturesAndPutsTerminalsAtRest)
{
    MeshBody meshBody;
    Load(meshBody, "reload.MB", Definition("cube.mesh", "5", Fracture), Physics::Vector3(30, 5, -10));
    // This reference is taken before the reloads and used after them, so Reload has to restore the
    // body in place instead of building a new one.
    Physics::Body& body = *meshBody.body;
    meshBody.SetRenderingMode(Mesh);

    // Tear the body apart and fling it.
    for (Physics::Terminal& t : body.terminals)
    {
        for (int d = 0; d < Physics::kDirectionCount; ++d)
            t.Unlink(d);
        t.broken = true;
        t.Position() += Physics::Vector3(3, -40, 8);
        // A previous position that differs from the current one stands for motion, so the reload
        // has to make the two equal again for the body to start without speed.
        t.PreviousPosition() = t.Position() + Physics::Vector3(1, 1, 1);
    }
    meshBody.Update();
    meshBody.Render();
    // Shows that the damage reached the skin. Without it the later check for white vertices could
    // pass on a skin that had never been tinted.
    bool tinted = false;
    for (const SkinVertex& v : meshBody.renderer->skin.vertices)
        tinted = tinted || v.colour[1] < 1.0f;
    EXPECT_TRUE(tinted);

    meshBody.Reload(Physics::Vector3(30, 5, -10), Ogre::Quaternion::IDENTITY);
    for (Physics::Terminal& t : body.terminals)
    {
        EXPECT_EQ(t.Position(), t.RestPosition() + body.origin);
        // Equal current and previous positions mean no leftover motion.
        EXPECT_EQ(t.PreviousPosition(), t.Position());
        EXPECT_FALSE(t.broken);
        for (int d = 0; d < 6; ++d)
            EXPECT_EQ(t.Neighbor(d) != nullptr, t.HadNeighbor(d));
    }
    // The comparison above would also hold if no terminal had any neighbour, then or now. The
    // centre of the 5 x 5 x 5 lattice must have a real link towards +z.
    EXPECT_NE(body.TerminalAt(2, 2, 2)->Neighbor(Physics::kPlusZ), nullptr);
    // Render is not called after the reload, so the colours must be reset by Reload itself.
    for (const SkinVertex& v : meshBody.renderer->skin.vertices)
        EXPECT_EQ(std::vector<float>(v.colour, v.colour + 4), (std::vector<float>{1, 1, 1, 1}));

    // Turned a quarter about y around the lattice's first cell.
    Ogre::Quaternion quarter(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    meshBody.Reload(Physics::Vector3(0, 0, 0), quarter);
    Physics::Vector3 first(-10, 0, -10);  // the lattice's first cell: centred in x and z
    for (Physics::Terminal& t : body.terminals)
    {
        // A quarter turn about +y takes (x, y, z) to (z, y, -x). The rest point (20, 0, 0) thus
        // lands at (0, 0, -20) from the first cell, that is at (-10, 0, -30).
        Physics::Vector3 expected = first + Physics::Vector3(t.RestPosition().z, t.RestPosition().y, -t.RestPosition().x);
        // The turn passes through a quaternion whose parts are rounded, so the result is compared
        // with a tolerance and not exactly.
        EXPECT_NEAR((t.Position() - expected).Length(), 0.0, 1e-4);
    }
}

TEST_F(MeshBodyTest, AReloadedBodyIsDrawnWhereItLiesBeforeAnyStep)
{
    MeshBody meshBody;
    Load(meshBody, "reload_draw.MB", Definition("cube.mesh", "5", Fracture), Physics::Vector3(30, 5, -10));
    Physics::Body& body = *meshBody.body;
    // A copy, here (20, 5, -20), so the expected places do not follow whatever the reloads do to
    // body.origin.
    const Physics::Vector3 origin = body.origin;
    const Ogre::Quaternion quarter(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    const Physics::Vector3 quarterPlacement(-10, 0, -10);  // the lattice's first cell, as above

    // Cut the body in two across x and move the halves apart and turn one, as steps after a
    // weapon stroke would leave them: terminals and the regions the skin is drawn from.
    const double cut = 0.5 * (body.width - 1);
    for (size_t n = 0; n < body.terminals.size(); ++n)
    {
        Physics::Terminal& t = body.terminals[n];
        const bool right = t.latticeIndex.i > cut;
        for (int d = 0; d < Physics::kDirectionCount; ++d)
            if (const Physics::Terminal* link = t.Neighbor(d); link && (link->latticeIndex.i > cut) != right)
            {
                t.Unlink(d);
                t.broken = true;
            }
        // Regions and terminals share one index. Both have to be moved, because the skin is drawn
        // from the regions and a reload that reset just the terminals would leave it behind.
        Physics::Region& region = body.regions[n];
        const Physics::Vector3 shift = right ? Physics::Vector3(400, -300, 0) : Physics::Vector3(-250, 100, 80);
        t.Position() += shift;
        region.translation += shift;
        // These columns send x to y and y to -x, a quarter turn about z. It gives the reload a
        // rotation to undo besides the shift.
        if (right)
            region.rotation = Physics::Matrix3::FromColumns(Physics::Vector3(0, 1, 0), Physics::Vector3(-1, 0, 0),
                                                            Physics::Vector3(0, 0, 1));
    }

    struct Case
    {
        const char* what;
        RenderingMode mode;
        Physics::Vector3 at;
        Ogre::Quaternion orientation;
        // Where a point of the rest shape (mesh box minimum at the lattice's first cell) is drawn.
        std::function<Physics::Vector3(const Physics::Vector3&)> expected;
    };
    // The cases run in order on one body, so each starts from what the one before left behind. The
    // lambdas capture locals by reference, which holds as they are called within this test.
    const Case cases[] = {
        {"at rest where it was loaded", Mesh, Physics::Vector3(30, 5, -10), Ogre::Quaternion::IDENTITY,
         [&](const Physics::Vector3& p) { return origin + p; }},
        {"turned a quarter", Mesh, Physics::Vector3(0, 0, 0), quarter,
         [&](const Physics::Vector3& p) { return quarterPlacement + Physics::Vector3(p.z, p.y, -p.x); }},
        {"drawn as lattice boxes", Quick, Physics::Vector3(30, 5, -10), Ogre::Quaternion::IDENTITY,
         [&](const Physics::Vector3& p) { return origin + p; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        meshBody.SetRenderingMode(c.mode);
        // Draws the torn state first. The renderer then holds outdated geometry and the body
        // counts as rendered, so the Render after Reload shows something new only if Reload itself
        // marks the drawing as out of date.
        meshBody.Update();
        meshBody.Render();
        // No step between the reload and the drawing, as when R is pressed while paused.
        meshBody.Reload(c.at, c.orientation);
        meshBody.Render();
        ASSERT_TRUE(meshBody.rendered);
        if (c.mode == Mesh)
        {
            // Every corner, welded seams included, sits on the rest shape where the body now lies:
            // no triangle reaches across to where a piece used to be.
            double worst = 0.0;
            // The vertex's own rest position is carried through the expected placement, so one
            // loop serves the straight and the turned case. Keeping the largest distance gives one
            // result per case instead of one for each vertex.
            for (const SkinVertex& v : meshBody.renderer->skin.vertices)
                worst = std::max(worst, (ToPhysicsVector(v.position) - c.expected(v.localPosition)).Length());
            EXPECT_LT(worst, 1e-3);
        }
        else
        {
            // Every box is centred on its terminal and not turned: its first corner lies half a
            // spacing off towards +x, -y, +z. Eight corners of position and normal per box.
            constexpr int kFloatsPerBox = 8 * 6;
            const float* boxes = meshBody.quickRenderer.vertexArray.data();
            const Physics::Vector3 half = body.terminalSpacing * 0.5;
            double worst = 0.0;
            for (size_t n = 0; n < body.terminals.size(); ++n)
            {
                // With a spacing of 5 the first corner is offset by (2.5, -2.5, 2.5). A box still
                // turned by its old region would put that corner elsewhere even with its centre in
                // the right place.
                const Physics::Vector3 corner = c.expected(body.terminals[n].RestPosition()) +
                                                Physics::Vector3(half.x, -half.y, half.z);
                worst = std::max(worst, (ToPhysicsVector(boxes + n * kFloatsPerBox) - corner).Length());
            }
            EXPECT_LT(worst, 1e-3);
        }
        // Pull the pieces apart again for the next case.
        for (size_t n = 0; n < body.terminals.size(); ++n)
            if (body.terminals[n].latticeIndex.i > cut)
            {
                body.regions[n].translation += Physics::Vector3(400, -300, 0);
                for (int d = 0; d < Physics::kDirectionCount; ++d)
                    if (const Physics::Terminal* link = body.terminals[n].Neighbor(d); link && link->latticeIndex.i <= cut)
                        body.terminals[n].Unlink(d);
            }
    }
}

TEST_F(MeshBodyTest, HostileCachesAreRefusedByNameOrRegeneratedAndNeverChanged)
{
    // Opening tags alone, none of them closed, so a reader that recursed once per level would go
    // 40000 calls deep.
    std::string nested;
    for (int n = 0; n < 40000; ++n)
        nested += "<a>";
    const std::string head = "<meshBodyCache><terminalSize>5</terminalSize><blueprint>";
    // Builds a cache that is well formed and matches the definition's size. The counts are strings
    // so that values too large for an int can be written.
    auto blueprint = [&](const std::string& w, const std::string& h, const std::string& d, const std::string& grid) {
        return head + "<width>" + w + "</width><height>" + h + "</height><depth>" + d + "</depth><terminalGrid>" +
               grid + "</terminalGrid></blueprint></meshBodyCache>";
    };
    struct Case
    {
        const char* what;
        std::string cache;
        std::string message;  // empty: the blueprint is generated instead
    };
    // 1000 x 1000 x 2 is exactly 2000000, so the cell limit itself is allowed. 4294967298 is 2^32
    // + 2, which cut to 32 bits would pass as a harmless 2; the message shows it held at
    // 2147483647 instead. 101 x 100 x 25 gives 252500, few enough cells but too many terminals.
    // TerminalsInUse is read when this table is built and still fits later, because each case's
    // body is gone before the next begins.
    const Case cases[] = {
        {"character cut off at the end", head + "<width>5</width><terminalGrid>1\xE2\x82", ""},
        {"nested 40000 deep", nested, ""},
        // Exactly at the cell limit: built, but its one terminal leaves the other vertices unbound.
        {"lattice at the cell limit", blueprint("1000", "1000", "2", "1"),
         std::string(MeshBindingErrorText) + " Cache file: \"hostile_cache.mbc\""},
        {"lattice over the cell limit", blueprint("2000", "2000", "2000", "1"),
         "Mesh body \"hostile_cache.mbc\": meshBodyCache.blueprint gives a lattice of 2000 x 2000 x 2000 cells, more "
         "than the limit of 2000000; use a larger terminal size"},
        {"counts that wrap", blueprint("4294967298", "4294967298", "2", "1"),
         "Mesh body \"hostile_cache.mbc\": meshBodyCache.blueprint gives a lattice of 2147483647 x 2147483647 x 2 "
         "cells, more than the limit of 2000000; use a larger terminal size"},
        {"more terminals than the process may hold", blueprint("101", "100", "25", std::string(252500, '1')),
         "Mesh body \"hostile_cache.mbc\": meshBodyCache.blueprint.terminalGrid holds 252500 terminals; with the " +
             std::to_string(TerminalsInUse()) + " of the bodies already loaded that is more than the limit of 250000 "
             "terminals in all"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Binary mode keeps the bytes as given, among them the first two of a three-byte UTF-8
        // character.
        std::ofstream("hostile_cache.mbc", std::ios::binary) << c.cache;
        MeshBody meshBody;
        std::string printed;
        // A text no exception would carry, so that a load that succeeds cannot be mistaken for one
        // that threw an empty message.
        std::string message = "(no exception)";
        try
        {
            printed = Load(meshBody, "hostile.MB", Definition("cube.mesh", "5"));
        }
        catch (const PhysicsException& e)
        {
            message = e.what();
        }
        if (c.message.empty())
        {
            EXPECT_EQ(message, "(no exception)");
            // The match stops at "Error=", which leaves the wording of the XML reader's own report
            // open.
            EXPECT_NE(printed.find("VIZEDADU: Not using the cache file \"hostile_cache.mbc\": Error="),
                      std::string::npos)
                << printed;
            EXPECT_NE(printed.find("Generating blueprint"), std::string::npos);
            ASSERT_NE(meshBody.body, nullptr);
            EXPECT_EQ(meshBody.body->width, 5);
            // Replaced by the generated blueprint, as any unreadable cache is.
            EXPECT_EQ(ReadFile("hostile_cache.mbc").rfind("<meshBodyCache>\n    <terminalSize>5</terminalSize>", 0), 0u);
        }
        else
        {
            EXPECT_EQ(message, c.message);
            // Refused, with no fallback: the user's file stays as it was.
            EXPECT_EQ(ReadFile("hostile_cache.mbc"), c.cache);
        }
    }
}

TEST_F(MeshBodyTest, AFolderInTheCachesPlaceIsReportedAndTheBlueprintGenerated)
{
    // mkdir fails if the name exists already, so the test needs a working directory without such
    // an entry.
    ASSERT_EQ(mkdir("folder_cache.mbc", 0755), 0);
    MeshBody meshBody;
    // Asked to write the cache too: the write fails quietly, as any unwritable cache does.
    std::string printed = Load(meshBody, "folder.MB", Definition("cube.mesh", "5"));
    EXPECT_NE(printed.find("VIZEDADU: Not using the cache file \"folder_cache.mbc\": 'folder_cache.mbc' is a folder, "
                           "not an XML file\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Generating blueprint"), std::string::npos);
    EXPECT_EQ(meshBody.body->width, 5);
    struct stat status;
    ASSERT_EQ(stat("folder_cache.mbc", &status), 0);
    // The folder must still be there, so the attempt to write the cache has not replaced it.
    EXPECT_TRUE(S_ISDIR(status.st_mode));
}

TEST_F(MeshBodyTest, DefinitionsAskingForTooLargeALatticeAreRefusedBeforeGenerating)
{
    struct Case
    {
        const char* terminalSize;
        std::string message;
    };
    // For 0.3 the edges give 334, 167 and 100 gaps, hence 335 x 168 x 101, or 5684280 cells. At
    // 1e-300 each count is held at the largest int, and the product of three such counts does not
    // fit in 64 bits, so the limit cannot be tested by plain multiplication.
    const Case cases[] = {
        // 335 x 168 x 101 cells: refused before any cell is allocated or tested.
        {"0.3", "Mesh body \"huge.MB\": meshBody.terminalSize gives a lattice of 335 x 168 x 101 cells, more than the "
                "limit of 2000000; use a larger terminal size"},
        {"1e-300", "Mesh body \"huge.MB\": meshBody.terminalSize gives a lattice of 2147483647 x 2147483647 x "
                   "2147483647 cells, more than the limit of 2000000; use a larger terminal size"},
        {"nan", "Mesh body file \"huge.MB\": terminalSize must be a positive number, not \"nan\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.terminalSize);
        const std::string text = Definition("slab.mesh", c.terminalSize);
        MeshBody meshBody;
        try
        {
            std::string printed = Load(meshBody, "huge.MB", text);
            ADD_FAILURE() << "no exception";
        }
        catch (const PhysicsException& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The refusal comes before a body exists and before any cache is written, so a corrected
        // definition of the same name starts afresh.
        EXPECT_EQ(meshBody.body, nullptr);
        EXPECT_FALSE(std::ifstream("huge_cache.mbc").good());
    }
}

TEST_F(MeshBodyTest, AGeneratedLatticeOfMoreTerminalsThanTheProcessMayHoldIsNotBuilt)
{
    // 68 x 68 x 68 nodes inside a closed cube: about 300,000 terminals.
    MeshBody meshBody;
    // A baseline instead of zero, as the count covers the whole process.
    const int64_t before = TerminalsInUse();
    try
    {
        // 20 / 0.3 gives 67 gaps and 68 nodes an edge. The 314432 cells are below the cell limit,
        // so this load gets as far as generation and fails once the occupied nodes have been
        // counted.
        Load(meshBody, "dense.MB", Definition("cube.mesh", "0.3"));
        FAIL() << "no exception";
    }
    catch (const PhysicsException& e)
    {
        // The start and the end of the message are checked separately, leaving out the exact
        // number of terminals, which depends on how the nodes on the faces turn out.
        EXPECT_EQ(std::string(e.what()).rfind("Mesh body \"dense.MB\": the lattice generated at meshBody.terminalSize "
                                              "holds ",
                                              0),
                  0u)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("more than the limit of 250000 terminals in all"), std::string::npos);
    }
    // Unlike a refusal for too many cells, this one leaves a body behind, but without terminals
    // and without any claim on the shared count.
    EXPECT_TRUE(meshBody.body->terminals.empty());
    EXPECT_EQ(TerminalsInUse(), before);
    EXPECT_FALSE(std::ifstream("dense_cache.mbc").good());
}

TEST_F(MeshBodyTest, TerminalsCountAgainstTheLimitWhileTheirBodyLives)
{
    const int64_t before = TerminalsInUse();
    // Declared outside the block so the number outlives the body. The check that it is above 0
    // keeps the other comparisons from passing on an empty lattice.
    size_t terminals = 0;
    {
        MeshBody meshBody;
        Load(meshBody, "counted.MB", Definition("cube.mesh", "5"));
        terminals = meshBody.body->terminals.size();
        EXPECT_EQ(TerminalsInUse(), before + int64_t(terminals));
        // Replacing the body gives the old one's terminals back.
        meshBody.LoadBlueprintFromCache(Physics::Vector3(0, 0, 0), 1, 0, 0, 0, 2, 2, 2, "10000001");
        // The text has two occupied cells, so the count stands 2 above the baseline. If the old
        // body's terminals were still counted, it would be higher by all of them.
        EXPECT_EQ(TerminalsInUse(), before + 2);
    }
    EXPECT_GT(terminals, 0u);
    // The body was destroyed at the end of the block, and that alone must bring the count back.
    EXPECT_EQ(TerminalsInUse(), before);
}

TEST_F(MeshBodyTest, AMissingValueOfADefinitionNamesTheFile)
{
    MeshBody meshBody;
    try
    {
        // The definition is written out here because the helper cannot leave out the size. The
        // message puts the definition's name in front of the missing path, whereas a node missing
        // from a cache is reported by its path alone.
        Load(meshBody, "nosize.MB", "<meshBody><mesh>cube.mesh</mesh><neighborhoodWidth>2</neighborhoodWidth></meshBody>");
        FAIL() << "no exception";
    }
    catch (const PhysicsException& e)
    {
        EXPECT_STREQ(e.what(), "Mesh body file \"nosize.MB\": Could not find node:  meshBody.terminalSize");
    }
}
