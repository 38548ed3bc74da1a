#include "XmlQuery.h"

#include "PhysicsException.h"

#include <tinyxml2.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// Every "." separates; a trailing dot adds no component, leading or doubled dots give empty ones.
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> components;
    std::string rest = path;
    while (!rest.empty())
    {
        size_t dot = rest.find('.');
        if (dot == std::string::npos)
        {
            components.push_back(rest);
            rest.clear();
        }
        else
        {
            components.push_back(rest.substr(0, dot));
            rest = rest.substr(dot + 1);
        }
    }
    return components;
}

// Only elements match a path step: a comment or a text node that happens to read like a tag
// name ("<!--Mesh-->" before <Mesh>) must not stand in for the element.
tinyxml2::XMLNode* FirstChildElementNamed(tinyxml2::XMLNode* node, const std::string& name)
{
    for (tinyxml2::XMLElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
    {
        const char* childName = child->Name();
        if (childName && name == childName)
            return child;
    }
    return nullptr;
}

// The child that carries an element's value: its first child that is not a comment, so a note
// written before the value ("<TerminalSize><!-- mm -->5</TerminalSize>") does not hide it.
tinyxml2::XMLNode* FirstValueChild(tinyxml2::XMLNode* node)
{
    tinyxml2::XMLNode* child = node->FirstChild();
    while (child && child->ToComment())
        child = child->NextSibling();
    return child;
}
}

tinyxml2::XMLNode* XmlFindNode(tinyxml2::XMLNode* root, std::string path)
{
    tinyxml2::XMLNode* node = root;
    for (const std::string& component : SplitPath(path))
    {
        node = FirstChildElementNamed(node, component);
        if (!node)
            return nullptr;
    }
    return node;
}

bool XmlNodeExists(tinyxml2::XMLNode* root, std::string path)
{
    return XmlFindNode(root, path) != nullptr;
}

std::string XmlGetString(tinyxml2::XMLNode* root, std::string path)
{
    tinyxml2::XMLNode* node = XmlFindNode(root, path);
    tinyxml2::XMLNode* value = node ? FirstValueChild(node) : nullptr;
    if (!value)
        throw PhysicsException("Could not find node:  %s", path.c_str());
    return value->Value();
}

int XmlGetInt(tinyxml2::XMLNode* root, std::string path)
{
    return ParseXmlInt(XmlGetString(root, path).c_str());
}

int ParseXmlInt(const char* text)
{
    // atoi's own overflow is undefined, and glibc's wraps: "4294967298" would read as 2 and
    // pass every later range check.
    // strtoll itself saturates at the ends of its wider range.
    char* end = nullptr;
    long long value = strtoll(text, &end, 10);
    if (end == text)
        return 0;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

double XmlGetDouble(tinyxml2::XMLNode* root, std::string path)
{
    return atof(XmlGetString(root, path).c_str());
}

std::string XmlGetAttribute(tinyxml2::XMLNode* root, std::string path)
{
    if (path.empty())
        throw PhysicsException("Querying XML with empty path");
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        throw PhysicsException("Could not find attribute:  %s", path.c_str());

    std::string attributeName = path.substr(dot + 1);
    tinyxml2::XMLNode* node = XmlFindNode(root, path.substr(0, dot));
    tinyxml2::XMLElement* element = node ? node->ToElement() : nullptr;
    const char* value = element ? element->Attribute(attributeName.c_str()) : nullptr;
    if (!value)
        throw PhysicsException("Could not find node/attribute:  %s", path.c_str());
    return value;
}

double XmlGetAttributeDouble(tinyxml2::XMLNode* root, std::string path)
{
    return atof(XmlGetAttribute(root, path).c_str());
}

void XmlSetString(tinyxml2::XMLNode* root, std::string path, std::string value)
{
    tinyxml2::XMLNode* node = root;
    for (const std::string& component : SplitPath(path))
    {
        tinyxml2::XMLNode* child = FirstChildElementNamed(node, component);
        if (!child)
            child = node->InsertEndChild(root->GetDocument()->NewElement(component.c_str()));
        node = child;
    }

    tinyxml2::XMLNode* first = FirstValueChild(node);
    if (first && first->ToText())
        first->SetValue(value.c_str());
    else
        node->InsertEndChild(root->GetDocument()->NewText(value.c_str()));
}

void XmlSetInt(tinyxml2::XMLNode* root, std::string path, int value)
{
    char buffer[256];
    snprintf(buffer, sizeof(buffer), "%d", value);
    XmlSetString(root, path, buffer);
}

void XmlSetDouble(tinyxml2::XMLNode* root, std::string path, double value)
{
    char buffer[256];
    snprintf(buffer, sizeof(buffer), "%.0f", value);
    XmlSetString(root, path, buffer);
}
