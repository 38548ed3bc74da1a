// The dotted-path query on any document. The input's first line is one more path to try; the
// rest is the document. Besides finding crashes, checks the relations between the readers and
// the writers that the definition and cache files rely on.

#include "PhysicsException.h"
#include "XmlDocument.h"
#include "XmlQuery.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void Check(bool condition, const char* what, const std::string& path)
{
    if (!condition)
    {
        fprintf(stderr, "xml query fuzzer: %s (path \"%s\")\n", what, path.c_str());
        abort();
    }
}

// The child that holds a node's value: its first child that is not a comment.
tinyxml2::XMLNode* FirstValue(tinyxml2::XMLNode* node)
{
    tinyxml2::XMLNode* child = node ? node->FirstChild() : nullptr;
    while (child && child->ToComment())
        child = child->NextSibling();
    return child;
}

void ReadAll(XmlDocument& document, const std::string& path)
{
    tinyxml2::XMLNode* node = XmlFindNode(&document, path);
    Check(XmlNodeExists(&document, path) == (node != nullptr), "XmlNodeExists disagrees with XmlFindNode", path);
    Check(!node || node == &document || node->ToElement(), "a path step matched something other than an element", path);
    try
    {
        const std::string text = XmlGetString(&document, path);
        Check(FirstValue(node) && text == FirstValue(node)->Value(),
              "XmlGetString is not the value of the first child that is no comment", path);
        XmlGetInt(&document, path);
        XmlGetDouble(&document, path);
    }
    catch (const PhysicsException&)
    {
        Check(!FirstValue(node), "XmlGetString raised for a node with a value", path);
    }
    try
    {
        XmlGetAttributeDouble(&document, path);
    }
    catch (const PhysicsException&)
    {
    }
}

void WriteAndReadBack(XmlDocument& document, const std::string& path, double number)
{
    XmlSetString(&document, path, "written");
    tinyxml2::XMLNode* node = XmlFindNode(&document, path);
    Check(node != nullptr, "XmlSetString left the path missing", path);
    // Only a node whose first child is text has that text replaced; others get it appended.
    if (FirstValue(node)->ToText())
        Check(XmlGetString(&document, path) == "written", "XmlSetString did not read back", path);

    XmlSetInt(&document, path, -12345);
    if (FirstValue(XmlFindNode(&document, path))->ToText())
        Check(XmlGetInt(&document, path) == -12345, "XmlSetInt did not read back", path);

    // Within 2^53 every whole number prints in full and reads back exactly.
    if (std::isfinite(number) && std::fabs(number) < 9.0e15)
    {
        XmlSetDouble(&document, path, number);
        if (FirstValue(XmlFindNode(&document, path))->ToText())
        {
            const double back = XmlGetDouble(&document, path);
            Check(back == std::nearbyint(number), "XmlSetDouble did not read back as the nearest whole number", path);
        }
    }
    else
    {
        XmlSetDouble(&document, path, number);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    std::string extraPath = newline == std::string::npos ? input : input.substr(0, newline);
    // The programs' paths are C string literals: a path never holds a NUL (element names made
    // from it would end there).
    extraPath = extraPath.substr(0, extraPath.find('\0'));
    // Nor is a path longer than a line: a path of a thousand components builds elements nested a
    // thousand deep, and printing them costs far more than the query under test.
    extraPath = extraPath.substr(0, 200);
    const std::string text = newline == std::string::npos ? "" : input.substr(newline + 1);
    double number = 0.0;
    if (size >= sizeof(number))
        memcpy(&number, data + size - sizeof(number), sizeof(number));

    XmlDocument document;
    ParseXmlText(document, text);
    const std::string paths[] = {
        extraPath,
        "",
        "meshBody.mesh",
        "meshBody.terminalSize",
        "meshBody.fractureSettings.angleDifMax",
        "meshBodyCache.blueprint.terminalGrid",
        "MeshBody.Filter.Weights",
        ".meshBody",
        "meshBody.",
        "a..b",
    };
    for (const std::string& path : paths)
        ReadAll(document, path);
    for (const std::string& path : {extraPath, std::string("meshBody.terminalSize"), std::string("a..b")})
        WriteAndReadBack(document, path, number);
    // What the writers built must still print.
    XmlDocumentText(document);
    return 0;
}
