#include "XmlQuery.h"

#include "PhysicsException.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>

namespace
{
TiXmlDocument Parse(const char* text)
{
    TiXmlDocument document;
    document.Parse(text);
    return document;
}

std::string Printed(TiXmlDocument& document)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document.Accept(&printer);
    return printer.CStr();
}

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
    TiXmlDocument document = Parse(
        "<meshBody><terminalSize>12</terminalSize><terminalSize>99</terminalSize>"
        "<commented><!--note-->7</commented><count>12abc</count><word>abc</word>"
        "<inner><mesh>cow.mesh</mesh></inner></meshBody>");

    EXPECT_EQ(XmlGetDouble(&document, "meshBody.terminalSize"), 12.0);
    EXPECT_EQ(XmlGetString(&document, "meshBody.commented"), "note");  // the first child, a comment
    EXPECT_EQ(XmlGetInt(&document, "meshBody.count"), 12);
    EXPECT_EQ(XmlGetInt(&document, "meshBody.word"), 0);
    EXPECT_EQ(XmlGetDouble(&document, "meshBody.word"), 0.0);
    EXPECT_EQ(XmlGetString(&document, "meshBody.inner.mesh"), "cow.mesh");
    EXPECT_EQ(XmlGetString(&document, "meshBody.inner.mesh."), "cow.mesh");  // trailing dot adds nothing
}

TEST(XmlQuery, FindNodeWalksValuesOfAnyKindAndReportsMissingPathsAsNull)
{
    TiXmlDocument document = Parse("<a><b>text</b><c/></a>");
    TiXmlNode* b = XmlFindNode(&document, "a.b");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->Value(), "b");
    EXPECT_EQ(XmlFindNode(&document, ""), &document);
    EXPECT_EQ(XmlFindNode(&document, "a.b.text"), b->FirstChild());  // the text node matches by value
    EXPECT_EQ(XmlFindNode(&document, ".a"), nullptr);                // looks for an empty value first
    EXPECT_EQ(XmlFindNode(&document, "a..b"), nullptr);
    EXPECT_FALSE(XmlNodeExists(&document, "a.missing"));
    EXPECT_TRUE(XmlNodeExists(&document, "a.c"));
}

TEST(XmlQuery, FailuresRaiseTheirExactMessagesAndLeaveTheDocumentAlone)
{
    const char* text = "<meshBody><mesh/><fractureSettings restLengthMultMin=\"0.5\"/></meshBody>";
    TiXmlDocument document = Parse(text);
    std::string before = Printed(document);
    struct Case
    {
        std::function<void()> call;
        const char* message;
    };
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
    for (const Case& c : cases)
        EXPECT_EQ(MessageOf(c.call), c.message);
    EXPECT_EQ(XmlGetAttributeDouble(&document, "meshBody.fractureSettings.restLengthMultMin"), 0.5);
    EXPECT_EQ(Printed(document), before);
}

TEST(XmlQuery, SetStringCreatesThePathOnceAndReplacesTheTextAfterwards)
{
    TiXmlDocument document;
    XmlSetString(&document, "a.b.c", "first");
    EXPECT_EQ(Printed(document), "<a><b><c>first</c></b></a>");
    XmlSetString(&document, "a.b.c", "second");
    EXPECT_EQ(Printed(document), "<a><b><c>second</c></b></a>");
    XmlSetString(&document, "a.b.d", "x");
    EXPECT_EQ(Printed(document), "<a><b><c>second</c><d>x</d></b></a>");

    // An element whose first child is not text gets the text appended after it.
    TiXmlDocument nested = Parse("<a><b><c/></b></a>");
    XmlSetString(&nested, "a.b", "t");
    EXPECT_EQ(Printed(nested), "<a><b><c />t</b></a>");
}

TEST(XmlQuery, NumbersAreWrittenAsDecimalTextAndDoublesAsWholeNumbers)
{
    TiXmlDocument document;
    struct Case
    {
        double value;
        const char* text;
        double readBack;
    };
    const Case doubles[] = {{5.0, "5", 5.0}, {2.25, "2", 2.0}, {-7.5, "-8", -8.0}, {1e6, "1000000", 1e6}};
    for (const Case& c : doubles)
    {
        XmlSetDouble(&document, "cache.size", c.value);
        EXPECT_EQ(XmlGetString(&document, "cache.size"), c.text);
        EXPECT_EQ(XmlGetDouble(&document, "cache.size"), c.readBack);
    }
    XmlSetInt(&document, "cache.count", -42);
    EXPECT_EQ(XmlGetString(&document, "cache.count"), "-42");
    XmlSetInt(&document, "cache.count", 7);
    EXPECT_EQ(XmlGetInt(&document, "cache.count"), 7);
}
