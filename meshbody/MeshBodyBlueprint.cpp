// The three ways a mesh body obtains its physics body: generated from the render mesh, read
// from the blueprint cache, and written back to the cache.

#include "MeshBody.h"

#include "BlueprintCache.h"
#include "InsideTest.h"
#include "LatticeBinding.h"
#include "MeshRendererBase.h"
#include "LatticeLimits.h"
#include "XmlDocument.h"
#include "XmlQuery.h"

#include "Body.h"

#include <cstdio>

void MeshBody::CreateBody(Physics::Vector3 at, int neighborhoodWidth, double restLengthMultMin, double restLengthMultMax,
                          double angleDifMax, int width, int height, int depth)
{
    MeshBox box = GetMeshBox(renderer->skin.sourceMesh);
    // Must come before the new allocation, since it subtracts the old body's terminals from the
    // running count and frees it through the same pointer.
    ReleaseBody();
    body = new Physics::Body();
    body->terminalSpacing = LatticeSpacing(box.size, width, height, depth);
    body->SetDimensions(width, height, depth);
    // Centred on the position in x and z, standing on it in y.
    body->origin = Physics::Vector3(at.x - 0.5 * box.size.x, at.y + 0, at.z - 0.5 * box.size.z);
    body->neighborhoodWidth = neighborhoodWidth;
    body->restLengthMultMin = restLengthMultMin;
    body->restLengthMultMax = restLengthMultMax;
    body->angleDifMax = angleDifMax;
}

namespace
{
// The inside test's rays as the renderer's vectors, for the reference that counts every triangle.
Ogre::Vector3 ToOgre(const Physics::FloatVector3& v)
{
    return Ogre::Vector3(v.x, v.y, v.z);
}
const Ogre::Vector3 FirstRay = ToOgre(BlueprintRays::first);
const Ogre::Vector3 SecondRayOffset = ToOgre(BlueprintRays::secondOffset);
const Ogre::Vector3 SecondRay = ToOgre(BlueprintRays::second);

Physics::FloatVector3 ToFloatVector(const Ogre::Vector3& v)
{
    return Physics::FloatVector3(v.x, v.y, v.z);
}
}

// Builds the inside test once from the skin's triangles and reuses it for every node. The lambda
// holds it by reference, which works because GenerateBlueprintWith calls it only before returning.
void MeshBody::GenerateBlueprint(Physics::Vector3 at, int neighborhoodWidth, double restLengthMultMin,
                                 double restLengthMultMax, double angleDifMax, double size)
{
    InsideTest inside = InsideTest::ForBlueprints(renderer->skin.TriangleCorners());
    GenerateBlueprintWith(at, neighborhoodWidth, restLengthMultMin, restLengthMultMax, angleDifMax, size,
                          [&inside](const Ogre::Vector3& node) { return inside.Contains(ToFloatVector(node)); });
}

// Takes the same path as GenerateBlueprint but asks IsPointInsideMesh, which counts ray crossings
// afresh for each node.
void MeshBody::GenerateBlueprintByAllTriangles(Physics::Vector3 at, int neighborhoodWidth, double restLengthMultMin,
                                               double restLengthMultMax, double angleDifMax, double size)
{
    GenerateBlueprintWith(at, neighborhoodWidth, restLengthMultMin, restLengthMultMax, angleDifMax, size,
                          [this](const Ogre::Vector3& node) { return IsPointInsideMesh(node); });
}

// Marks cells in two passes, first those nearest to a vertex and then those whose node isInside
// accepts, and builds the body from the union. The renderer's skin must already be filled, as both
// the box and the vertices come from it.
void MeshBody::GenerateBlueprintWith(Physics::Vector3 at, int neighborhoodWidth, double restLengthMultMin,
                                     double restLengthMultMax, double angleDifMax, double size,
                                     const std::function<bool(const Ogre::Vector3&)>& isInside)
{
    MeshBox box = GetMeshBox(renderer->skin.sourceMesh);
    int width = LatticeNodeCount(box.size.x, size);
    int height = LatticeNodeCount(box.size.y, size);
    int depth = LatticeNodeCount(box.size.z, size);
    // Checked before CreateBody releases the old body and sizes the new grid from these counts.
    CheckLatticeNodeCounts(width, height, depth, definitionFileName, "meshBody.terminalSize");
    CreateBody(at, neighborhoodWidth, restLengthMultMin, restLengthMultMax, angleDifMax, width, height, depth);
    const Physics::Vector3 spacing = body->terminalSpacing;

    // Every vertex occupies the cell of its nearest node, so each vertex finds a terminal when
    // the renderer binds it, also where the mesh is thinner than a cell.
    for (const SkinVertex& vertex : renderer->skin.vertices)
    {
        // Measured from the box's minimum corner, so that node 0 lies at zero on each axis.
        Physics::Vector3 local = vertex.restPosition - box.minimum;
        int i, j, k;
        // A vertex marks its cell only when all three axes yield an index; the && chain also keeps
        // i, j and k from being used unset.
        if (NearestNodeIndex(local.x, spacing.x, width, i) && NearestNodeIndex(local.y, spacing.y, height, j) &&
            NearestNodeIndex(local.z, spacing.z, depth, k))
            body->terminalGrid[i][j][k] = true;
    }

    printf("Generating blueprint from mesh (will be precached in future runs)\n");
    const int total = width * height * depth;
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j)
            for (int k = 0; k < depth; ++k)
            {
                // Serves the progress output only. In a 2 x 3 x 4 lattice the last cell (1, 2, 3)
                // gives (1 * 3 + 2) * 4 + 3 = 23, one below the total of 24.
                int index = (i * height + j) * depth + k;
                // Nodes are placed in the mesh's own coordinates, not at body->origin, because the
                // triangles they are tested against are in that space.
                Ogre::Vector3 node(float(box.minimum.x + i * spacing.x), float(box.minimum.y + j * spacing.y),
                                   float(box.minimum.z + k * spacing.z));
                // Only ever sets a cell, so one claimed by a vertex stays occupied even when its
                // node lies outside the surface.
                if (isInside(node))
                    body->terminalGrid[i][j][k] = true;
                if (index % 100 == 0)
                {
                    printf("Checking index %i / %i\n", index, total);
                    fflush(stdout);
                }
            }
    printf("done\n");
    CheckTerminalCount(CountOccupiedCells(), definitionFileName, "the lattice generated at meshBody.terminalSize");
    BuildBody();
}

