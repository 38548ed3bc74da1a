/*
 * Pins down reads and writes by dotted path on an XML document: which child a path selects, how
 * element text turns into a string, an int or a double, and which message a failed lookup carries.
 * The tests build a small document in place, by parsing a literal or by writing into an empty one,
 * and compare results with exact values. Where the shape of the document matters it is serialized
 * to one compact string, so an added, lost or moved node shows up as a difference. Documents are
 * local to each test, so the tests do not depend on their order.
 */
#include "XmlQuery.h"

#include "PhysicsException.h"

#include "XmlDocument.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace
{
// Compact mode (the second constructor argument) leaves out line breaks and indentation, so
// expected documents fit in one literal. CStr points into the printer's own buffer; the
// std::string return value copies it before the printer is destroyed.
std::string Printed(XmlDocument& document)
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    return printer.CStr();
}

// Returns a marker text when nothing is thrown, so a missing exception fails the comparison with a
// readable message. Exceptions of other types pass through and fail the test in gtest.
std::string MessageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const PhysicsException& e)
    {
        return e.what();
    }
    return "(no exception)";
}
}

TEST(XmlQuery, ReadsTextsByDottedPathTakingTheFirstMatchingChild)
{
    XmlDocument document;
    ParseXmlText(document,
        "<meshBody><terminalSize>12</terminalSize><terminalSize>99</terminalSize>"
        "<commented><!--note-->7</commented><count>12abc</count><word>abc</word>"
        "<inner><mesh>cow.mesh</mesh></inner></meshBody>");

    EXPECT_EQ(XmlGetDouble(&document, "meshBody.terminalSize"), 12.0);
    EXPECT_EQ(XmlGetString(&document, "meshBody.commented"), "7");  // a comment before the text is skipped
    // Conversion stops at the first character that does not fit: "12abc" gives 12. Text with no
    // leading number gives 0 and no exception, so a caller cannot tell "abc" from a real zero.
    EXPECT_EQ(XmlGetInt(&document, "meshBody.count"), 12);
    EXPECT_EQ(XmlGetInt(&document, "meshBody.word"), 0);
    EXPECT_EQ(XmlGetDouble(&document, "meshBody.word"), 0.0);
    EXPECT_EQ(XmlGetString(&document, "meshBody.inner.mesh"), "cow.mesh");
    EXPECT_EQ(XmlGetString(&document, "meshBody.inner.mesh."), "cow.mesh");  // trailing dot adds nothing
}

TEST(XmlQuery, FindNodeWalksElementsOnlyAndReportsMissingPathsAsNull)
{
    XmlDocument document;
    ParseXmlText(document, "<a><!--b--><b>text</b><c/></a>");
    // The comment's value is also "b" and it comes first among the children, so a search by value
    // alone would return it. The ToElement check below tells the two apart.
    tinyxml2::XMLNode* b = XmlFindNode(&document, "a.b");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->ToElement(), nullptr);  // not the comment that reads "b"
    EXPECT_STREQ(b->Value(), "b");
    // An empty path takes no step and yields the starting node itself.
    EXPECT_EQ(XmlFindNode(&document, ""), &document);
    EXPECT_EQ(XmlFindNode(&document, "a.b.text"), nullptr);  // a text node is no step of a path
    EXPECT_EQ(XmlFindNode(&document, ".a"), nullptr);                // looks for an empty value first
    EXPECT_EQ(XmlFindNode(&document, "a..b"), nullptr);
    EXPECT_FALSE(XmlNodeExists(&document, "a.missing"));
    EXPECT_TRUE(XmlNodeExists(&document, "a.c"));
}

TEST(XmlQuery, FailuresRaiseTheirExactMessagesAndLeaveTheDocumentAlone)
{
    const char* text = "<meshBody><mesh/><fractureSettings restLengthMultMin=\"0.5\"/></meshBody>";
    XmlDocument document;
    ParseXmlText(document, text);
    // Taken from the parsed document rather than from the literal, so the final comparison does
    // not depend on how the printer formats the input.
    std::string before = Printed(document);
    struct Case
    {
        std::function<void()> call;
        const char* message;
    };
    // The last step of an attribute path is the attribute's name and the steps before it lead to
    // its element. A path without a dot therefore has no element to look in and gets the
    // "attribute" wording, while longer ones get "node/attribute". The two spaces after each colon
    // are part of the expected text.
    const Case cases[] = {
        {[&] { XmlGetString(&document, "meshBody.mesh"); }, "Could not find node:  meshBody.mesh"},
        {[&] { XmlGetDouble(&document, "meshBody.terminalSize"); }, "Could not find node:  meshBody.terminalSize"},
        {[&] { XmlGetInt(&document, "nothing.here"); }, "Could not find node:  nothing.here"},
        {[&] { XmlGetAttribute(&document, ""); }, "Querying XML with empty path"},
        {[&] { XmlGetAttribute(&document, "meshBody"); }, "Could not find attribute:  meshBody"},
        {[&] { XmlGetAttribute(&document, "meshBody.fractureSettings.angleDifMax"); },
         "Could not find node/attribute:  meshBody.fractureSettings.angleDifMax"},
        {[&] { XmlGetAttributeDouble(&document, "meshBody.missing.restLengthMultMin"); },
         "Could not find node/attribute:  meshBody.missing.restLengthMultMin"},
        // The path reaches a text node, which is not an element and has no attributes.
        {[&] { XmlGetAttribute(&document, "meshBody.mesh.x"); }, "Could not find node/attribute:  meshBody.mesh.x"},
    };
    // The cases share one document, so a lookup that created the nodes it missed would show in the
    // last comparison of this test.
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf(c.call), c.message);
    EXPECT_EQ(XmlGetAttributeDouble(&document, "meshBody.fractureSettings.restLengthMultMin"), 0.5);
    EXPECT_EQ(Printed(document), before);
}

