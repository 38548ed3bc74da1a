// Loading, generating and saving the testbed's body files through a mesh body.

#include "testbed/meshbody/MeshBody.h"

#include "testbed/engine/Body.h"

#include "HeadlessOgre.h"
#include "LatticeLimits.h"
#include "XmlDocument.h"

#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreSceneManager.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>

namespace {

// Used to compare a file byte for byte before and after a load, which shows whether the load wrote
// to it.
std::string ReadWholeFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the next line loads it.
void WriteWholeFile(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

// Loads with the console captured; the console text goes to output.
bool Load(Testbed::MeshBody& meshBody, const std::string& file, Physics::Vector3 at, bool save, std::string& output) {
    // The capture must be started and fetched around the same load: gtest allows one stdout
    // capture at a time. Output is replaced, not appended to, so a test can pass the same string
    // to several loads.
    testing::internal::CaptureStdout();
    bool loaded = meshBody.LoadMBFile(TestSceneManager(), file, at, save);
    output = testing::internal::GetCapturedStdout();
    return loaded;
}

// Puts a body file on a single line, unlike the indented layout the writer uses, so a file that
// was written back cannot be mistaken for an untouched one. The values go in as given, which lets
// a test pass text that is no number. Without a blueprint argument the element is left out and the
// lattice has to be generated.
std::string BodyFile(const std::string& mesh, const std::string& width, const std::string& weights,
                     const std::string& terminalSize, const std::string& blueprint = "") {
    return "<MeshBody><Mesh>" + mesh + "</Mesh><Filter><Width>" + width + "</Width><Weights>" + weights +
           "</Weights></Filter><TerminalSize>" + terminalSize + "</TerminalSize>" + blueprint + "</MeshBody>";
}

// Takes the sizes as text, so that a case can hold a value beyond 32 bits or leave the grid at
// odds with the sizes.
std::string Blueprint(const std::string& w, const std::string& h, const std::string& d, const std::string& grid) {
    return "<Blueprint><Width>" + w + "</Width><Height>" + h + "</Height><Depth>" + d + "</Depth><TerminalGrid>" + grid +
           "</TerminalGrid></Blueprint>";
}

// One digit per cell in the order of the body's own grid, which is also the order of TerminalGrid
// in the file.
std::string GridOf(const Testbed::Body& body) {
    std::string grid;
    for (char cell : body.terminalGrid) grid += cell ? '1' : '0';
    return grid;
}

const std::string kBoxMesh = "tb file box.mesh";

class MeshBodyFile : public testing::Test {
protected:
    // Runs once before the first test of the suite. The box measures 30 x 20 x 10, the extents
    // behind the cell counts in the tests below.
    static void SetUpTestSuite() { BuildTestMesh(kBoxMesh, {BoxSubMesh({0, 0, 0}, {30, 20, 10})}); }
};

}  // namespace

TEST_F(MeshBodyFile, AGeneratedBlueprintIsSavedAndTheNextLoadBuildsTheSameLattice) {
    // The second weight carries a unit on purpose: its text must be kept in the saved file while
    // its number is used in the body. The size 4.1 divides none of the box's sides evenly.
    WriteWholeFile("roundtrip.MB", BodyFile(kBoxMesh, "2", "0.5, 0.25 g", "4.1"));
    std::string output;
    Testbed::MeshBody first;
    ASSERT_TRUE(Load(first, "roundtrip.MB", Physics::Vector3(100, 200, 300), true, output));
    // A weight in a form other than a plain number is read as its leading number, with a warning.
    EXPECT_EQ(output, "TESTBED: Loading .MB file \"roundtrip.MB\"\n"
                      "TESTBED: Warning: test file 'roundtrip.MB': MeshBody.Filter.Weights item 2 ' 0.25 g' is not "
                      "a plain number, read as 0.25\n");
    const Testbed::Body& a = *first.GetBody();
    // ceil(extent / 4.1) + 1 cells per axis.
    EXPECT_EQ(a.width, 9);
    // Along y, 20 / 4.1 is 4.88, rounded up to 5, plus 1 gives 6. Along x it is 7.32, so 8 + 1 =
    // 9, and along z 2.44, so 3 + 1 = 4.
    EXPECT_EQ(a.height, 6);
    EXPECT_EQ(a.depth, 4);

    // The user's weights and the fractional size survive in the written file, in order.
    const std::string saved = ReadWholeFile("roundtrip.MB");
    // The weights appear as the user typed them, "0.25 g" included, not as the numbers 0.5 and
    // 0.25 that were read from them. The grid is taken from the body in memory, which ties the
    // file to the lattice that was really built.
    EXPECT_EQ(saved, "<MeshBody>\n"
                     "    <Mesh>" + kBoxMesh + "</Mesh>\n"
                     "    <Filter>\n"
                     "        <Width>2</Width>\n"
                     "        <Weights>0.5, 0.25 g</Weights>\n"
                     "    </Filter>\n"
                     "    <TerminalSize>4.1</TerminalSize>\n"
                     "    <Blueprint>\n"
                     "        <Width>9</Width>\n"
                     "        <Height>6</Height>\n"
                     "        <Depth>4</Depth>\n"
                     "        <TerminalGrid>" + GridOf(a) + "</TerminalGrid>\n"
                     "    </Blueprint>\n"
                     "</MeshBody>\n");

    Testbed::MeshBody second;
    // The save flag is set again, but the file now holds a blueprint, so this load reads the
    // lattice and leaves the file alone.
    ASSERT_TRUE(Load(second, "roundtrip.MB", Physics::Vector3(100, 200, 300), true, output));
    EXPECT_EQ(ReadWholeFile("roundtrip.MB"), saved);  // a read blueprint is never written back
    const Testbed::Body& b = *second.GetBody();
    EXPECT_EQ(second.terminalSize, 4.1);
    EXPECT_EQ(b.filterWidth, 2);
    EXPECT_EQ(b.filterWeights, (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(b.width, a.width);
    EXPECT_EQ(b.height, a.height);
    EXPECT_EQ(b.depth, a.depth);
    EXPECT_EQ(b.terminalGrid, a.terminalGrid);
    EXPECT_EQ(b.terminalSpacing, a.terminalSpacing);
    // Stops the test on a difference, because the loop below indexes both lists with the same n.
    ASSERT_EQ(b.terminals.size(), a.terminals.size());
    // Positions are compared exactly: the same grid, size and place must give the same numbers,
    // whether the lattice was generated or read.
    for (size_t n = 0; n < a.terminals.size(); ++n) EXPECT_EQ(b.terminals[n].position, a.terminals[n].position) << n;

    // The blueprint, not the mesh, decides: a cell emptied by hand stays empty.
    std::string edited = saved;
    // Steps past the tag itself to the first digit of the grid.
    const size_t gridAt = edited.find("<TerminalGrid>") + std::string("<TerminalGrid>").size();
    // The grid text has one character per cell and no separators, so a cell index is also an
    // offset into the text. Cell (4, 3, 2) lies inside the 9 x 6 x 4 lattice, away from its faces.
    const size_t centre = size_t(a.CellIndex(4, 3, 2));
    // If the cell were empty already, the edit would change nothing and the checks after it would
    // prove nothing.
    ASSERT_TRUE(a.Occupied(4, 3, 2));
    edited[gridAt + centre] = '0';
    WriteWholeFile("edited.MB", edited);
    Testbed::MeshBody third;
    ASSERT_TRUE(Load(third, "edited.MB", Physics::Vector3(0, 0, 0), true, output));
    EXPECT_FALSE(third.GetBody()->Occupied(4, 3, 2));
    // Just one terminal fewer: the neighbours of the emptied cell are not affected.
    EXPECT_EQ(third.GetBody()->terminals.size(), a.terminals.size() - 1);
}

TEST_F(MeshBodyFile, TheLatticeIsCentredOnThePositionAndStartsAtRest) {
    // Size 5 divides the sides 30, 20 and 10 evenly, so the spacing and origin below are round
    // numbers that can be compared exactly.
    WriteWholeFile("placed.MB", BodyFile(kBoxMesh, "1", "1", "5"));
    std::string output;
    Testbed::MeshBody meshBody;
    ASSERT_TRUE(Load(meshBody, "placed.MB", Physics::Vector3(-50, 600, 7), false, output));
    const Testbed::Body& body = *meshBody.GetBody();
    EXPECT_EQ(body.terminalSpacing, Physics::Vector3(5, 5, 5));
    // Minus half the lattice's extent: 6 gaps of 5 along x make 30, so -15, and likewise 4 gaps
    // give -10 and 2 gaps give -5. This puts the middle of the lattice, not its first cell, on the
    // position passed to the load.
    EXPECT_EQ(body.origin, Physics::Vector3(-15, -10, -5));
    for (const Testbed::Terminal& t : body.terminals) {
        // A terminal's place in the world is the origin, plus its rest position in the lattice,
        // plus the position asked for.
        EXPECT_EQ(t.position, body.origin + t.RestPosition() + Physics::Vector3(-50, 600, 7));
        // Without a previous position there is no earlier step from which a starting velocity
        // could be derived.
        EXPECT_FALSE(t.hasPreviousPosition);
    }
    // Regions are matched once before the first frame: a body at rest has its rest centroids.
    for (const Testbed::Region& r : body.regions)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(r.centroid[axis], (body.origin + r.RestPosition() + Physics::Vector3(-50, 600, 7))[axis], 1e-9);
    // The save flag without a blueprint in the file would write it; without the flag nothing is.
    EXPECT_EQ(ReadWholeFile("placed.MB"), BodyFile(kBoxMesh, "1", "1", "5"));
}

// Every case is loaded with the save flag set and must still leave the file's bytes alone, give no
// body, print exactly one error after the loading line and add no entity to the scene.
TEST_F(MeshBodyFile, AnUnusableFileIsReportedAndLeftAsItWas) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // Fills 3 x 3 x 2 cells exactly, so the cases that use it fail for the one thing they change
    // and not for the grid's length.
    const std::string grid18 = "111111111111111111";
    std::string nested;
    // None of these elements is closed, so the text is malformed as well as very deep.
    for (int n = 0; n < 40000; ++n) nested += "<a>";
    // 4294967298 is 2^32 + 2 and would wrap to a valid width of 2; 4294967297 would likewise wrap
    // to a filter width of 1. The messages show 2147483647 because too large a value is held at
    // the top of the 32-bit range. The order of checks matters too: the 2000 x 2000 x 2000
    // blueprint has a grid of one digit, yet it is the cell limit that is reported. 101 x 100 x 25
    // makes 252500 cells, under the cell limit but over the terminal limit.
    const Case cases[] = {
        {"empty", "", ""},  // the parser's own description, filled in below
        {"unclosed", "<MeshBody><Mesh>x</Mesh>", ""},
        // A character cut off at the end, and nesting deep enough to overflow a recursive parser.
        {"cut off", BodyFile(kBoxMesh, "1", "1", "5").substr(0, 40) + "\xE2\x82", ""},
        {"nested", nested, ""},
        {"width wraps", BodyFile(kBoxMesh, "1", "1", "5", Blueprint("4294967298", "3", "2", grid18)),
         "MeshBody.Blueprint holds 2147483647 x 3 x 2 cells, more than the limit of 2000000"},
        {"filter width wraps", BodyFile(kBoxMesh, "4294967297", "1", "5"),
         "MeshBody.Filter.Width is 2147483647, 1 to 11 expected"},
        {"size NaN", BodyFile(kBoxMesh, "1", "1", "nan"), "MeshBody.TerminalSize 'nan' is not a positive finite number"},
        {"too many terminals", BodyFile(kBoxMesh, "1", "1", "5", Blueprint("101", "100", "25", std::string(252500, '1'))),
         "MeshBody.Blueprint.TerminalGrid holds 252500 terminals; with the " + std::to_string(TerminalsInUse()) +
             " of the bodies already loaded that is more than the limit of 250000 terminals in all"},
        {"no mesh", "<MeshBody><Filter><Width>1</Width><Weights>1</Weights></Filter><TerminalSize>5</TerminalSize></MeshBody>",
         "MeshBody.Mesh is missing"},
        {"no weights", "<MeshBody><Mesh>m</Mesh><Filter><Width>1</Width></Filter><TerminalSize>5</TerminalSize></MeshBody>",
         "MeshBody.Filter.Weights is missing"},
        {"no size", "<MeshBody><Mesh>m</Mesh><Filter><Width>1</Width><Weights>1</Weights></Filter></MeshBody>",
         "MeshBody.TerminalSize is missing"},
        {"other root", "<meshBody><mesh>m</mesh></meshBody>", "MeshBody.Mesh is missing"},
        {"width 0", BodyFile(kBoxMesh, "0", "1", "5"), "MeshBody.Filter.Width is 0, 1 to 11 expected"},
        {"width 12", BodyFile(kBoxMesh, "12", "1", "5"), "MeshBody.Filter.Width is 12, 1 to 11 expected"},
        {"width text", BodyFile(kBoxMesh, "wide", "1", "5"), "MeshBody.Filter.Width is 0, 1 to 11 expected"},
        {"no mesh file", BodyFile("no such.mesh", "1", "1", "5"),
         "MeshBody.Mesh 'no such.mesh' cannot be loaded: Cannot locate resource no such.mesh in resource group General."},
        {"size 0", BodyFile(kBoxMesh, "1", "1", "0"), "MeshBody.TerminalSize '0' is not a positive finite number"},
        {"size negative", BodyFile(kBoxMesh, "1", "1", "-5"), "MeshBody.TerminalSize '-5' is not a positive finite number"},
        {"size text", BodyFile(kBoxMesh, "1", "1", "big"), "MeshBody.TerminalSize 'big' is not a positive finite number"},
        {"size infinite", BodyFile(kBoxMesh, "1", "1", "inf"), "MeshBody.TerminalSize 'inf' is not a positive finite number"},
        {"no depth",
         BodyFile(kBoxMesh, "1", "1", "5",
                  "<Blueprint><Width>3</Width><Height>3</Height><TerminalGrid>" + grid18 + "</TerminalGrid></Blueprint>"),
         "MeshBody.Blueprint.Depth is missing"},
        {"height 1", BodyFile(kBoxMesh, "1", "1", "5", Blueprint("3", "1", "2", "111111")),
         "MeshBody.Blueprint.Height is 1, at least 2 expected"},
        {"width negative", BodyFile(kBoxMesh, "1", "1", "5", Blueprint("-3", "3", "2", grid18)),
         "MeshBody.Blueprint.Width is -3, at least 2 expected"},
        {"short grid", BodyFile(kBoxMesh, "1", "1", "5", Blueprint("3", "3", "2", "111111111111")),
         "MeshBody.Blueprint.TerminalGrid holds 12 cells, 18 expected"},
        {"long grid", BodyFile(kBoxMesh, "1", "1", "5", Blueprint("3", "3", "2", grid18 + "1")),
         "MeshBody.Blueprint.TerminalGrid holds 19 cells, 18 expected"},
        {"grid letters", BodyFile(kBoxMesh, "1", "1", "5", Blueprint("3", "3", "2", "11111211111111111x")),
         "MeshBody.Blueprint.TerminalGrid holds '2' at cell 5, only '0' and '1' allowed"},
        {"grid empty cells", BodyFile(kBoxMesh, "1", "1", "5", Blueprint("3", "3", "2", std::string(18, '0'))),
         "MeshBody.Blueprint.TerminalGrid holds no terminal"},
        {"huge blueprint", BodyFile(kBoxMesh, "1", "1", "5", Blueprint("2000", "2000", "2000", "1")),
         "MeshBody.Blueprint holds 2000 x 2000 x 2000 cells, more than the limit of 2000000"},
        {"huge generated", BodyFile(kBoxMesh, "1", "1", "0.001"),
         "the lattice of mesh '" + kBoxMesh +
             "' at MeshBody.TerminalSize 0.001 holds 30001 x 20001 x 10001 cells, more than the limit of 2000000"},
        {"flat mesh", BodyFile("tb flat.mesh", "1", "1", "5"),
         "the lattice of mesh 'tb flat.mesh' at MeshBody.TerminalSize 5 has 1 cell(s) along y, at least 2 expected"},
    };
    // A square in the plane y = 0: no extent along y.
    TestSubMesh flat;
    // Four corners at y = 0. The extent along y is 0, so the cell count there is ceil(0 / 5) + 1 =
    // 1, one short of the two that a lattice needs.
    flat.positions = {0, 0, 0, 10, 0, 0, 10, 0, 10, 0, 0, 10};
    flat.normals = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    flat.uvs = std::vector<float>(8, 0.0f);
    // Two triangles sharing the diagonal from corner 0 to corner 2, both wound to face +y like the
    // normals.
    flat.indices = {0, 2, 1, 0, 3, 2};
    // The table above holds just the mesh's name, so the mesh has to exist before the loop reaches
    // that case.
    BuildTestMesh("tb flat.mesh", {flat});

    // Compared as a difference, since bodies of other tests may have entities in the same scene.
    const size_t entitiesBefore = TestSceneManager()->getMovableObjects("Entity").size();
    for (const Case& c : cases) {
        std::string error = c.error;
        // For malformed XML the expected text is asked from the parser itself, so these cases
        // check that its description is passed on unchanged, whatever its wording.
        if (error.empty()) {
            XmlDocument parsed;
            ASSERT_FALSE(ParseXmlText(parsed, c.text)) << c.name;
            error = XmlErrorText(parsed);
        }
        const std::string file = std::string(c.name) + ".MB";
        WriteWholeFile(file, c.text);
        Testbed::MeshBody meshBody;
        std::string output;
        EXPECT_FALSE(Load(meshBody, file, Physics::Vector3(0, 0, 0), true, output)) << c.name;
        // The whole console text is compared, so an extra warning or a second error line would
        // fail the case as well.
        EXPECT_EQ(output, "TESTBED: Loading .MB file \"" + file + "\"\nTESTBED: Could not load test file '" + file +
                              "'. Error='" + error + "'. Exiting.\n")
            << c.name;
        EXPECT_EQ(ReadWholeFile(file), c.text) << c.name;
        EXPECT_EQ(meshBody.GetBody(), nullptr) << c.name;
    }
    // Refused files show nothing.
    EXPECT_EQ(TestSceneManager()->getMovableObjects("Entity").size(), entitiesBefore);

    // No file is written for this name. The end of the message is the system's own text for a file
    // that does not exist.
    Testbed::MeshBody missingFile;
    std::string output;
    EXPECT_FALSE(Load(missingFile, "nowhere.MB", Physics::Vector3(0, 0, 0), true, output));
    EXPECT_EQ(output, "TESTBED: Loading .MB file \"nowhere.MB\"\nTESTBED: Could not load test file 'nowhere.MB'. "
                      "Error='cannot open 'nowhere.MB': No such file or directory'. Exiting.\n");

    // A folder in the file's place would otherwise be read as a file of any length.
    ASSERT_EQ(mkdir("folder.MB", 0755), 0);
    Testbed::MeshBody folder;
    EXPECT_FALSE(Load(folder, "folder.MB", Physics::Vector3(0, 0, 0), true, output));
    EXPECT_EQ(output, "TESTBED: Loading .MB file \"folder.MB\"\nTESTBED: Could not load test file 'folder.MB'. "
                      "Error=''folder.MB' is a folder, not an XML file'. Exiting.\n");
}

TEST_F(MeshBodyFile, GenerationFillsTheCellsInsideTheMeshAndNothingBetweenItsParts) {
    // Two boxes side by side with a gap: the lattice spans both, and the gap is outside.
    const Ogre::Vector3 boxes[2][2] = {{{0, 0, 0}, {10, 10, 10}}, {{31, 0, 0}, {41, 10, 10}}};
    // One mesh with two submeshes, whose joint bounds are 41 x 10 x 10. At size 2.5 that gives
    // ceil(16.4) + 1 = 18 cells along x and 4 + 1 = 5 along y and z.
    BuildTestMesh("tb two boxes.mesh", {BoxSubMesh(boxes[0][0], boxes[0][1]), BoxSubMesh(boxes[1][0], boxes[1][1])});
    WriteWholeFile("two.MB", BodyFile("tb two boxes.mesh", "1", "1", "2.5"));
    Testbed::MeshBody meshBody;
    std::string output;
    ASSERT_TRUE(Load(meshBody, "two.MB", Physics::Vector3(0, 0, 0), false, output));
    const Testbed::Body& body = *meshBody.GetBody();
    ASSERT_EQ(body.width, 18);
    ASSERT_EQ(body.height, 5);
    ASSERT_EQ(body.depth, 5);
    // The spacing is fitted so that the last node lands on the far side of the bounds: 41 / 17,
    // about 2.41, along x, while y and z keep 2.5.
    const Physics::Vector3 s = body.terminalSpacing;

    int inside = 0, outside = 0;
    for (int32_t i = 0; i < body.width; ++i)
        for (int32_t j = 0; j < body.height; ++j)
            for (int32_t k = 0; k < body.depth; ++k) {
                // Node and mesh coordinates agree here without an offset, because the lower corner
                // of the bounds is at 0, 0, 0.
                const double node[3] = {i * s.x, j * s.y, k * s.z};
                // Distance outside the nearer box (negative: depth inside it).
                double nearest = 1e9;
                for (const auto& box : boxes) {
                    // Takes the largest of the six signed distances to the faces. Node (1, 2, 2)
                    // is at about (2.41, 5, 5): its nearest face is 2.41 away, so the result is
                    // -2.41 and it lies inside. A node beyond any one face gets a positive value.
                    double out = -1e9;
                    for (int axis = 0; axis < 3; ++axis)
                        out = std::max({out, box[0][axis] - node[axis], node[axis] - box[1][axis]});
                    nearest = std::min(nearest, out);
                }
                // Nodes on a face, or outside by no more than one spacing, are left undecided,
                // since a cell near the surface may hold a terminal although its node is not
                // inside the box.
                if (nearest < -1e-3) {
                    EXPECT_TRUE(body.Occupied(i, j, k)) << i << " " << j << " " << k;
                    ++inside;
                } else if (nearest > s.x) {
                    EXPECT_FALSE(body.Occupied(i, j, k)) << i << " " << j << " " << k;
                    ++outside;
                }
            }
    // The table above really looked at both kinds of cell: 4 x 3 x 3 nodes inside each box, and
    // 6 columns of 5 x 5 nodes well inside the gap.
    EXPECT_EQ(inside, 2 * 4 * 3 * 3);
    // A node counts here when it is more than 2.41 from both boxes, so x has to lie between about
    // 12.41 and 28.59. Columns 6 to 11, at 14.47 to 26.53, meet that.
    EXPECT_EQ(outside, 6 * 5 * 5);
    // Every box corner is a vertex, so its cell holds a terminal.
    EXPECT_TRUE(body.Occupied(0, 0, 0));
    // The opposite corner belongs to the second box, so this also shows that the lattice reaches
    // the end of the mesh.
    EXPECT_TRUE(body.Occupied(body.width - 1, body.height - 1, body.depth - 1));
}

TEST_F(MeshBodyFile, EveryBodyIsNamedWithTheNextNumber) {
    // Both bodies come from the same file and mesh, so nothing but the number can tell their names
    // apart.
    WriteWholeFile("named.MB", BodyFile(kBoxMesh, "1", "1", "10"));
    Testbed::MeshBody one, two;
    std::string output;
    ASSERT_TRUE(Load(one, "named.MB", Physics::Vector3(0, 0, 0), false, output));
    ASSERT_TRUE(Load(two, "named.MB", Physics::Vector3(0, 0, 0), false, output));

    std::smatch match;
    // Kept in a variable because match refers to the characters of this string when the number is
    // read from it below.
    const std::string name = one.meshRenderer.entity->getName();
    // The number is read from the first body and not assumed to be 1, as other tests in the same
    // process may have loaded bodies before.
    ASSERT_TRUE(std::regex_match(name, match, std::regex("Object (\\d+): " + kBoxMesh))) << name;
    EXPECT_EQ(two.meshRenderer.entity->getName(),
              "Object " + std::to_string(std::stoi(match[1]) + 1) + ": " + kBoxMesh);

    Ogre::SceneManager* scene = TestSceneManager();
    // The parts take the entity's full name as their prefix, so the number that keeps entities
    // apart does the same for meshes, nodes and billboard sets. Ogre refuses a second object of
    // the same kind and name in a scene.
    EXPECT_EQ(one.meshRenderer.dynamicMesh->getName(), name + " dynamic mesh");
    EXPECT_EQ(one.meshRenderer.dynamicMesh->getGroup(), "General");
    EXPECT_EQ(one.meshRenderer.sceneNode->getName(), name + " SceneNode");
    EXPECT_EQ(one.quickRenderer.mesh->getName(), name + " QuickRenderer mesh");
    EXPECT_TRUE(scene->hasEntity(name + " QuickRenderer entity"));
    EXPECT_TRUE(scene->hasSceneNode(name + " QuickRenderer node"));
    EXPECT_TRUE(scene->hasBillboardSet(name + " billboard set"));
    EXPECT_TRUE(scene->hasSceneNode(name + " BillboardRenderer node"));
    EXPECT_TRUE(one.meshRenderer.entity->getCastShadows());
}
