#include "XmlQuery.h"

#include "PhysicsException.h"

#include <tinyxml.h>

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

// Matches on the node's value whatever its kind, so a comment or text child can match too.
TiXmlNode* FirstChildWithValue(TiXmlNode* node, const std::string& value)
{
    for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
    {
        if (value == child->Value())
            return child;
    }
    return nullptr;
}
}

TiXmlNode* XmlFindNode(TiXmlNode* root, std::string path)
{
    TiXmlNode* node = root;
    for (const std::string& component : SplitPath(path))
    {
        node = FirstChildWithValue(node, component);
        if (!node)
            return nullptr;
    }
    return node;
}

bool XmlNodeExists(TiXmlNode* root, std::string path)
{
    return XmlFindNode(root, path) != nullptr;
}

std::string XmlGetString(TiXmlNode* root, std::string path)
{
    TiXmlNode* node = XmlFindNode(root, path);
    if (!node || !node->FirstChild())
        throw PhysicsException("Could not find node:  %s", path.c_str());
    return node->FirstChild()->Value();
}

int XmlGetInt(TiXmlNode* root, std::string path)
{
    return atoi(XmlGetString(root, path).c_str());
}

double XmlGetDouble(TiXmlNode* root, std::string path)
{
    return atof(XmlGetString(root, path).c_str());
}

std::string XmlGetAttribute(TiXmlNode* root, std::string path)
{
    if (path.empty())
        throw PhysicsException("Querying XML with empty path");
    size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        throw PhysicsException("Could not find attribute:  %s", path.c_str());

    std::string attributeName = path.substr(dot + 1);
    TiXmlNode* node = XmlFindNode(root, path.substr(0, dot));
    TiXmlElement* element = node ? node->ToElement() : nullptr;
    const char* value = element ? element->Attribute(attributeName.c_str()) : nullptr;
    if (!value)
        throw PhysicsException("Could not find node/attribute:  %s", path.c_str());
    return value;
}

double XmlGetAttributeDouble(TiXmlNode* root, std::string path)
{
    return atof(XmlGetAttribute(root, path).c_str());
}

void XmlSetString(TiXmlNode* root, std::string path, std::string value)
{
    TiXmlNode* node = root;
    for (const std::string& component : SplitPath(path))
    {
        TiXmlNode* child = FirstChildWithValue(node, component);
        if (!child)
            child = node->LinkEndChild(new TiXmlElement(component.c_str()));
        node = child;
    }

    TiXmlNode* first = node->FirstChild();
    if (first && first->ToText())
        first->SetValue(value.c_str());
    else
        node->LinkEndChild(new TiXmlText(value.c_str()));
}

void XmlSetInt(TiXmlNode* root, std::string path, int value)
{
    char buffer[256];
    snprintf(buffer, sizeof(buffer), "%d", value);
    XmlSetString(root, path, buffer);
}

void XmlSetDouble(TiXmlNode* root, std::string path, double value)
{
    char buffer[256];
    snprintf(buffer, sizeof(buffer), "%.0f", value);
    XmlSetString(root, path, buffer);
}
