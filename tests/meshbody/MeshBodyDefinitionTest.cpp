/*
 * Checks how a mesh body's XML text becomes a MeshBodyDefinition and which message a bad file
 * raises. Most tests parse text held in memory through Read, while the last one loads the shipped
 * body files from disk. A parse error is not reported by itself: it stays in the document, and the
 * reader adds it to the complaint about the first value it cannot find. The message tests depend
 * on that path and compare whole texts, including the file name handed to the reader.
 */
#include "MeshBodyDefinition.h"

#include "LatticeLimits.h"
#include "PhysicsException.h"

#include "XmlDocument.h"

#include <gtest/gtest.h>

namespace
{
// Leaves the parser's result unchecked on purpose of the path under test: malformed text must go
// on to the reader, whose exception carries the parser's complaint.
MeshBodyDefinition Read(const std::string& text)
{
    XmlDocument document;
    ParseXmlText(document, text);
    return ReadMeshBodyDefinition(document, "bodies/test.MB");
}

// The query's message as a definition file reports it.
std::string Named(const std::string& message)
{
    return "Mesh body file \"bodies/test.MB\": " + message;
}

// Fetches the parser's own wording for a malformed text, so that the expected messages do not
// spell it out. The text must really be malformed, or the expectation inside fails.
std::string ParserError(const std::string& text)
{
    XmlDocument document;
    EXPECT_FALSE(ParseXmlText(document, text)) << text;
    return XmlErrorText(document);
}
}

TEST(MeshBodyDefinition, ReadsEverySettingAndIgnoresTheRest)
{
    // The unknown colour element has to be skipped without an error, and without fractureSettings
    // the three limits stay at 0.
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
    // Leaves meshBody open and lacks neighborhoodWidth, so a case can append what it tests and
    // close the element.
    const std::string head = "<meshBody><mesh>cow.mesh</mesh><terminalSize>10</terminalSize>";
    struct Case
    {
        std::string text;
        std::string message;
    };
    std::string nested;
    for (int n = 0; n < 40000; ++n)
        nested += "<a>";
    // The two bytes at the end begin a three-byte UTF-8 character whose last byte is absent.
    const std::string cutOff = "<meshBody><mesh>cow\xE2\x82";
    // Ends at the equals sign; the cases continue with the quoted value and the other two
    // attributes.
    const std::string fracture = "<neighborhoodWidth>2</neighborhoodWidth><fractureSettings restLengthMultMin=";
    // Values are looked up in the order mesh, terminalSize, neighborhoodWidth, so a file lacking
    // the last two is blamed for terminalSize. An empty mesh element counts as not found. The
    // width 4294967298 is 2^32 + 2: cut to 32 bits it would pass as 2, so it must be clamped to
    // 2147483647 and then rejected. 1e999 is too large for a double and reads as infinity, hence
    // the complaint about a finite number. Messages quote the text from the file, not the parsed
    // number.
    const Case cases[] = {
        // Malformed: the parser keeps nothing, so the first value is missing, and its complaint
        // says why.
        {"", Named("Could not find node:  meshBody.mesh (the file is not well-formed XML: " + ParserError("") + ")")},
        {"<meshBody><mesh>cow",
         Named("Could not find node:  meshBody.mesh (the file is not well-formed XML: " +
               ParserError("<meshBody><mesh>cow") + ")")},
        // A character cut off at the end, and nesting deep enough to overflow a recursive parser.
        {cutOff, Named("Could not find node:  meshBody.mesh (the file is not well-formed XML: " + ParserError(cutOff) +
                       ")")},
        {nested, Named("Could not find node:  meshBody.mesh (the file is not well-formed XML: " + ParserError(nested) +
                       ")")},
        {"<meshBody><mesh/><terminalSize>10</terminalSize></meshBody>", Named("Could not find node:  meshBody.mesh")},
        {"<meshBody><mesh>cow.mesh</mesh></meshBody>", Named("Could not find node:  meshBody.terminalSize")},
        {head + "</meshBody>", Named("Could not find node:  meshBody.neighborhoodWidth")},
        {head + "<neighborhoodWidth>2</neighborhoodWidth><fractureSettings restLengthMultMin=\"0.5\" "
                "restLengthMultMax=\"2\"/></meshBody>",
         Named("Could not find node/attribute:  meshBody.fractureSettings.angleDifMax")},
        // Numbers that are not finite would reach the renderer as NaN positions.
        {"<meshBody><mesh>m</mesh><terminalSize>inf</terminalSize><neighborhoodWidth>2</neighborhoodWidth></meshBody>",
         Named("terminalSize must be a positive number, not \"inf\"")},
        {"<meshBody><mesh>m</mesh><terminalSize>nan</terminalSize><neighborhoodWidth>2</neighborhoodWidth></meshBody>",
         Named("terminalSize must be a positive number, not \"nan\"")},
        {head + fracture + "\"nan\" restLengthMultMax=\"2\" angleDifMax=\"1\"/></meshBody>",
         Named("fractureSettings restLengthMultMin must be a finite number, not \"nan\"")},
        {head + fracture + "\"0.5\" restLengthMultMax=\"1e999\" angleDifMax=\"1\"/></meshBody>",
         Named("fractureSettings restLengthMultMax must be a finite number, not \"1e999\"")},
        {head + fracture + "\"0.5\" restLengthMultMax=\"2\" angleDifMax=\"-inf\"/></meshBody>",
         Named("fractureSettings angleDifMax must be a finite number, not \"-inf\"")},
        {head + "<neighborhoodWidth>4294967298</neighborhoodWidth></meshBody>",
         Named("neighborhoodWidth 2147483647 is outside 0..11")},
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
        // Adds the input to failure output, since the cases carry no other label.
        SCOPED_TRACE(c.text);
        try
        {
            Read(c.text);
            // Does not end the test, so the remaining cases still run.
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
    // Both ends belong to the range; with -1 and 12 rejected above, this fixes it at 0 to 11.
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
        XmlDocument document;
        std::string error;
        // Stops the test when a file cannot be loaded, because the reader would then just complain
        // about a value it did not find and hide the cause.
        ASSERT_EQ(LoadXmlFile(std::string(BODIES_DIR) + "/" + c.file, kMaxXmlFileBytes, document, error),
                  XmlFileProblem::None)
            << c.file << ": " << error;
        MeshBodyDefinition definition = ReadMeshBodyDefinition(document, c.file);
        EXPECT_EQ(definition.mesh, c.mesh);
        EXPECT_EQ(definition.hasFractureSettings, c.fractures);
        // A link at rest has 1 times its rest length, so an upper limit of 1 or less would already
        // be reached. Bodies without fracture settings keep the default 0 and would fail this,
        // hence the condition.
        if (c.fractures)
            EXPECT_GT(definition.restLengthMultMax, 1.0) << c.file;  // a body at rest must not tear
    }
}
