// Models the user brings: read through the asset importer, scaled, placed and given a terminal
// size; or refused with a reason.

#include "ModelImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Test models pass through here as plain text: Sphere, Box and Pipe fill a Triangles, Obj or Ply
// turns it into the text of a model file, and Write puts that file in the working directory, where
// ImportModel reads it by name. Face entries are zero-based vertex numbers, not offsets into
// points, so vertex v starts at points[3 * v].
struct Triangles
{
    std::vector<float> points;  // 3 per vertex
    std::vector<int> faces;     // 3 per triangle
};

// A closed sphere of latitude and longitude bands.
Triangles Sphere(float radius, int bands)
{
    // Every ring, the poles included, holds 2 * bands points, so a point's index is plain
    // arithmetic: 8 bands give 9 rings of 16 points, 144 in all.
    Triangles t;
    for (int i = 0; i <= bands; ++i)
        for (int j = 0; j < 2 * bands; ++j)
        {
            const double theta = M_PI * i / bands, phi = M_PI * j / bands;
            // The poles exactly on the axis, so that their points are one point.
            const double ring = i == 0 || i == bands ? 0.0 : std::sin(theta);
            t.points.insert(t.points.end(), {float(radius * ring * std::cos(phi)),
                                             float(radius * std::cos(theta)),
                                             float(radius * ring * std::sin(phi))});
        }
    // The column wraps round, so the last quad of a band ends on the ring's first point and no
    // seam stays open: with 8 bands, column 16 is column 0 again.
    auto at = [&](int i, int j) { return i * 2 * bands + (j % (2 * bands)); };
    for (int i = 0; i < bands; ++i)
        for (int j = 0; j < 2 * bands; ++j)
        {
            // At the poles one triangle of each quad has two corners on the same point and no
            // area: the second one in the first band, this one in the last.
            t.faces.insert(t.faces.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            t.faces.insert(t.faces.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return t;
}

// A box from lo to hi, without the faces whose bit is set in `missing` (bit 5: the +z face).
Triangles Box(const float lo[3], const float hi[3], int missing = 0)
{
    Triangles t;
    // Bit 0 of the corner number picks the x side, bit 1 y and bit 2 z: corner 5 is (hi x, lo y,
    // hi z).
    for (int c = 0; c < 8; ++c)
        t.points.insert(t.points.end(), {c & 1 ? hi[0] : lo[0], c & 2 ? hi[1] : lo[1], c & 4 ? hi[2] : lo[2]});
    // Each row walks round the rim of one face, in the order -x, +x, -y, +y, -z, +z, so that the
    // cut from the first corner to the third yields two triangles covering it.
    const int quads[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (int f = 0; f < 6; ++f)
        if (!(missing & (1 << f)))
        {
            const int* q = quads[f];
            t.faces.insert(t.faces.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
    return t;
}

// A pipe along z, open at both ends: radius 1, length `length`.
Triangles Pipe(float length, int segments)
{
    // Points alternate between the two ends: 2 * s lies at z = 0 and 2 * s + 1 at z = length. With
    // 32 segments the wall has 64 triangles and 128 edges: 64 on the two rims, each used by one
    // triangle, and 64 straight or diagonal ones, each shared by two.
    Triangles t;
    for (int s = 0; s < segments; ++s)
        for (float z : {0.0f, length})
        {
            const double phi = 2 * M_PI * s / segments;
            t.points.insert(t.points.end(), {float(std::cos(phi)), float(std::sin(phi)), z});
        }
    for (int s = 0; s < segments; ++s)
    {
        // The modulo joins the last segment to the first, which leaves the two rims as the only
        // open edges.
        const int a = 2 * s, b = 2 * ((s + 1) % segments);
        t.faces.insert(t.faces.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
    return t;
}

std::string Obj(const Triangles& t)
{
    std::ostringstream out;
    for (size_t v = 0; v < t.points.size(); v += 3)
        out << "v " << t.points[v] << ' ' << t.points[v + 1] << ' ' << t.points[v + 2] << '\n';
    // OBJ counts vertices from 1, hence the + 1 on every index.
    for (size_t f = 0; f < t.faces.size(); f += 3)
        out << "f " << t.faces[f] + 1 << ' ' << t.faces[f + 1] + 1 << ' ' << t.faces[f + 2] + 1 << '\n';
    return out.str();
}

std::string Ply(const Triangles& t)
{
    std::ostringstream out;
    // The reader relies on the counts in this header, so they come from the same arrays as the
    // lines below. PLY indices start at 0 and are written as they are.
    out << "ply\nformat ascii 1.0\nelement vertex " << t.points.size() / 3
        << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << t.faces.size() / 3
        << "\nproperty list uchar int vertex_indices\nend_header\n";
    for (size_t v = 0; v < t.points.size(); v += 3)
        out << t.points[v] << ' ' << t.points[v + 1] << ' ' << t.points[v + 2] << '\n';
    for (size_t f = 0; f < t.faces.size(); f += 3)
        out << "3 " << t.faces[f] << ' ' << t.faces[f + 1] << ' ' << t.faces[f + 2] << '\n';
    return out.str();
}

void Write(const std::string& name, const std::string& text)
{
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // importer opens it. An existing file of that name is replaced.
    std::ofstream(name, std::ios::binary) << text;
}
}

TEST(ModelImport, AClosedModelIsScaledStoodOnTheFloorAndGivenAboutTheAskedTerminals)
{
    // The box lies off centre and above the floor, so placing it takes a real move. Its sides 4, 2
    // and 1 become 50, 25 and 12.5 at the length 50.
    const float lo[3] = {-3, 5, 2}, hi[3] = {1, 7, 3};
    struct Case
    {
        const char* file;
        std::string text;
        ModelImportOptions options;
        double longest;
    };
    ModelImportOptions small;
    small.length = 50;
    small.terminals = 300;
    const Case cases[] = {
        {"sphere.obj", Obj(Sphere(3.0f, 24)), ModelImportOptions(), kAddedModelLength},
        {"brick.ply", Ply(Box(lo, hi)), small, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Write(c.file, c.text);
        ImportedModel model;
        std::string error;
        ASSERT_TRUE(ImportModel(c.file, c.options, model, error)) << error;
        float extent[3];
        for (int a = 0; a < 3; ++a)
            extent[a] = model.maximum[a] - model.minimum[a];
        EXPECT_NEAR(*std::max_element(extent, extent + 3), c.longest, 1e-3 * c.longest);
        EXPECT_EQ(model.minimum[1], 0.0f);  // standing on y = 0
        // Minimum plus maximum is twice the centre, so a sum near zero means the model is centred
        // on that axis.
        EXPECT_NEAR(model.minimum[0] + model.maximum[0], 0.0f, 1e-3 * c.longest);
        EXPECT_NEAR(model.minimum[2] + model.maximum[2], 0.0f, 1e-3 * c.longest);
        EXPECT_EQ(model.openEdges, 0u);
        // Within a tenth of the aim, and exactly what generation makes at the chosen size.
        EXPECT_NEAR(double(model.terminals), c.options.terminals, 0.1 * c.options.terminals);
        int64_t inside = 0;
        // Counting again at the size the import chose must give the reported number exactly,
        // though that number need only be near the one asked for.
        EXPECT_EQ(CountBlueprintTerminals(model, model.terminalSize, inside), model.terminals);
        EXPECT_GT(inside, 0);
        EXPECT_EQ(model.indices.size() % 3, 0u);
        EXPECT_EQ(model.normals.size(), model.positions.size());
    }
}

TEST(ModelImport, AGivenTerminalSizeIsKeptAndTheSameFileHashesTheSame)
{
    Write("ball.obj", Obj(Sphere(1.0f, 16)));
    ModelImportOptions options;
    options.terminalSize = 11;
    ImportedModel first, second;
    std::string error;
    ASSERT_TRUE(ImportModel("ball.obj", options, first, error)) << error;
    ASSERT_TRUE(ImportModel("ball.obj", options, second, error)) << error;
    EXPECT_EQ(first.terminalSize, 11.0);
    EXPECT_EQ(first.terminals, second.terminals);
    EXPECT_EQ(first.contentHash, second.contentHash);
    // The same name now holds a sphere of 17 bands, so a hash taken from the name alone would fail
    // here.
    Write("ball.obj", Obj(Sphere(1.0f, 17)));
    ASSERT_TRUE(ImportModel("ball.obj", options, second, error)) << error;
    EXPECT_NE(first.contentHash, second.contentHash);
}

TEST(ModelImport, AModelThatCannotBeUsedIsRefusedWithItsReason)
{
    const float lo[3] = {0, 0, 0}, sheetHi[3] = {2, 2, 0};
    struct Case
    {
        const char* file;
        std::string text;
        double terminalSize;
        std::string reason;
    };
    // Size 0 stands in the rows refused for the model itself; only the last two are refused for
    // their terminal size. The pipe's numbers follow from its 32 segments: 2 * 32 rim edges are
    // open out of 4 * 32.
    const Case cases[] = {
        {"nothing.obj", "", 0, "it is not a model the importer can read"},
        {"noise.ply", "ply\nthis is not a model at all\n", 0, "it is not a model the importer can read"},
        {"points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 1\n", 0, "it is not a model the importer can read"},
        {"sheet.obj", Obj(Box(lo, sheetHi)), 0, "it is flat: there is no volume to fill with terminals"},
        // A pipe open at both ends: most rays through it would cross its wall once.
        {"pipe.obj", Obj(Pipe(0.5f, 32)), 0, "its surface is not closed (64 of its 128 edges are open)"},
        {"coarse.obj", Obj(Sphere(1.0f, 8)), 500,
         "no lattice cell lies inside its surface at the terminal size 500 (the model is 110 long)"},
        {"fine.obj", Obj(Sphere(1.0f, 8)), 0.01, "the terminal size 0.01 is too small"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        Write(c.file, c.text);
        ModelImportOptions options;
        options.terminalSize = c.terminalSize;
        ImportedModel model;
        std::string error;
        EXPECT_FALSE(ImportModel(c.file, options, model, error));
        // rfind from position 0 matches only at the start, so the message may go on after the
        // expected reason, but an empty one fails.
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
    ImportedModel model;
    std::string error;
    EXPECT_FALSE(ImportModel("no such model.obj", ModelImportOptions(), model, error));
    EXPECT_EQ(error, "it cannot be opened");
    // The error string still holds the previous reason, so this call has to replace it.
    EXPECT_FALSE(ImportModel(".", ModelImportOptions(), model, error));
    EXPECT_EQ(error, "it is not a file");
}
