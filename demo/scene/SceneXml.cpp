/*
 * Turns the text of scene elements into checked values and logs what is rejected. A reader
 * constructs RequiredAttributes, which stores the attribute texts and stops at the first fault;
 * once Complete() holds, the typed getters parse those stored texts on demand. The vector,
 * quaternion and colour readers write their output only after that check, so a failed read leaves
 * the caller's default in place. Faults are reported through the log and a false result, not by
 * exceptions of this code.
 */
#include "scene/SceneXml.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include <OgreLogManager.h>
#include <OgreStringConverter.h>
#include <tinyxml2.h>

namespace SceneXml
{
void Log(const std::string& message)
{
    // Without a log manager the message is dropped, so the readers also work where the renderer
    // was never started.
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        logs->logMessage(message, Ogre::LML_NORMAL);
}

void LogSkipped(const tinyxml2::XMLElement* element, const std::string& what)
{
    Log(std::string(kLogPrefix) + " Error: " + Describe(element) + " " + what + "; the element is skipped");
}

std::string Describe(const tinyxml2::XMLElement* element)
{
    std::string text = "<" + std::string(element->Name()) + ">";
    if (const char* name = element->Attribute("name"))
        text += " \"" + std::string(name) + "\"";
    text += " at line " + std::to_string(element->GetLineNum());
    return text;
}

// Returns at the first fault, so one element gives at most one log line here and the later
// attributes stay uncollected. Check Complete() before using any getter. Texts need only be
// present; their content is not examined.
RequiredAttributes::RequiredAttributes(const tinyxml2::XMLElement* element,
                                       std::initializer_list<const char*> texts,
                                       std::initializer_list<const char*> numbers)
    : mElement(element)
{
    for (const char* name : texts)
        if (!Collect(name))
            return;
    for (const char* name : numbers)
    {
        // Must come before the finite test, since Number() looks the text up among the collected
        // values.
        if (!Collect(name))
            return;
        // A NaN or an infinity reaches the renderer's bounding boxes and sky box and aborts it.
        if (!std::isfinite(Number(name)))
        {
            LogSkipped(element, "has " + std::string(name) + "=\"" + Text(name) +
                                    "\", which is not a finite number");
            mComplete = false;
            return;
        }
    }
}

bool RequiredAttributes::Collect(const char* name)
{
    const char* value = mElement->Attribute(name);
    if (!value)
    {
        LogSkipped(mElement, "lacks the required attribute \"" + std::string(name) + "\"");
        mComplete = false;
        return false;
    }
    mValues.emplace_back(name, value);
    return true;
}

// The reference points into this object and must not outlive it. A name that was never collected
// gives an empty text, which makes Number() and Integer() return 0; the static keeps that
// reference valid after the return.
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
    return ParseInteger(Text(name).c_str());
}

void LogMissingChild(const tinyxml2::XMLElement* element, const char* childName)
{
    LogSkipped(element, "lacks the required <" + std::string(childName) + "> child");
}

bool ReadVector(const tinyxml2::XMLElement* element, Ogre::Vector3* v)
{
    RequiredAttributes a(element, {}, {"x", "y", "z"});
    if (!a.Complete())
        return false;
    *v = Ogre::Vector3(a.Number("x"), a.Number("y"), a.Number("z"));
    return true;
}

bool ReadQuaternion(const tinyxml2::XMLElement* element, Ogre::Quaternion* q)
{
    // The quaternion's constructor takes w first, unlike the order of names here, so keep the
    // arguments below in step with it.
    RequiredAttributes a(element, {}, {"qx", "qy", "qz", "qw"});
    if (!a.Complete())
        return false;
    *q = Ogre::Quaternion(a.Number("qw"), a.Number("qx"), a.Number("qy"), a.Number("qz"));
    return true;
}

bool ReadColour(const tinyxml2::XMLElement* element, Ogre::ColourValue* c)
{
    RequiredAttributes a(element, {}, {"r", "g", "b"});
    if (!a.Complete())
        return false;
    *c = Ogre::ColourValue(a.Number("r"), a.Number("g"), a.Number("b"), 1.0f);
    return true;
}

// Defaults go in first and the readers write only on success. A scale lacking z is thus logged and
// stays at 1, 1, 1, while the parent element is still built.
void ReadOptionalTransform(const tinyxml2::XMLElement* element, Ogre::Quaternion* rotation,
                           Ogre::Vector3* scale)
{
    *rotation = Ogre::Quaternion::IDENTITY;
    *scale = Ogre::Vector3::UNIT_SCALE;
    if (const tinyxml2::XMLElement* r = FirstChild(element, "rotation"))
        ReadQuaternion(r, rotation);
    if (const tinyxml2::XMLElement* s = FirstChild(element, "scale"))
        ReadVector(s, scale);
}

float ParseNumber(const char* text)
{
    return Ogre::StringConverter::parseReal(text ? text : "", 0.0f);
}

int ParseInteger(const char* text)
{
    // Base 0 as the renderer's converter reads it; its own overflow wraps, so that
    // "99999999999" would count as 1215752191.
    char* end = nullptr;
    // strtoll itself stops at the long long limits, and the clamp below narrows to int:
    // "99999999999" gives 2147483647. Base 0 makes "0x10" 16 and "010" 8, and "12abc" reads as 12.
    const long long value = std::strtoll(text ? text : "", &end, 0);
    // No digits were found. For null text end points at the substitute literal instead, and the
    // parsed 0 goes through the last line with the same result.
    if (end == text)
        return 0;
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

bool OptionalNumber(const tinyxml2::XMLElement* element, const char* name, float* value)
{
    const char* text = element->Attribute(name);
    if (!text)
        return true;
    // Parsed into a local so that a non-finite number never reaches *value. Text that is no number
    // gives 0 and counts as success.
    const float number = ParseNumber(text);
    if (!std::isfinite(number))
    {
        LogSkipped(element, "has " + std::string(name) + "=\"" + text + "\", which is not a finite number");
        return false;
    }
    *value = number;
    return true;
}

// Any other text gives a point billboard, including the origin names that share this attribute.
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
    // Matched exactly, underscores and capitals included. Anything not listed, such as
    // "orientedSelf", falls through to the centre.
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

// Dividing by n + 1 keeps both ends free: n = 4 between 0 and 10 gives 2, 4, 6 and 8, and n = 1
// gives the midpoint.
std::vector<Ogre::Vector3> SpawnPositions(const Ogre::Vector3& p1, const Ogre::Vector3& p2, int n)
{
    std::vector<Ogre::Vector3> positions;
    for (int i = 1; i <= n; ++i)
    {
        // n + 1 in double: no overflow for any n.
        const double f = static_cast<double>(i) / (static_cast<double>(n) + 1.0);
        positions.push_back(p1 + (p2 - p1) * static_cast<float>(f));
    }
    return positions;
}

// The element itself must not be null; only the result may be.
const tinyxml2::XMLElement* FirstChild(const tinyxml2::XMLElement* element, const char* name)
{
    return element->FirstChildElement(name);
}
} // namespace SceneXml
