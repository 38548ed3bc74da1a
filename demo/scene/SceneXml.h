#pragma once
// Small readers for scene file elements: required attributes with a log line for each one
// missing, numbers read the renderer's way, and the text tables for billboards.

#include <string>
#include <vector>

#include <OgreBillboardSet.h>
#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

class TiXmlElement;

namespace SceneXml
{
// Prefix of every line the scene loader writes to the default log.
constexpr const char* kLogPrefix = "[dotSceneLoader]";

void Log(const std::string& message);

// Collects the required attributes of one element. The first missing one is logged with the
// element's name and line; the caller then skips the element.
class RequiredAttributes
{
public:
    RequiredAttributes(const TiXmlElement* element, std::initializer_list<const char*> names);

    bool Complete() const { return mComplete; }
    const std::string& Text(const char* name) const;
    float Number(const char* name) const;
    int Integer(const char* name) const;

private:
    const TiXmlElement* mElement;
    std::vector<std::pair<std::string, std::string>> mValues;
    bool mComplete = true;
};

// Logs that `element` lacks the child `childName` and is skipped.
void LogMissingChild(const TiXmlElement* element, const char* childName);

// "<name> at line N": how log lines point at an element.
std::string Describe(const TiXmlElement* element);

// A decimal text as single precision; anything that is not a number reads as 0.
float ParseNumber(const char* text);

// A child with "x", "y", "z" (position, scale), "qx".."qw" (rotation) or "r", "g", "b" (colour,
// alpha 1), all required. False, with the log line, when one is missing; the value is then
// left as it was.
bool ReadVector(const TiXmlElement* element, Ogre::Vector3* v);
bool ReadQuaternion(const TiXmlElement* element, Ogre::Quaternion* q);
bool ReadColour(const TiXmlElement* element, Ogre::ColourValue* c);

// An optional number attribute, or `fallback` when absent.
float OptionalNumber(const TiXmlElement* element, const char* name, float fallback);

// Billboard type and origin, both chosen by the one "type" text of a billboard set.
Ogre::BillboardType BillboardTypeFromText(const std::string& text);
Ogre::BillboardOrigin BillboardOriginFromText(const std::string& text);

// The n positions spread evenly between p1 and p2, both ends excluded; empty for n <= 0.
std::vector<Ogre::Vector3> SpawnPositions(const Ogre::Vector3& p1, const Ogre::Vector3& p2, int n);

// The first child element of that name, or null.
const TiXmlElement* FirstChild(const TiXmlElement* element, const char* name);
} // namespace SceneXml
