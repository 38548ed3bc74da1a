#pragma once
// The settings of a mesh-body definition file (XML, root element meshBody).

#include <string>

class TiXmlDocument;

struct MeshBodyDefinition
{
    std::string mesh;
    double terminalSize = 0.0;
    int neighborhoodWidth = 0;
    bool hasFractureSettings = false;
    double restLengthMultMin = 0.0;
    double restLengthMultMax = 0.0;
    double angleDifMax = 0.0;
};

// Reads the whole resource (group "General" first, then any group) and parses it; a malformed
// file yields a document lacking the nodes that the reads then miss. The renderer raises its
// own exception when no group has the file.
void LoadDefinitionDocument(const std::string& fileName, TiXmlDocument& document);

// Reads the settings in file order. Raises PhysicsException for a missing required value,
// and, naming fileName, for a terminal size that is not positive or a neighbourhood width
// outside 0..11.
MeshBodyDefinition ReadMeshBodyDefinition(TiXmlDocument& document, const std::string& fileName);
