// The demo's mesh-body definition file: the input is the whole file as the resource system
// would hand it over. A definition that reads without an exception must hold only values the
// body can be built from.

#include "Body.h"
#include "MeshBodyDefinition.h"
#include "PhysicsException.h"
#include "XmlDocument.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    XmlDocument document;
    ParseXmlText(document, std::string(reinterpret_cast<const char*>(data), size));
    MeshBodyDefinition definition;
    try
    {
        definition = ReadMeshBodyDefinition(document, "fuzz.MB");
    }
    catch (const PhysicsException& e)
    {
        // Every refusal names the file it is about.
        if (std::string(e.what()).find("\"fuzz.MB\"") == std::string::npos)
        {
            fprintf(stderr, "definition fuzzer: message without the file name: %s\n", e.what());
            abort();
        }
        return 0;
    }
    const bool sound = definition.terminalSize > 0.0 && std::isfinite(definition.terminalSize) &&
                       definition.neighborhoodWidth >= 0 &&
                       definition.neighborhoodWidth <= Physics::kMaxNeighborhoodWidth &&
                       std::isfinite(definition.restLengthMultMin) && std::isfinite(definition.restLengthMultMax) &&
                       std::isfinite(definition.angleDifMax) &&
                       (definition.hasFractureSettings ||
                        (definition.restLengthMultMin == 0.0 && definition.restLengthMultMax == 0.0 &&
                         definition.angleDifMax == 0.0));
    if (!sound)
    {
        fprintf(stderr, "definition fuzzer: accepted terminalSize %g, neighborhoodWidth %d, fracture %d %g %g %g\n",
                definition.terminalSize, definition.neighborhoodWidth, int(definition.hasFractureSettings),
                definition.restLengthMultMin, definition.restLengthMultMax, definition.angleDifMax);
        abort();
    }
    return 0;
}
