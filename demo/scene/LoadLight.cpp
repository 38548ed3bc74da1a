/*
 * Builds one renderer light from a scene element. A missing or already used name returns null
 * before anything is created. After that the light exists whatever follows: a faulty optional
 * child is logged and costs only its own setting, while the remaining ones are still read. The
 * scene manager owns the light, so callers must not delete it.
 */
#include "scene/CDotScene.h"

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <tinyxml2.h>

#include "scene/SceneXml.h"

using SceneXml::FirstChild;
using SceneXml::OptionalNumber;
using SceneXml::ReadColour;
using SceneXml::RequiredAttributes;

Ogre::Light* LoadLight(const tinyxml2::XMLElement* element, Ogre::SceneManager* sceneMgr)
{
    RequiredAttributes a(element, {"name"});
    if (!a.Complete())
        return nullptr;
    // The renderer's own complaint about a second light of a name would not say where it is.
    if (sceneMgr->hasLight(a.Text("name")))
    {
        SceneXml::LogSkipped(element, "names a light that already exists");
        return nullptr;
    }
    Ogre::Light* light = sceneMgr->createLight(a.Text("name"));

    // No type means a point light; an unknown text matches no branch and leaves the type the light
    // was created with.
    const char* type = element->Attribute("type");
    const std::string typeText = type ? type : "point";
    if (typeText == "point" || typeText == "radPoint")
        light->setType(Ogre::Light::LT_POINT);
    else if (typeText == "directional")
        light->setType(Ogre::Light::LT_DIRECTIONAL);
    else if (typeText == "spot")
        light->setType(Ogre::Light::LT_SPOTLIGHT);

    Ogre::ColourValue colour;
    if (const tinyxml2::XMLElement* e = FirstChild(element, "colourDiffuse"))
        if (ReadColour(e, &colour))
            light->setDiffuseColour(colour);
    if (const tinyxml2::XMLElement* e = FirstChild(element, "colourSpecular"))
        if (ReadColour(e, &colour))
            light->setSpecularColour(colour);
    if (const tinyxml2::XMLElement* e = FirstChild(element, "lightAttenuation"))
    {
        // Starting from the light's current values lets absent attributes keep them. The && chain
        // stops at the first bad number, so the four are set together or not at all.
        float range = light->getAttenuationRange();
        float constant = light->getAttenuationConstant();
        float linear = light->getAttenuationLinear();
        float quadratic = light->getAttenuationQuadric();
        if (OptionalNumber(e, "range", &range) && OptionalNumber(e, "constant", &constant) &&
            OptionalNumber(e, "linear", &linear) && OptionalNumber(e, "quadratic", &quadratic))
            light->setAttenuation(range, constant, linear, quadratic);
    }
    // Position and direction default to 0 per attribute.
    Ogre::Vector3 v;
    if (const tinyxml2::XMLElement* e = FirstChild(element, "position"))
    {
        // Cleared first because absent attributes leave their component alone: a position with
        // only y="5" becomes (0, 5, 0).
        v = Ogre::Vector3::ZERO;
        if (OptionalNumber(e, "x", &v.x) && OptionalNumber(e, "y", &v.y) && OptionalNumber(e, "z", &v.z))
            light->setPosition(v);
    }
    if (const tinyxml2::XMLElement* e = FirstChild(element, "direction"))
    {
        // Cleared again, or a direction lacking an attribute would inherit that component from the
        // position.
        v = Ogre::Vector3::ZERO;
        if (OptionalNumber(e, "x", &v.x) && OptionalNumber(e, "y", &v.y) && OptionalNumber(e, "z", &v.z))
            light->setDirection(v);
    }

    const char* visible = element->Attribute("visible");
    // Only the exact text "false" hides the light; "False" or "0" leaves it shown.
    const bool shown = !(visible && std::string(visible) == "false");
    // A fill light is best left without shadows: one shadow texture cannot cover all round a
    // point light, and what it misses is drawn as shadow with hard edges.
    const char* casts = element->Attribute("castShadows");
    // A hidden light is also kept from casting shadows, whatever castShadows says.
    light->setCastShadows(shown && !(casts && std::string(casts) == "false"));
    light->setVisible(shown);
    return light;
}
