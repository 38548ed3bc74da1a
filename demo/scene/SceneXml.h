#pragma once
// Small readers for scene file elements: required attributes with a log line for each one
// missing, numbers read the renderer's way, and the text tables for billboards.

#include <initializer_list>
#include <string>
#include <vector>

#include <OgreBillboardSet.h>
#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace tinyxml2
{
class XMLElement;
}

namespace SceneXml
{
// Prefix of every line the scene loader writes to the default log.
constexpr const char* kLogPrefix = "[dotSceneLoader]";

void Log(const std::string& message);

// Logs "<prefix> Error: <element> ... <what>; the element is skipped".
void LogSkipped(const tinyxml2::XMLElement* element, const std::string& what);

// Collects the required attributes of one element: texts, then numbers. The first one missing,
// or the first number that does not read as a finite value ("nan", "inf", "1e39" in single
// precision), is logged with the element's name and line; the caller then skips the element.
// Text that is no number at all still reads as 0.
class RequiredAttributes
{
public:
    RequiredAttributes(const tinyxml2::XMLElement* element, std::initializer_list<const char*> texts,
                       std::initializer_list<const char*> numbers = {});

    bool Complete() const { return mComplete; }
    const std::string& Text(const char* name) const;
    float Number(const char* name) const;
    int Integer(const char* name) const;

private:
    bool Collect(const char* name);

    const tinyxml2::XMLElement* mElement;
    std::vector<std::pair<std::string, std::string>> mValues;
    bool mComplete = true;
};

// Logs that `element` lacks the child `childName` and is skipped.
void LogMissingChild(const tinyxml2::XMLElement* element, const char* childName);

// "<name> at line N": how log lines point at an element.
std::string Describe(const tinyxml2::XMLElement* element);

// A decimal text as single precision; anything that is not a number reads as 0. The result may
// be infinite or NaN for texts that say so.
float ParseNumber(const char* text);

// The renderer's reading of a whole number (decimal, 0x hexadecimal or 0 octal prefix, 0 when
// there is none), saturated at the ends of the int range instead of wrapping.
int ParseInteger(const char* text);

// A child with "x", "y", "z" (position, scale), "qx".."qw" (rotation) or "r", "g", "b" (colour,
// alpha 1), all required and finite. False, with the log line, when one is missing or not
// finite; the value is then left as it was.
bool ReadVector(const tinyxml2::XMLElement* element, Ogre::Vector3* v);
bool ReadQuaternion(const tinyxml2::XMLElement* element, Ogre::Quaternion* q);
bool ReadColour(const tinyxml2::XMLElement* element, Ogre::ColourValue* c);

// The optional "rotation" and "scale" children of "meshbody" and "randomSpawnX": read when
// present and complete, identity and unit scale otherwise.
void ReadOptionalTransform(const tinyxml2::XMLElement* element, Ogre::Quaternion* rotation,
                           Ogre::Vector3* scale);

// An optional number attribute: true with *value unchanged when absent, true with the number
// when it reads finite, false with the log line when it does not.
bool OptionalNumber(const tinyxml2::XMLElement* element, const char* name, float* value);

// Billboard type and origin, both chosen by the one "type" text of a billboard set.
Ogre::BillboardType BillboardTypeFromText(const std::string& text);
Ogre::BillboardOrigin BillboardOriginFromText(const std::string& text);

// The n positions spread evenly between p1 and p2, both ends excluded; empty for n <= 0.
// The caller bounds n (kMaxSceneMeshBodies).
std::vector<Ogre::Vector3> SpawnPositions(const Ogre::Vector3& p1, const Ogre::Vector3& p2, int n);

// The first child element of that name, or null.
const tinyxml2::XMLElement* FirstChild(const tinyxml2::XMLElement* element, const char* name);
} // namespace SceneXml
