/*
 * Turns a body file, or a ready mesh with a cache file, into one soft body in the scene, then
 * draws it in one of three views. Both loaders check the lattice size before anything is built,
 * set up the mesh renderer, fill a grid of cells from a stored blueprint or by testing the mesh,
 * and build the body from it. Place then moves the body and sets up the views, which need a
 * finished body. Per frame, Update clears the flags, PrepareRender may compute vertices ahead of
 * time, and Render draws once. Terminals in use are counted against a process-wide limit when a
 * body is built and when it is released.
 */
#include "MeshBody.h"

#include "MBFile.h"

#include "testbed/engine/Body.h"

#include "InsideTest.h"
#include "LatticeLimits.h"
#include "LatticeView.h"
#include "PhysicsException.h"

#include <OgreEntity.h>
#include <OgreBillboardSet.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Testbed {

namespace {

// Every mesh body of the process gets its own number, so that the scene objects of any number
// of bodies, all of the same file, have distinct names.
int objectCounter = 0;

// Size of the mesh's stored bounding box, widened to double.
Physics::Vector3 MeshExtent(const Ogre::MeshPtr& mesh) {
    const Ogre::AxisAlignedBox& box = mesh->getBounds();
    Ogre::Vector3 m = box.getMinimum(), M = box.getMaximum();
    // Each maximum is widened before the subtraction, so the difference itself is taken in double
    // and is not rounded to float.
    return Physics::Vector3(double(M.x) - m.x, double(M.y) - m.y, double(M.z) - m.z);
}

// Cells per axis of a generated lattice, as doubles so that a tiny terminal size is caught by
// CheckLatticeSize before any conversion to int.
void GeneratedCellCounts(const Physics::Vector3& extent, double terminalSize, double counts[3]) {
    // The extra one counts nodes rather than gaps. An extent of 2.5 at terminal size 1 gives
    // ceil(2.5) + 1 = 4 nodes, and the 3 gaps between them are later stretched to 2.5 / 3 = 0.83,
    // so the outer nodes lie on the faces of the box.
    for (int axis = 0; axis < 3; ++axis) counts[axis] = std::ceil(extent[axis] / terminalSize) + 1.0;
}

std::string GeneratedLatticeName(const Ogre::MeshPtr& mesh, double terminalSize) {
    return "the lattice of mesh '" + mesh->getName() + "' at MeshBody.TerminalSize " + FormatTerminalSize(terminalSize);
}

bool RefuseFile(const std::string& fileName, const std::string& error) {
    // Only reports and returns false, so that a loader can refuse in one return statement; ending
    // the program is left to the caller. The flush gets the line out even if the process stops
    // soon after.
    printf("TESTBED: Could not load test file '%s'. Error='%s'. Exiting.\n", fileName.c_str(), error.c_str());
    fflush(stdout);
    return false;
}

}  // namespace

// Frees the body only and takes no object out of the scene; that is Unload's work. After an Unload
// the body is already null, so its terminals are not given back twice.
MeshBody::~MeshBody() { ReleaseBody(); }

