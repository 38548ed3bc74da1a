#pragma once
// Dotted-path access to TinyXML documents: "a.b.c" walks from the root through the first child
// named a, then its first child named b, and so on. Every value of the mesh-body definition
// files and of the blueprint cache is read and written through these functions.

#include <string>

class TiXmlNode;

// The node the path addresses, or null when some component finds no child; "" yields root.
TiXmlNode* XmlFindNode(TiXmlNode* root, std::string path);
bool XmlNodeExists(TiXmlNode* root, std::string path);

// Value of the addressed node's first child (an element's text); raises PhysicsException
// "Could not find node:  <path>" when the node is missing or has no child.
std::string XmlGetString(TiXmlNode* root, std::string path);
int XmlGetInt(TiXmlNode* root, std::string path);
double XmlGetDouble(TiXmlNode* root, std::string path);

// The last path component names an attribute of the element the rest of the path addresses.
std::string XmlGetAttribute(TiXmlNode* root, std::string path);
double XmlGetAttributeDouble(TiXmlNode* root, std::string path);

// Creates missing elements along the path, then replaces (or adds) the element's text.
void XmlSetString(TiXmlNode* root, std::string path, std::string value);
void XmlSetInt(TiXmlNode* root, std::string path, int value);
// Stored with no fractional digits: every double is written as its nearest whole number.
void XmlSetDouble(TiXmlNode* root, std::string path, double value);
