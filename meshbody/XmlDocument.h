#pragma once
// XML documents of the project's files (scene, mesh-body definition, blueprint cache, testbed
// body file): parsed with one whitespace rule, read from disk within a size limit, and written
// in one layout.

#include <tinyxml2.h>

#include <cstdio>
#include <string>

// A document whose text values lose their leading and trailing whitespace and have inner runs of
// whitespace collapsed to one space, so that a value written on its own indented line reads the
// same as one written inline. The parser refuses elements nested deeper than it can recurse.
class XmlDocument : public tinyxml2::XMLDocument
{
public:
    XmlDocument() : tinyxml2::XMLDocument(true, tinyxml2::COLLAPSE_WHITESPACE) {}
};

// Parses the whole text (it may hold any bytes, also a character cut off at its end). False when
// the parser reports an error; the document is then empty.
bool ParseXmlText(XmlDocument& document, const std::string& text);

// The parser's description of its last error ("" when there is none).
std::string XmlErrorText(const tinyxml2::XMLDocument& document);

// Why a file cannot be read as a document.
enum class XmlFileProblem
{
    None,
    Missing,   // no file of that name
    Unusable,  // a folder, unreadable or larger than maxBytes
    Malformed, // read, but the parser reported an error
};

// Reads a regular file of at most maxBytes and parses it. On failure returns the problem and
// sets error to a message naming the file (or, for a malformed file, to the parser's own
// description).
XmlFileProblem LoadXmlFile(const std::string& fileName, int64_t maxBytes, XmlDocument& document, std::string& error);

// The document as the project's files are written: no declaration added, four spaces of
// indentation per level, an element holding only text on one line, a newline after the root.
std::string XmlDocumentText(const tinyxml2::XMLDocument& document);

// Writes XmlDocumentText to an open file; false when the write fails.
bool WriteXmlDocument(const tinyxml2::XMLDocument& document, FILE* file);

// Writes XmlDocumentText to a file of that name, replacing it; false when that fails.
bool SaveXmlFile(const tinyxml2::XMLDocument& document, const std::string& fileName);
