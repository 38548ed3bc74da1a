#include "scene/SceneXml.h"

#include <OgreLogManager.h>
#include <OgreStringConverter.h>
#include <tinyxml.h>

namespace SceneXml
{
void Log(const std::string& message)
{
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        logs->logMessage(message, Ogre::LML_NORMAL);
}

std::string Describe(const TiXmlElement* element)
{
    std::string text = "<" + std::string(element->Value()) + ">";
    if (const char* name = element->Attribute("name"))
        text += " \"" + std::string(name) + "\"";
    text += " at line " + std::to_string(element->Row());
    return text;
}

RequiredAttributes::RequiredAttributes(const TiXmlElement* element,
                                       std::initializer_list<const char*> names)
    : mElement(element)
{
    for (const char* name : names)
    {
        const char* value = element->Attribute(name);
        if (!value)
        {
            Log(std::string(kLogPrefix) + " Error: " + Describe(element) +
                " lacks the required attribute \"" + name + "\"; the element is skipped");
            mComplete = false;
            return;
        }
        mValues.emplace_back(name, value);
    }
}

const std::string& RequiredAttributes::Text(const char* name) const
{
    for (const auto& v : mValues)
        if (v.first == name)
            return v.second;
    static const std::string empty;
    return empty;
}

float RequiredAttributes::Number(const char* name) const
{
    return ParseNumber(Text(name).c_str());
}

int RequiredAttributes::Integer(const char* name) const
{
    return Ogre::StringConverter::parseInt(Text(name), 0);
}

void LogMissingChild(const TiXmlElement* element, const char* childName)
{
    Log(std::string(kLogPrefix) + " Error: " + Describe(element) + " lacks the required <" +
        childName + "> child; the element is skipped");
}

bool ReadVector(const TiXmlElement* element, Ogre::Vector3* v)
{
    RequiredAttributes a(element, {"x", "y", "z"});
    if (!a.Complete())
        return false;
    *v = Ogre::Vector3(a.Number("x"), a.Number("y"), a.Number("z"));
    return true;
}

bool ReadQuaternion(const TiXmlElement* element, Ogre::Quaternion* q)
{
    RequiredAttributes a(element, {"qx", "qy", "qz", "qw"});
    if (!a.Complete())
        return false;
    *q = Ogre::Quaternion(a.Number("qw"), a.Number("qx"), a.Number("qy"), a.Number("qz"));
    return true;
}

bool ReadColour(const TiXmlElement* element, Ogre::ColourValue* c)
{
    RequiredAttributes a(element, {"r", "g", "b"});
    if (!a.Complete())
        return false;
    *c = Ogre::ColourValue(a.Number("r"), a.Number("g"), a.Number("b"), 1.0f);
    return true;
}

float ParseNumber(const char* text)
{
    return Ogre::StringConverter::parseReal(text ? text : "", 0.0f);
}

float OptionalNumber(const TiXmlElement* element, const char* name, float fallback)
{
    const char* text = element->Attribute(name);
    return text ? ParseNumber(text) : fallback;
}

Ogre::BillboardType BillboardTypeFromText(const std::string& text)
{
    if (text == "orientedCommon")
        return Ogre::BBT_ORIENTED_COMMON;
    if (text == "orientedSelf")
        return Ogre::BBT_ORIENTED_SELF;
    return Ogre::BBT_POINT;
}

Ogre::BillboardOrigin BillboardOriginFromText(const std::string& text)
{
    static const std::pair<const char*, Ogre::BillboardOrigin> table[] = {
        {"topLeft", Ogre::BBO_TOP_LEFT},         {"topCenter", Ogre::BBO_TOP_CENTER},
        {"topRight", Ogre::BBO_TOP_RIGHT},       {"left", Ogre::BBO_CENTER_LEFT},
        {"right", Ogre::BBO_CENTER_RIGHT},       {"bottom_left", Ogre::BBO_BOTTOM_LEFT},
        {"bottom_center", Ogre::BBO_BOTTOM_CENTER}, {"bottomRight", Ogre::BBO_BOTTOM_RIGHT},
    };
    for (const auto& entry : table)
        if (text == entry.first)
            return entry.second;
    return Ogre::BBO_CENTER;
}

std::vector<Ogre::Vector3> SpawnPositions(const Ogre::Vector3& p1, const Ogre::Vector3& p2, int n)
{
    std::vector<Ogre::Vector3> positions;
    for (int i = 1; i <= n; ++i)
    {
        const double f = static_cast<double>(i) / static_cast<double>(n + 1);
        positions.push_back(p1 + (p2 - p1) * static_cast<float>(f));
    }
    return positions;
}

const TiXmlElement* FirstChild(const TiXmlElement* element, const char* name)
{
    return element->FirstChildElement(name);
}
} // namespace SceneXml
