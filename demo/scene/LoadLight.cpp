#include "scene/CDotScene.h"

#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <tinyxml.h>

#include "scene/SceneXml.h"

using SceneXml::FirstChild;
using SceneXml::ReadColour;
using SceneXml::RequiredAttributes;

Ogre::Light* LoadLight(const TiXmlElement* element, Ogre::SceneManager* sceneMgr)
{
    RequiredAttributes a(element, {"name"});
    if (!a.Complete())
        return nullptr;
    Ogre::Light* light = sceneMgr->createLight(a.Text("name"));

    const char* type = element->Attribute("type");
    const std::string typeText = type ? type : "point";
    if (typeText == "point" || typeText == "radPoint")
        light->setType(Ogre::Light::LT_POINT);
    else if (typeText == "directional")
        light->setType(Ogre::Light::LT_DIRECTIONAL);
    else if (typeText == "spot")
        light->setType(Ogre::Light::LT_SPOTLIGHT);

    Ogre::ColourValue colour;
    if (const TiXmlElement* e = FirstChild(element, "colourDiffuse"))
        if (ReadColour(e, &colour))
            light->setDiffuseColour(colour);
    if (const TiXmlElement* e = FirstChild(element, "colourSpecular"))
        if (ReadColour(e, &colour))
            light->setSpecularColour(colour);
    if (const TiXmlElement* e = FirstChild(element, "lightAttenuation"))
    {
        light->setAttenuation(
            SceneXml::OptionalNumber(e, "range", light->getAttenuationRange()),
            SceneXml::OptionalNumber(e, "constant", light->getAttenuationConstant()),
            SceneXml::OptionalNumber(e, "linear", light->getAttenuationLinear()),
            SceneXml::OptionalNumber(e, "quadratic", light->getAttenuationQuadric()));
    }
    if (const TiXmlElement* e = FirstChild(element, "position"))
        light->setPosition(SceneXml::OptionalNumber(e, "x", 0.0f),
                           SceneXml::OptionalNumber(e, "y", 0.0f),
                           SceneXml::OptionalNumber(e, "z", 0.0f));
    if (const TiXmlElement* e = FirstChild(element, "direction"))
        light->setDirection(SceneXml::OptionalNumber(e, "x", 0.0f),
                            SceneXml::OptionalNumber(e, "y", 0.0f),
                            SceneXml::OptionalNumber(e, "z", 0.0f));

    const char* visible = element->Attribute("visible");
    const bool shown = !(visible && std::string(visible) == "false");
    light->setCastShadows(shown);
    light->setVisible(shown);
    return light;
}
