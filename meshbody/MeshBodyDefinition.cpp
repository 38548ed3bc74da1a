#include "MeshBodyDefinition.h"

#include "LatticeLimits.h"
#include "PhysicsException.h"
#include "XmlDocument.h"
#include "XmlQuery.h"

#include "Body.h"

#include <OgreDataStream.h>
#include <OgreResourceGroupManager.h>

#include <cmath>

void LoadDefinitionDocument(const std::string& fileName, XmlDocument& document)
{
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(fileName, "General", true);
    if (stream->size() > size_t(kMaxXmlFileBytes))
        throw PhysicsException("Mesh body file \"%s\" holds %zu bytes, more than the limit of %lld", fileName.c_str(),
                               stream->size(), static_cast<long long>(kMaxXmlFileBytes));
    ParseXmlText(document, stream->getAsString());
}

namespace
{
// The query's message with the file in front, and the parser's complaint behind when the file
// did not parse: without it a malformed file would only seem to lack its first value.
[[noreturn]] void RaiseNaming(const std::string& fileName, const XmlDocument& document, const char* message)
{
    if (document.Error())
        throw PhysicsException("Mesh body file \"%s\": %s (the file is not well-formed XML: %s)", fileName.c_str(),
                               message, XmlErrorText(document).c_str());
    throw PhysicsException("Mesh body file \"%s\": %s", fileName.c_str(), message);
}

void ReadSettings(XmlDocument& document, MeshBodyDefinition& definition)
{
    definition.mesh = XmlGetString(&document, "meshBody.mesh");
    definition.terminalSize = XmlGetDouble(&document, "meshBody.terminalSize");
    definition.neighborhoodWidth = XmlGetInt(&document, "meshBody.neighborhoodWidth");
    if (XmlNodeExists(&document, "meshBody.fractureSettings"))
    {
        definition.hasFractureSettings = true;
        definition.restLengthMultMin = XmlGetAttributeDouble(&document, "meshBody.fractureSettings.restLengthMultMin");
        definition.restLengthMultMax = XmlGetAttributeDouble(&document, "meshBody.fractureSettings.restLengthMultMax");
        definition.angleDifMax = XmlGetAttributeDouble(&document, "meshBody.fractureSettings.angleDifMax");
    }
}
}

MeshBodyDefinition ReadMeshBodyDefinition(XmlDocument& document, const std::string& fileName)
{
    MeshBodyDefinition definition;
    try
    {
        ReadSettings(document, definition);
    }
    catch (const PhysicsException& e)
    {
        RaiseNaming(fileName, document, e.what());
    }

    // Each would otherwise fail far from the file: a division by zero or a lattice of billions of
    // cells, an overflowing region count in the solver, and NaN positions that the renderer
    // aborts on as soon as a link is tested against a fracture limit that is not a number.
    if (!(definition.terminalSize > 0.0 && std::isfinite(definition.terminalSize)))
        throw PhysicsException("Mesh body file \"%s\": terminalSize must be a positive number, not \"%s\"",
                               fileName.c_str(), XmlGetString(&document, "meshBody.terminalSize").c_str());
    if (definition.neighborhoodWidth < 0 || definition.neighborhoodWidth > Physics::kMaxNeighborhoodWidth)
        throw PhysicsException("Mesh body file \"%s\": neighborhoodWidth %d is outside 0..%d", fileName.c_str(),
                               definition.neighborhoodWidth, Physics::kMaxNeighborhoodWidth);
    const std::pair<const char*, double> fracture[] = {{"restLengthMultMin", definition.restLengthMultMin},
                                                       {"restLengthMultMax", definition.restLengthMultMax},
                                                       {"angleDifMax", definition.angleDifMax}};
    for (const auto& setting : fracture)
        if (!std::isfinite(setting.second))
            throw PhysicsException("Mesh body file \"%s\": fractureSettings %s must be a finite number, not \"%s\"",
                                   fileName.c_str(), setting.first,
                                   XmlGetAttribute(&document, std::string("meshBody.fractureSettings.") + setting.first)
                                       .c_str());
    return definition;
}