bool MeshBody::LoadMBFile(Ogre::SceneManager* manager, const std::string& fileName, const Physics::Vector3& position,
                          bool saveGeneratedBlueprint) {
    sceneManager = manager;
    printf("TESTBED: Loading .MB file \"%s\"\n", fileName.c_str());
    fflush(stdout);
    MBFileContents contents;
    std::string error;
    if (!ReadMBFile(fileName, contents, error)) return RefuseFile(fileName, error);
    for (const std::string& warning : contents.warnings)
        printf("TESTBED: Warning: test file '%s': %s\n", fileName.c_str(), warning.c_str());
    fflush(stdout);

    // Shadow copies let the renderer read the vertices and triangles back. A mesh the resource
    // system cannot find or read is a fault of the body file, refused like any other.
    Ogre::MeshPtr mesh;
    try {
        mesh = Ogre::MeshManager::getSingleton().load(contents.mesh, "General",
                                                      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                                                      Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    } catch (const Ogre::Exception& e) {
        return RefuseFile(fileName, "MeshBody.Mesh '" + contents.mesh + "' cannot be loaded: " + e.getDescription());
    }
    // A lattice too large to generate, or a blueprint of more terminals than the process may
    // still hold, is refused before anything is allocated or shown.
    if (contents.hasBlueprint) {
        // Counts the '1' cells of the text grid, each of which becomes an occupied cell.
        // BuildWithinTerminalLimit checks the budget again on the filled grid, but by then the
        // mesh renderer has put its entity into the scene.
        const int64_t terminals = int64_t(std::count(contents.terminalGrid.begin(), contents.terminalGrid.end(), '1'));
        if (!CheckTerminalBudget(terminals, "MeshBody.Blueprint.TerminalGrid", error)) return RefuseFile(fileName, error);
    } else {
        double counts[3];
        GeneratedCellCounts(MeshExtent(mesh), contents.terminalSize, counts);
        // For a generated lattice only the cell counts are known here. How many cells will be
        // occupied is found out by the inside test, so the terminal budget has to wait until then.
        if (!CheckLatticeSize(counts[0], counts[1], counts[2], GeneratedLatticeName(mesh, contents.terminalSize), error))
            return RefuseFile(fileName, error);
    }

    // These members are what SaveMBFile writes back, so they must be set before generation may
    // save the file.
    terminalSize = contents.terminalSize;
    meshName = contents.mesh;
    filterWeightsText = contents.filterWeightsText;
    filterWeightsRead = true;
    std::string name = "Object " + std::to_string(objectCounter) + ": " + contents.mesh;
    ++objectCounter;
    meshRenderer.Setup(sceneManager, name, mesh);

    if (contents.hasBlueprint) {
        CreateBodyFromBlueprint(contents.filterWidth, contents.filterWeights, contents.width, contents.height,
                                contents.depth, contents.terminalGrid);
    } else {
        // Only generation can find more terminals than the limit leaves, once it is done.
        try {
            GenerateBlueprint(contents.filterWidth, contents.filterWeights, terminalSize);
        } catch (const Physics::PhysicsException& e) {
            return RefuseFile(fileName, e.what());
        }
        // The result is not looked at: a file that cannot be written is reported on the console,
        // but the load still succeeds with the generated body.
        if (saveGeneratedBlueprint) SaveMBFile(fileName);
    }

    Place(name, position);
    return true;
}

void MeshBody::Place(const std::string& name, const Physics::Vector3& position) {
    // The lattice is built around the origin; the body starts at rest where it is placed.
    for (Terminal& terminal : body->terminals) terminal.position += position;
    // Must follow the move of the terminals: the mesh vertices are computed from the centroids and
    // rotations of the regions, which have to match the new positions before the first frame.
    body->UpdateRegions();

    meshRenderer.BindToBody(body);
    const LatticeView lattice = MakeLatticeView(*body);
    quickRenderer.Setup(sceneManager, lattice, name);
    billboardRenderer.Setup(sceneManager, lattice, name);
    // Applies the mode again now that the body and the three views exist. A mode chosen before
    // loading was only stored, because SetRenderingMode returns early without a body.
    SetRenderingMode(renderingMode);
}

bool MeshBody::LoadAddedModel(Ogre::SceneManager* manager, Ogre::MeshPtr mesh, const std::string& modelName,
                              const std::string& cacheFile, int32_t filterWidth,
                              const std::vector<double>& filterWeights, double size, const Physics::Vector3& position,
                              std::string& error) {
    sceneManager = manager;
    double counts[3];
    GeneratedCellCounts(MeshExtent(mesh), size, counts);
    if (!CheckLatticeSize(counts[0], counts[1], counts[2], "its lattice at the terminal size " + FormatTerminalSize(size),
                          error))
        return false;

    terminalSize = size;
    meshName = modelName;
    filterWeightsText = FormatFilterWeights(filterWeights);
    filterWeightsRead = true;
    const std::string name = "Object " + std::to_string(objectCounter) + ": " + mesh->getName();
    ++objectCounter;
    meshRenderer.Setup(sceneManager, name, mesh);

    // A cache made at another terminal size, filter or lattice rule is generated anew.
    MBFileContents cached;
    std::string ignored;
    // The && chain looks at the cached values only after a successful read, and a failed read
    // simply counts as no match, its message dropped. The terminal size is compared exactly, so
    // the slightest difference means a new generation. The counts may be converted to int32_t
    // because CheckLatticeSize has already accepted them.
    const bool cacheFits = ReadMBFile(cacheFile, cached, ignored) && cached.hasBlueprint &&
                           cached.terminalSize == size && cached.filterWidth == filterWidth &&
                           cached.width == int32_t(counts[0]) && cached.height == int32_t(counts[1]) &&
                           cached.depth == int32_t(counts[2]);
    try {
        if (cacheFits) {
            // Only the cell counts and the grid come from the cache; the filter width and weights
            // are the caller's.
            CreateBodyFromBlueprint(filterWidth, filterWeights, cached.width, cached.height, cached.depth,
                                    cached.terminalGrid);
        } else {
            GenerateBlueprint(filterWidth, filterWeights, size);
            SaveMBFile(cacheFile);
        }
    } catch (const Physics::PhysicsException& e) {
        // The mesh renderer has already created its mesh, entity and node by now, so Unload has to
        // take them out again before the failure is returned.
        error = e.what();
        Unload();
        return false;
    }
    Place(name, position);
    return true;
}

void MeshBody::Unload() {
    if (sceneManager) {
        // A null entity marks a view that was never set up or is already gone, so Unload also
        // works after a load that failed half way, and calling it again does nothing more.
        if (meshRenderer.entity) {
            sceneManager->destroySceneNode(meshRenderer.sceneNode);
            sceneManager->destroyEntity(meshRenderer.entity);
            meshRenderer.entity = nullptr;
            meshRenderer.sceneNode = nullptr;
        }
        // The mesh manager holds its own reference to the mesh, so resetting the pointer alone
        // would keep it alive and its name taken. The entity that uses it is destroyed first.
        if (meshRenderer.dynamicMesh) Ogre::MeshManager::getSingleton().remove(meshRenderer.dynamicMesh);
        meshRenderer.dynamicMesh.reset();
        if (quickRenderer.entity) {
            sceneManager->destroySceneNode(quickRenderer.sceneNode);
            sceneManager->destroyEntity(quickRenderer.entity);
            quickRenderer.entity = nullptr;
            quickRenderer.sceneNode = nullptr;
        }
        if (quickRenderer.mesh) Ogre::MeshManager::getSingleton().remove(quickRenderer.mesh);
        quickRenderer.mesh.reset();
        if (billboardRenderer.billboardSet) {
            sceneManager->destroySceneNode(billboardRenderer.sceneNode);
            sceneManager->destroyBillboardSet(billboardRenderer.billboardSet);
            billboardRenderer.billboardSet = nullptr;
            billboardRenderer.sceneNode = nullptr;
        }
    }
    ReleaseBody();
}

void MeshBody::Update() {
    rendered = false;
    prepared = false;
}

void MeshBody::PrepareRender() {
    // Returns early when the vertices of this frame are already computed or drawn, so Render can
    // call it without knowing whether it ran before.
    if (rendered || prepared || renderingMode != Mesh || !body) return;
    meshRenderer.ComputeVertices();
    prepared = true;
}

void MeshBody::Render() {
    if (rendered) return;
    switch (renderingMode) {
        case Mesh:
            PrepareRender();
            meshRenderer.UploadVertices();
            break;
        case Quick: quickRenderer.Render(); break;
        case Terminals: billboardRenderer.Render(); break;
        default: break;
    }
    // Set for modes that draw nothing as well. A mode changed after this point is therefore not
    // drawn until Update starts the next frame.
    rendered = true;
    prepared = false;
}

void MeshBody::SetRenderingMode(int mode) {
    renderingMode = mode;
    // The value is stored before this test, so an unknown mode still makes Render draw nothing
    // while the view shown last stays visible.
    if (!body || mode < Mesh || mode > Terminals) return;
    meshRenderer.entity->setVisible(mode == Mesh);
    quickRenderer.entity->setVisible(mode == Quick);
    billboardRenderer.billboardSet->setVisible(mode == Terminals);
}

void MeshBody::CreateEmptyBody(int32_t filterWidth, const std::vector<double>& filterWeights, int32_t width,
                               int32_t height, int32_t depth, const Physics::Vector3& spacing) {
    const Physics::Vector3 extent = MeshExtent(meshRenderer.sourceMesh);
    // The old body goes first, which returns its terminals to the limit before the new body is
    // checked against it. Pointers into the old body, such as the terminals bound to mesh
    // vertices, are invalid from here on until the mesh is bound again.
    ReleaseBody();
    body = new Body();
    body->terminalSpacing = spacing;
    body->SetDimensions(width, height, depth);
    // Centred on the origin along every axis; LoadMBFile moves it to its place.
    body->origin = extent * -0.5;
    body->filterWidth = filterWidth;
    body->filterWeights = filterWeights;
}

void MeshBody::CreateBodyFromBlueprint(int32_t filterWidth, const std::vector<double>& filterWeights, int32_t width,
                                       int32_t height, int32_t depth, const std::string& grid) {
    std::string error;
    // Comes before the product of the counts and before the divisions by count - 1 below, which
    // need at least two cells per axis. A blueprint refused here or for its length leaves the
    // present body untouched.
    if (!CheckLatticeSize(width, height, depth, "the blueprint", error)) throw Physics::PhysicsException("%s", error.c_str());
    // Each factor is widened before multiplying, since the product of three int32_t counts can
    // exceed 32 bits: 2000 cells per axis already make 8,000,000,000.
    const size_t cells = size_t(width) * size_t(height) * size_t(depth);
    if (grid.size() != cells)
        throw Physics::PhysicsException("the blueprint's grid holds %zu cells, %zu expected", grid.size(), cells);

    const Physics::Vector3 extent = MeshExtent(meshRenderer.sourceMesh);
    // The first and last node of an axis lie on opposite faces of the box, so 5 cells over an
    // extent of 4 are 4 / (5 - 1) = 1 apart.
    const Physics::Vector3 spacing(extent.x / (width - 1), extent.y / (height - 1), extent.z / (depth - 1));
    CreateEmptyBody(filterWidth, filterWeights, width, height, depth, spacing);
    // The grid's order is the body's cell order: x outermost, z innermost.
    for (size_t cell = 0; cell < cells; ++cell) body->terminalGrid[cell] = grid[cell] == '1';
    BuildWithinTerminalLimit("MeshBody.Blueprint.TerminalGrid");
}

namespace {
// The inside test's rays: along +y from the node, and along +z from beside it, shifted so that a
// node on a mesh edge is not decided by that edge alone.
const Ogre::Vector3 FirstRay(0, 1, 0);
const Ogre::Vector3 SecondRayOffset(0.01f, 0, 0);
const Ogre::Vector3 SecondRay(0, 0, 1);

Physics::FloatVector3 ToFloatVector(const Ogre::Vector3& v) { return Physics::FloatVector3(v.x, v.y, v.z); }
}  // namespace

void MeshBody::GenerateBlueprint(int32_t filterWidth, const std::vector<double>& filterWeights, double size) {
    // Built once from the corners of the undeformed triangles and then asked for each node. The
    // lambda holds it by reference, which is valid because GenerateBlueprintWith has finished with
    // it before returning.
    InsideTest inside(meshRenderer.TriangleCorners(), ToFloatVector(FirstRay), ToFloatVector(SecondRayOffset),
                      ToFloatVector(SecondRay));
    GenerateBlueprintWith(filterWidth, filterWeights, size,
                          [&inside](const Ogre::Vector3& node) { return inside.Contains(ToFloatVector(node)); });
}

void MeshBody::GenerateBlueprintByAllTriangles(int32_t filterWidth, const std::vector<double>& filterWeights,
                                               double size) {
    // The second ray is cast only when the first has crossed an odd number of triangles. Both rays
    // use the same directions and offset as the InsideTest above, which the comparison of the two
    // results relies on.
    GenerateBlueprintWith(filterWidth, filterWeights, size, [this](const Ogre::Vector3& node) {
        return meshRenderer.CountRayCrossings(node, FirstRay) % 2 == 1 &&
               meshRenderer.CountRayCrossings(node + SecondRayOffset, SecondRay) % 2 == 1;
    });
}

void MeshBody::GenerateBlueprintWith(int32_t filterWidth, const std::vector<double>& filterWeights, double size,
                                     const std::function<bool(const Ogre::Vector3&)>& isInside) {
    const Ogre::MeshPtr& mesh = meshRenderer.sourceMesh;
    const Physics::Vector3 extent = MeshExtent(mesh);
    double counts[3];
    GeneratedCellCounts(extent, size, counts);
    std::string error;
    // The loaders have made this check already, but the two public generators also lead here
    // directly. The conversions to int32_t and the divisions below depend on it.
    if (!CheckLatticeSize(counts[0], counts[1], counts[2], GeneratedLatticeName(mesh, size), error))
        throw Physics::PhysicsException("%s", error.c_str());
    const int32_t width = int32_t(counts[0]), height = int32_t(counts[1]), depth = int32_t(counts[2]);
    const Physics::Vector3 spacing(extent.x / (width - 1), extent.y / (height - 1), extent.z / (depth - 1));
    CreateEmptyBody(filterWidth, filterWeights, width, height, depth, spacing);

    // Every vertex fills its nearest cell, so each vertex finds a terminal when it is bound,
    // also where the mesh is thinner than a cell.
    const Ogre::Vector3 minimum = mesh->getBounds().getMinimum();
    // Uses the same NearestCell, box corner and spacing as MeshRenderer::BindToBody. If one of the
    // two rounded differently, a vertex could look for its terminal in a cell that was never
    // filled.
    for (const MeshRenderer::VertexBinding& vertex : meshRenderer.bindings)
        body->SetOccupied(NearestCell(double(vertex.loadedPosition[0]) - minimum.x, spacing.x, width),
                          NearestCell(double(vertex.loadedPosition[1]) - minimum.y, spacing.y, height),
                          NearestCell(double(vertex.loadedPosition[2]) - minimum.z, spacing.z, depth), true);

    // A cell is inside when both rays of the inside test cross the mesh an odd number of times.
    const float sx = float(spacing.x), sy = float(spacing.y), sz = float(spacing.z);
    for (int32_t i = 0; i < width; ++i)
        for (int32_t j = 0; j < height; ++j)
            for (int32_t k = 0; k < depth; ++k) {
                // Each coordinate is multiplied out from the box corner rather than summed step by
                // step, so rounding errors do not build up along an axis.
                const Ogre::Vector3 node(minimum.x + float(i) * sx, minimum.y + float(j) * sy, minimum.z + float(k) * sz);
                // Cells are only ever switched on here, so those filled by a vertex stay occupied
                // even when their node lies outside the mesh.
                if (isInside(node)) body->SetOccupied(i, j, k, true);
            }
    BuildWithinTerminalLimit(GeneratedLatticeName(mesh, size));
}

void MeshBody::BuildWithinTerminalLimit(const std::string& what) {
    int64_t occupied = 0;
    // The body's grid holds zero or nonzero flags, unlike the '0' and '1' characters of a
    // blueprint. Counting them before Build refuses a body that is too large before its terminals
    // are created.
    for (char cell : body->terminalGrid) occupied += cell != 0;
    std::string error;
    if (!CheckTerminalBudget(occupied, what, error)) throw Physics::PhysicsException("%s", error.c_str());
    body->Build();
    // Adds the number of terminals actually built, the same figure ReleaseBody subtracts, so the
    // list must not change its length in between.
    AddTerminalsInUse(int64_t(body->terminals.size()));
}

void MeshBody::ReleaseBody() {
    // The size has to be read before the delete. Setting the pointer to null afterwards makes
    // another call, from Unload or the destructor, do nothing.
    if (body) AddTerminalsInUse(-int64_t(body->terminals.size()));
    delete body;
    body = nullptr;
}

bool MeshBody::SaveMBFile(const std::string& fileName) {
    MBFileContents contents;
    contents.mesh = meshName;
    contents.filterWidth = body->filterWidth;
    // The weights go back as the file spelled them, and an empty text counts too, which is why a
    // flag and not the text decides. Formatted weights are used only when no loader has set that
    // text.
    contents.filterWeightsText = filterWeightsRead ? filterWeightsText : FormatFilterWeights(body->filterWeights);
    contents.terminalSize = terminalSize;
    contents.hasBlueprint = true;
    contents.width = body->width;
    contents.height = body->height;
    contents.depth = body->depth;
    contents.terminalGrid.resize(body->terminalGrid.size());
    // The reverse of CreateBodyFromBlueprint: the cell order stays the same and flags become
    // characters, so reading the file back fills the same cells.
    for (size_t cell = 0; cell < body->terminalGrid.size(); ++cell)
        contents.terminalGrid[cell] = body->terminalGrid[cell] ? '1' : '0';

    std::string error;
    if (WriteMBFile(fileName, contents, error)) return true;
    // The body is built either way; the next run generates again.
    printf("TESTBED: Could not save .MB file '%s'. Error='%s'.\n", fileName.c_str(), error.c_str());
    fflush(stdout);
    return false;
}

}  // namespace Testbed