// Rebuilds the grid from text instead of testing nodes against the mesh; the mesh still supplies
// the box, and so the spacing and origin. Any character other than '1' leaves its cell empty.
void MeshBody::LoadBlueprintFromCache(Physics::Vector3 at, int neighborhoodWidth, double restLengthMultMin,
                                      double restLengthMultMax, double angleDifMax, int width, int height, int depth,
                                      std::string occupancy)
{
    const std::string cacheFileName = BlueprintCacheFileName(definitionFileName);
    CheckLatticeNodeCounts(width, height, depth, cacheFileName, "meshBodyCache.blueprint");
    CreateBody(at, neighborhoodWidth, restLengthMultMin, restLengthMultMax, angleDifMax, width, height, depth);
    // Cells beyond the end of a short occupancy text stay empty.
    size_t index = 0;
    // The nesting must match WriteBlueprintCache, with k running fastest, because the text carries
    // no coordinates. In a 2 x 3 x 4 lattice, character 4 belongs to cell (0, 1, 0).
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j)
            for (int k = 0; k < depth; ++k, ++index)
                body->terminalGrid[i][j][k] = index < occupancy.size() && occupancy[index] == '1';
    CheckTerminalCount(CountOccupiedCells(), cacheFileName, "meshBodyCache.blueprint.terminalGrid");
    BuildBody();
}

int64_t MeshBody::CountOccupiedCells() const
{
    int64_t occupied = 0;
    for (const auto& plane : body->terminalGrid)
        for (const auto& row : plane)
            for (bool cell : row)
                occupied += cell;
    return occupied;
}

// The terminals are counted after Build, and ReleaseBody later subtracts the list's size again, so
// the total balances only if that size does not change in between.
void MeshBody::BuildBody()
{
    body->Build();
    AddTerminalsInUse(int64_t(body->terminals.size()));
}

// Does nothing when there is no body. The count is adjusted before the delete because it reads the
// body's terminals, and the null pointer makes a repeated call harmless.
void MeshBody::ReleaseBody()
{
    if (body)
        AddTerminalsInUse(-int64_t(body->terminals.size()));
    delete body;
    body = nullptr;
}

// Needs an existing body. It stores the occupied cells and not the built terminals, so loading has
// to run BuildBody again.
void MeshBody::WriteBlueprintCache(std::string cacheFileName)
{
    XmlDocument cache;
    // Not XmlSetDouble: its whole-number text would make a fractional terminal size miss its own
    // cache. Whole sizes are still written as plain integers.
    XmlSetString(&cache, "meshBodyCache.terminalSize", FormatCacheTerminalSize(terminalSize));
    XmlSetInt(&cache, "meshBodyCache.blueprint.width", body->width);
    XmlSetInt(&cache, "meshBodyCache.blueprint.height", body->height);
    XmlSetInt(&cache, "meshBodyCache.blueprint.depth", body->depth);

    std::string occupancy;
    // Widening the first factor makes the whole product size_t rather than int.
    occupancy.reserve(size_t(body->width) * body->height * body->depth);
    for (int i = 0; i < body->width; ++i)
        for (int j = 0; j < body->height; ++j)
            for (int k = 0; k < body->depth; ++k)
                occupancy += body->terminalGrid[i][j][k] ? '1' : '0';
    XmlSetString(&cache, "meshBodyCache.blueprint.terminalGrid", occupancy);
    // A cache that cannot be written only means the next run generates again.
    SaveXmlFile(cache, cacheFileName);
}

// A ray from inside a closed surface crosses it an odd number of times. Both rays must agree, so
// counts of 1 and 3 mean inside while 1 and 2 mean outside; one miscounted ray therefore cannot
// fill an outside node on its own.
bool MeshBody::IsPointInsideMesh(Ogre::Vector3 point)
{
    int first = renderer->skin.CountRayCrossings(point, FirstRay);
    int second = renderer->skin.CountRayCrossings(point + SecondRayOffset, SecondRay);
    return first % 2 == 1 && second % 2 == 1;
}
