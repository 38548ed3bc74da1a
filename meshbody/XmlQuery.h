#pragma once
// Dotted-path access to XML documents: "a.b.c" walks from the root through the first child
// element named a, then its first child element named b, and so on (comments and text never
// match a step). Every value of the mesh-body definition
// files and of the blueprint cache is read and written through these functions.

#include <string>

namespace tinyxml2
{
class XMLNode;
}

// The node the path addresses, or null when some component finds no child; "" yields root.
tinyxml2::XMLNode* XmlFindNode(tinyxml2::XMLNode* root, std::string path);
bool XmlNodeExists(tinyxml2::XMLNode* root, std::string path);

// Value of the addressed node's first child that is not a comment (an element's text); raises
// PhysicsException "Could not find node:  <path>" when the node is missing or has no such child.
std::string XmlGetString(tinyxml2::XMLNode* root, std::string path);
// The leading decimal number of the text, as atoi reads it, 0 when there is none; a number
// beyond the range of int reads as the nearest end of that range.
int XmlGetInt(tinyxml2::XMLNode* root, std::string path);
double XmlGetDouble(tinyxml2::XMLNode* root, std::string path);

// The last path component names an attribute of the element the rest of the path addresses.
std::string XmlGetAttribute(tinyxml2::XMLNode* root, std::string path);
double XmlGetAttributeDouble(tinyxml2::XMLNode* root, std::string path);

// Creates missing elements along the path, then replaces the element's text (the first child
// that is not a comment, when it is text) or adds it.
void XmlSetString(tinyxml2::XMLNode* root, std::string path, std::string value);
void XmlSetInt(tinyxml2::XMLNode* root, std::string path, int value);
// Stored with no fractional digits: every double is written as its nearest whole number.
void XmlSetDouble(tinyxml2::XMLNode* root, std::string path, double value);

// atoi's reading of a text, saturated at the ends of the int range instead of wrapping.
int ParseXmlInt(const char* text);
