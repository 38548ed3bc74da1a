#include "MeshBodyDefinition.h"

#include "PhysicsException.h"
#include "XmlQuery.h"

#include "Body.h"

#include <OgreDataStream.h>
#include <OgreResourceGroupManager.h>

#include <tinyxml.h>

void LoadDefinitionDocument(const std::string& fileName, TiXmlDocument& document)
{
    Ogre::DataStreamPtr stream = Ogre::ResourceGroupManager::getSingleton().openResource(fileName, "General", true);
    std::string text = stream->getAsString();
    document.Parse(text.c_str());
}

MeshBodyDefinition ReadMeshBodyDefinition(TiXmlDocument& document, const std::string& fileName)
{
    MeshBodyDefinition definition;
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

    // Both would otherwise fail far from the file: a division by zero or a lattice of billions of
    // cells, and an overflowing region count in the solver.
    if (!(definition.terminalSize > 0.0))
        throw PhysicsException("Mesh body file \"%s\": terminalSize must be a positive number, not \"%s\"",
                               fileName.c_str(), XmlGetString(&document, "meshBody.terminalSize").c_str());
    if (definition.neighborhoodWidth < 0 || definition.neighborhoodWidth > Physics::kMaxNeighborhoodWidth)
        throw PhysicsException("Mesh body file \"%s\": neighborhoodWidth %d is outside 0..%d", fileName.c_str(),
                               definition.neighborhoodWidth, Physics::kMaxNeighborhoodWidth);
    return definition;
}
