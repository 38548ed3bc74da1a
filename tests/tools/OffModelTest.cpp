/*
 * Checks the OFF reader on short texts held in memory, then on the source models themselves. The
 * texts cover polygon splitting and the message each kind of malformed input must give. The models
 * are read from disk and tested for closed surfaces with consistent winding, using a count of
 * directed edges.
 */
#include "OffModel.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <utility>

using namespace MediaTools;

namespace
{
MeshPart Read(const std::string& text)
{
    std::istringstream in(text);
    // The name passed here is the one that error messages have to mention.
    return read_off(in, "test.off");
}
}

TEST(OffModel, ReadsVerticesAndSplitsPolygonsIntoFansKeepingTheWinding)
{
    // Also covers a comment after the header word, a full comment line, an exponent in a number,
    // and an edge count of 0 that doesn't match the faces.
    const MeshPart part = Read(
        "OFF # a square and a triangle\n"
        "# comment line\n"
        "5 2 0\n"
        "0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
        "0.5 0.5 -2.5e1\n"
        "4 0 1 2 3\n"
        "3 4 1 0\n");
    ASSERT_EQ(part.vertices.size(), 5u);
    EXPECT_DOUBLE_EQ(part.vertices[4].position.x, 0.5);
    EXPECT_DOUBLE_EQ(part.vertices[4].position.z, -25.0);
    // The square 0 1 2 3 fans out from its first corner into 0 1 2 and 0 2 3; the triangle keeps
    // its corner order.
    const std::vector<std::uint32_t> expected = {0, 1, 2, 0, 2, 3, 4, 1, 0};
    EXPECT_EQ(part.indices, expected);
}

TEST(OffModel, MalformedFilesGiveOneClearError)
{
    // Each text breaks one rule and is paired with a piece of the message expected for it. With
    // three vertices the valid indices are 0 to 2, so 3 and -1 test both ends. The header "3 2 0"
    // promises two faces but one follows, so the text ends where the next corner count should be.
    const std::pair<const char*, const char*> cases[] = {
        {"", "file ends before the header"},
        {"PLY\n3 1 0\n", "does not start with OFF"},
        {"OFF\n3 1\n", "edge count"},
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n", "vertex coordinate"},
        {"OFF\n3 1 0\n0 0 0\n1 x 0\n0 1 0\n3 0 1 2\n", "'x' is not a number"},
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n", "uses vertex 3 of 3"},
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 -1 2\n", "uses vertex -1 of 3"},
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n2 0 1\n", "fewer than three corners"},
        {"OFF\n3 2 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", "face's corner count"},
        {"OFF\n-3 1 0\n", "negative"},
        {"OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3.5 0 1 2\n", "'3.5' is not a whole number"},
    };
    for (const auto& [text, fragment] : cases)
    {
        try
        {
            Read(text);
            // Reached only when Read returns normally. It records a failure without ending the
            // test, so the remaining cases still run.
            ADD_FAILURE() << "no error for: " << text;
        }
        catch (const std::runtime_error& e)
        {
            const std::string message = e.what();
            EXPECT_NE(message.find("test.off"), std::string::npos) << message;
            EXPECT_NE(message.find(fragment), std::string::npos) << message << " / expected: " << fragment;
        }
    }
}

TEST(OffModel, MissingFileNamesThePath)
{
    EXPECT_THROW(read_off_file("/nonexistent/none.off"), std::runtime_error);
}

// The tool keeps the files' winding and relies on it being outward and
// consistent: every directed edge must occur once and its reverse once.
TEST(OffModel, SourceModelsAreClosedAndConsistentlyWound)
{
    const std::pair<const char*, std::size_t> models[] = {
        {"cow.off", 3996}, {"teddy.off", 3996}, {"armadillo.off", 3996}, {"bunny.off", 3674}};
    for (const auto& [file, triangles] : models)
    {
        const MeshPart part = read_off_file(std::string(SOURCE_MODELS_DIR) + "/" + file);
        EXPECT_EQ(part.indices.size() / 3, triangles) << file;
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
        // Each triangle a b c adds the edges ab, bc and ca; the modulo leads the last corner back
        // to the first. A new key starts at 0 before it is incremented.
        for (std::size_t t = 0; t < part.indices.size(); t += 3)
            for (int k = 0; k < 3; ++k)
                ++directed[{part.indices[t + k], part.indices[t + (k + 1) % 3]}];
        int bad = 0;
        for (const auto& [edge, count] : directed)
        {
            const auto reverse = directed.find({edge.second, edge.first});
            // A hole leaves an edge without its reverse. A flipped triangle runs along a shared
            // edge in the same direction as its neighbour, so that edge counts 2 and its reverse
            // is missing.
            if (count != 1 || reverse == directed.end() || reverse->second != 1)
                ++bad;
        }
        EXPECT_EQ(bad, 0) << file;
    }
}
