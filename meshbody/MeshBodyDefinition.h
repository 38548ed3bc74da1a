#pragma once
// The settings of a mesh-body definition file (XML, root element meshBody).

#include <string>

class XmlDocument;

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
// file yields an empty document, whose parser error ReadMeshBodyDefinition reports with the
// first value it misses. The renderer raises its own exception when no group has the file;
// a file larger than kMaxXmlFileBytes raises PhysicsException naming it.
void LoadDefinitionDocument(const std::string& fileName, XmlDocument& document);

// Reads the settings in file order. Raises PhysicsException naming fileName: for a missing
// required value (with the query's own message inside), for a terminal size that is not a
// positive finite number, a neighbourhood width outside 0..11, or a fracture setting that is
// not finite.
MeshBodyDefinition ReadMeshBodyDefinition(XmlDocument& document, const std::string& fileName);
