/*
 * Pins down four helpers around the blueprint cache: the cache file's name, the node count along
 * one side, the check of a whole lattice, and the text form of a terminal size. They are plain
 * functions tried on literal tables, so the tests share no state. Error texts are compared whole,
 * so a new wording in the check has to be repeated here.
 */
#include "BlueprintCache.h"

#include "PhysicsException.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(BlueprintCache, FileNameReplacesTheLastExtension)
{
    // Only what follows the last dot is replaced, so "animal.body.MB" keeps "animal.body"; without
    // a dot the suffix is simply appended.
    const std::pair<const char*, const char*> cases[] = {
        {"cow.MB", "cow_cache.mbc"},
        {"models/animal.body.MB", "models/animal.body_cache.mbc"},
        {"noextension", "noextension_cache.mbc"},
        {"trailing.", "trailing_cache.mbc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BlueprintCacheFileName(c.first), c.second) << c.first;
}

TEST(BlueprintCache, NodeCountsPutTheLastNodeOnTheFarFace)
{
    struct Case
    {
        double size, terminalSize;
        int nodes;
    };
    // Intervals are rounded up and one node is added: 100 / 12 is 8.33, so 9 intervals and 10
    // nodes. A size of 0 leaves a single node, which the lattice check rejects.
    const Case cases[] = {{100, 10, 11}, {50, 10, 6}, {30, 10, 4}, {100, 12, 10}, {20, 5, 5}, {0.5, 1, 2}, {0, 10, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(LatticeNodeCount(c.size, c.terminalSize), c.nodes) << c.size << " / " << c.terminalSize;
}

TEST(BlueprintCache, TooFewOrTooManyNodesNameTheFileAndTheAxis)
{
    EXPECT_NO_THROW(CheckLatticeNodeCounts(2, 2, 2, "a.MB", "meshBody.terminalSize"));
    EXPECT_NO_THROW(CheckLatticeNodeCounts(1000, 1000, 2, "a.MB", "meshBody.terminalSize"));  // exactly the limit
    struct Case
    {
        int w, h, d;
        const char* message;
    };
    // 100000 x 100000 x 2 is 20000000000, beyond 32 bits: wrapped to a signed int it would be
    // negative and pass as under the limit.
    const Case cases[] = {
        {11, 1, 4,
         "Mesh body \"flat.MB\": the lattice has 1 node(s) along the y axis, at least 2 are needed (a flat mesh, or a "
         "terminal size larger than the mesh)"},
        {0, 5, 5,
         "Mesh body \"flat.MB\": the lattice has 0 node(s) along the x axis, at least 2 are needed (a flat mesh, or a "
         "terminal size larger than the mesh)"},
        {5, 5, -3,
         "Mesh body \"flat.MB\": the lattice has -3 node(s) along the z axis, at least 2 are needed (a flat mesh, or "
         "a terminal size larger than the mesh)"},
        {100000, 100000, 2,
         "Mesh body \"flat.MB\": meshBody.terminalSize gives a lattice of 100000 x 100000 x 2 cells, more than the "
         "limit of 2000000; use a larger terminal size"},
        // Two cells over the limit that the testbed's body file shares.
        {2, 101, 9901,
         "Mesh body \"flat.MB\": meshBody.terminalSize gives a lattice of 2 x 101 x 9901 cells, more than the limit "
         "of 2000000; use a larger terminal size"},
    };
    for (const Case& c : cases)
    {
        try
        {
            CheckLatticeNodeCounts(c.w, c.h, c.d, "flat.MB", "meshBody.terminalSize");
            ADD_FAILURE() << "no exception for " << c.w << " " << c.h << " " << c.d;
        }
        catch (const PhysicsException& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(BlueprintCache, TerminalSizeTextReadsBackExactlyAndStaysWholeForWholeSizes)
{
    EXPECT_EQ(FormatCacheTerminalSize(5.0), "5");
    EXPECT_EQ(FormatCacheTerminalSize(120.0), "120");
    // Compared with ==, without a tolerance: 1.0 / 3.0 can need 17 significant digits to read back
    // as the same double.
    for (double size : {2.25, 0.1, 7.3, 1.0 / 3.0, 12345.678901234})
        EXPECT_EQ(atof(FormatCacheTerminalSize(size).c_str()), size) << FormatCacheTerminalSize(size);
}