TEST(XmlQuery, SetStringCreatesThePathOnceAndReplacesTheTextAfterwards)
{
    XmlDocument document;
    // The document starts empty, so one call has to create all three levels.
    XmlSetString(&document, "a.b.c", "first");
    EXPECT_EQ(Printed(document), "<a><b><c>first</c></b></a>");
    XmlSetString(&document, "a.b.c", "second");
    EXPECT_EQ(Printed(document), "<a><b><c>second</c></b></a>");
    // Existing steps are reused: a and b stay single, and only d is added, behind c.
    XmlSetString(&document, "a.b.d", "x");
    EXPECT_EQ(Printed(document), "<a><b><c>second</c><d>x</d></b></a>");

    // An element whose first child is not text gets the text appended after it.
    XmlDocument nested;
    ParseXmlText(nested, "<a><b><c/></b></a>");
    XmlSetString(&nested, "a.b", "t");
    EXPECT_EQ(Printed(nested), "<a><b><c/>t</b></a>");
}

// Comments are notes for the reader: they never stand in for an element or for its value, on
// reading or on writing.
TEST(XmlQuery, CommentsNeverStandInForElementsOrTheirValues)
{
    struct Case
    {
        const char* text;
        const char* path;
        // Null marks a case in which the read has to throw.
        const char* value;
    };
    // In the third case the text 6 sits behind two comments and before another, and only 6 is
    // returned. In the last one the comment is the sole child, so the element has no text and
    // reading it fails like a missing node.
    const Case cases[] = {
        {"<MeshBody><!--Mesh--><Mesh>cow.mesh</Mesh></MeshBody>", "MeshBody.Mesh", "cow.mesh"},
        {"<a><TerminalSize><!-- mm -->5</TerminalSize></a>", "a.TerminalSize", "5"},
        {"<a><TerminalSize><!--1--><!--2-->6<!--3--></TerminalSize></a>", "a.TerminalSize", "6"},
        {"<a><TerminalSize><!-- mm --></TerminalSize></a>", "a.TerminalSize", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        XmlDocument document;
        ParseXmlText(document, c.text);
        if (c.value)
            EXPECT_EQ(XmlGetString(&document, c.path), c.value);
        else
            EXPECT_EQ(MessageOf([&] { XmlGetString(&document, c.path); }),
                      std::string("Could not find node:  ") + c.path);
    }

    // Writing replaces the text behind the comment instead of adding a second text that a
    // later read would never see.
    XmlDocument document;
    ParseXmlText(document, "<a><!--Size--><Size><!-- mm -->5</Size></a>");
    XmlSetString(&document, "a.Size", "7.6");
    EXPECT_EQ(Printed(document), "<a><!--Size--><Size><!-- mm -->7.6</Size></a>");
    EXPECT_EQ(XmlGetString(&document, "a.Size"), "7.6");
}

TEST(XmlQuery, NumbersAreWrittenAsDecimalTextAndDoublesAsWholeNumbers)
{
    XmlDocument document;
    struct Case
    {
        double value;
        const char* text;
        double readBack;
    };
    // Doubles are rounded, not cut off: -7.5 becomes -8, where truncation would give -7. The
    // fraction is lost for good, so 2.25 reads back as 2. The value 1e6 checks that large numbers
    // are written in plain digits, not with an exponent.
    const Case doubles[] = {{5.0, "5", 5.0}, {2.25, "2", 2.0}, {-7.5, "-8", -8.0}, {1e6, "1000000", 1e6}};
    for (const Case& c : doubles)
    {
        // Each round writes to the same path, so from the second one on this replaces a text
        // instead of creating it.
        XmlSetDouble(&document, "cache.size", c.value);
        EXPECT_EQ(XmlGetString(&document, "cache.size"), c.text);
        EXPECT_EQ(XmlGetDouble(&document, "cache.size"), c.readBack);
    }
    XmlSetInt(&document, "cache.count", -42);
    EXPECT_EQ(XmlGetString(&document, "cache.count"), "-42");
    XmlSetInt(&document, "cache.count", 7);
    EXPECT_EQ(XmlGetInt(&document, "cache.count"), 7);
}

TEST(XmlQuery, IntegersBeyondTheRangeOfIntSaturateInsteadOfWrapping)
{
    // Wrapped, "4294967298" would read as 2 and pass a check for "at least 2".
    const std::pair<const char*, int> cases[] = {
        {"4294967298", INT_MAX}, {"99999999999999999999999", INT_MAX}, {"-4294967298", INT_MIN},
        {"2147483647", INT_MAX}, {" -12x", -12},                      {"0x10", 0},
    };
    for (const auto& c : cases)
    {
        XmlDocument document;
        XmlSetString(&document, "n", c.first);
        EXPECT_EQ(XmlGetInt(&document, "n"), c.second) << c.first;
    }
}

TEST(XmlQuery, TextValuesAreTrimmedAndInnerWhitespaceCollapsed)
{
    XmlDocument document;
    ASSERT_TRUE(ParseXmlText(document, "<a>\n    <grid>\n      0101\n    </grid>\n    <name> two  words\t</name>\n"
                                       "    <blank>   </blank>\n</a>"));
    EXPECT_EQ(XmlGetString(&document, "a.grid"), "0101");
    EXPECT_EQ(XmlGetString(&document, "a.name"), "two words");
    // Whitespace alone is no text: the element counts as empty.
    EXPECT_FALSE(XmlNodeExists(&document, "a.blank.   "));
    // The element itself exists, but without text the read throws just as it does for a missing
    // path.
    EXPECT_THROW(XmlGetString(&document, "a.blank"), PhysicsException);
}
