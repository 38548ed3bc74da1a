#include "MeshBodyDefinition.h"

#include "PhysicsException.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
MeshBodyDefinition Read(const std::string& text)
{
    TiXmlDocument document;
    document.Parse(text.c_str());
    return ReadMeshBodyDefinition(document, "bodies/test.MB");
}
}

TEST(MeshBodyDefinition, ReadsEverySettingAndIgnoresTheRest)
{
    MeshBodyDefinition plain = Read(
        "<meshBody><mesh>cow.mesh</mesh><terminalSize>7.5</terminalSize>"
        "<neighborhoodWidth>3</neighborhoodWidth><colour>red</colour></meshBody>");
    EXPECT_EQ(plain.mesh, "cow.mesh");
    EXPECT_EQ(plain.terminalSize, 7.5);
    EXPECT_EQ(plain.neighborhoodWidth, 3);
    EXPECT_FALSE(plain.hasFractureSettings);
    EXPECT_EQ(plain.restLengthMultMin, 0.0);
    EXPECT_EQ(plain.restLengthMultMax, 0.0);
    EXPECT_EQ(plain.angleDifMax, 0.0);

    MeshBodyDefinition fracturing = Read(
        "<meshBody><mesh>teddy.mesh</mesh><terminalSize>10</terminalSize><neighborhoodWidth>2</neighborhoodWidth>"
        "<fractureSettings restLengthMultMin=\"0.25\" restLengthMultMax=\"2.5\" angleDifMax=\"1.75\"/></meshBody>");
    EXPECT_TRUE(fracturing.hasFractureSettings);
    EXPECT_EQ(fracturing.restLengthMultMin, 0.25);
    EXPECT_EQ(fracturing.restLengthMultMax, 2.5);
    EXPECT_EQ(fracturing.angleDifMax, 1.75);
}

TEST(MeshBodyDefinition, BadFilesRaiseOneClearMessage)
{
    const std::string head = "<meshBody><mesh>cow.mesh</mesh><terminalSize>10</terminalSize>";
    struct Case
    {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"", "Could not find node:  meshBody.mesh"},
        // Malformed: the parse error is ignored and the nodes read so far stay.
        {"<meshBody><mesh>cow", "Could not find node:  meshBody.terminalSize"},
        {"<meshBody><mesh/><terminalSize>10</terminalSize></meshBody>", "Could not find node:  meshBody.mesh"},
        {"<meshBody><mesh>cow.mesh</mesh></meshBody>", "Could not find node:  meshBody.terminalSize"},
        {head + "</meshBody>", "Could not find node:  meshBody.neighborhoodWidth"},
        {head + "<neighborhoodWidth>2</neighborhoodWidth><fractureSettings restLengthMultMin=\"0.5\" "
                "restLengthMultMax=\"2\"/></meshBody>",
         "Could not find node/attribute:  meshBody.fractureSettings.angleDifMax"},
        {head + "<neighborhoodWidth>12</neighborhoodWidth></meshBody>",
         "Mesh body file \"bodies/test.MB\": neighborhoodWidth 12 is outside 0..11"},
        {head + "<neighborhoodWidth>-1</neighborhoodWidth></meshBody>",
         "Mesh body file \"bodies/test.MB\": neighborhoodWidth -1 is outside 0..11"},
        {"<meshBody><mesh>cow.mesh</mesh><terminalSize>zero</terminalSize><neighborhoodWidth>2</neighborhoodWidth>"
         "</meshBody>",
         "Mesh body file \"bodies/test.MB\": terminalSize must be a positive number, not \"zero\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        try
        {
            Read(c.text);
            ADD_FAILURE() << "no exception";
        }
        catch (const PhysicsException& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(MeshBodyDefinition, NeighbourhoodWidthLimitsAreAccepted)
{
    for (int width : {0, 11})
    {
        MeshBodyDefinition definition = Read("<meshBody><mesh>m</mesh><terminalSize>1</terminalSize><neighborhoodWidth>" +
                                             std::to_string(width) + "</neighborhoodWidth></meshBody>");
        EXPECT_EQ(definition.neighborhoodWidth, width);
    }
}

TEST(MeshBodyDefinition, EveryShippedCreatureFileReads)
{
    struct Case
    {
        const char* file;
        const char* mesh;
        bool fractures;
    };
    const Case cases[] = {
        {"cow.MB", "cow.mesh", false},
        {"teddy.MB", "teddy.mesh", true},
        {"armadillo.MB", "armadillo.mesh", true},
        {"bunny.MB", "bunny.mesh", false},
    };
    for (const Case& c : cases)
    {
        TiXmlDocument document((std::string(BODIES_DIR) + "/" + c.file).c_str());
        ASSERT_TRUE(document.LoadFile()) << c.file;
        MeshBodyDefinition definition = ReadMeshBodyDefinition(document, c.file);
        EXPECT_EQ(definition.mesh, c.mesh);
        EXPECT_EQ(definition.hasFractureSettings, c.fractures);
        if (c.fractures)
            EXPECT_GT(definition.restLengthMultMax, 1.0) << c.file;  // a body at rest must not tear
    }
}
