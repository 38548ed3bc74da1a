#include "MeshBody.h"

#include "BlueprintCache.h"
#include "FracturingMeshRenderer.h"
#include "LatticeBinding.h"
#include "MeshBodyDefinition.h"
#include "MeshRenderer.h"
#include "PrecisionConversions.h"
#include "LatticeLimits.h"
#include "PhysicsException.h"
#include "XmlDocument.h"
#include "XmlQuery.h"

#include "Body.h"
#include "Region.h"

#include <OgreMatrix3.h>
#include <OgreMeshManager.h>
#include <OgreSceneNode.h>

#include <cstdio>

namespace
{
// Every mesh body of the process gets its own number, so that the scene objects of any number
// of bodies, also of the same file, have distinct names.
int objectCounter = 0;
}

MeshBody::MeshBody()
    : terminalSize(0.0), fracturingEnabled(false), position(0, 0, 0), body(nullptr), renderer(nullptr),
      sceneManager(nullptr), renderingMode(Terminals), rendered(false),
      prepared(false)
{
}

MeshBody::~MeshBody()
{
    delete renderer;
    ReleaseBody();
}

void MeshBody::LoadMBFile(Ogre::SceneManager* manager, std::string fileName, Physics::Vector3 bodyPosition,
                          bool overrideFracturingEnabled, bool writeCache)
{
    sceneManager = manager;
    position = bodyPosition;
    definitionFileName = fileName;

    printf("VIZEDADU: Loading .MB file \"%s\"\n", fileName.c_str());
    XmlDocument document;
    LoadDefinitionDocument(fileName, document);
    MeshBodyDefinition definition = ReadMeshBodyDefinition(document, fileName);
    terminalSize = definition.terminalSize;
    fracturingEnabled = definition.hasFractureSettings;

    if (!fracturingEnabled && !overrideFracturingEnabled)
    {
        renderer = new MeshRenderer();
    }
    else
    {
        renderer = new FracturingMeshRenderer();
        fracturingEnabled = true;
    }

    // Shadow copies let the skin read the vertices back.
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().load(
        definition.mesh, "General", Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
        Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    BuildFromMesh(mesh, definition, BlueprintCacheFileName(fileName), writeCache);
}

void MeshBody::LoadModel(Ogre::SceneManager* manager, const std::string& modelPath, const Ogre::MeshPtr& mesh,
                         const MeshBodyDefinition& definition, const std::string& cacheFileName,
                         Physics::Vector3 bodyPosition)
{
    sceneManager = manager;
    position = bodyPosition;
    definitionFileName = modelPath;
    terminalSize = definition.terminalSize;
    fracturingEnabled = definition.hasFractureSettings;
    renderer = fracturingEnabled ? static_cast<MeshRendererBase*>(new FracturingMeshRenderer())
                                 : static_cast<MeshRendererBase*>(new MeshRenderer());
    BuildFromMesh(mesh, definition, cacheFileName, true);
}

void MeshBody::BuildFromMesh(const Ogre::MeshPtr& mesh, const MeshBodyDefinition& definition,
                             const std::string& cacheFileName, bool writeCache)
{
    std::string objectName = "Object " + std::to_string(objectCounter) + ": " + mesh->getName();
    ++objectCounter;
    renderer->Setup(objectName, mesh, sceneManager);

    XmlDocument cache;
    std::string cacheError;
    const XmlFileProblem cacheProblem = LoadXmlFile(cacheFileName, kMaxXmlFileBytes, cache, cacheError);
    // A cache that is there but cannot be used is replaced by a generated blueprint; say why,
    // since one that can never be read (a folder in its place) costs a generation every run.
    if (cacheProblem == XmlFileProblem::Unusable || cacheProblem == XmlFileProblem::Malformed)
        printf("VIZEDADU: Not using the cache file \"%s\": %s\n", cacheFileName.c_str(), cacheError.c_str());
    const bool fromCache = cacheProblem == XmlFileProblem::None && XmlNodeExists(&cache, "meshBodyCache.terminalSize") &&
                           XmlGetDouble(&cache, "meshBodyCache.terminalSize") == terminalSize;
    if (fromCache)
    {
        int width = XmlGetInt(&cache, "meshBodyCache.blueprint.width");
        int height = XmlGetInt(&cache, "meshBodyCache.blueprint.height");
        int depth = XmlGetInt(&cache, "meshBodyCache.blueprint.depth");
        std::string occupancy = XmlGetString(&cache, "meshBodyCache.blueprint.terminalGrid");
        LoadBlueprintFromCache(position, definition.neighborhoodWidth, definition.restLengthMultMin,
                               definition.restLengthMultMax, definition.angleDifMax, width, height, depth, occupancy);
    }
    else
    {
        GenerateBlueprint(position, definition.neighborhoodWidth, definition.restLengthMultMin,
                          definition.restLengthMultMax, definition.angleDifMax, terminalSize);
        if (writeCache)
            WriteBlueprintCache(cacheFileName);
    }

    try
    {
        renderer->BindToBody(body);
    }
    catch (const PhysicsException& e)
    {
        // Only a cache that does not fit the mesh leaves a vertex without a terminal; say which.
        if (!fromCache)
            throw;
        throw PhysicsException("%s Cache file: \"%s\"", e.what(), cacheFileName.c_str());
    }
    quickRenderer.Setup(sceneManager, body, objectName);
    billboardRenderer.Setup(sceneManager, body, objectName);
    body->fracturing = fracturingEnabled;
    SetRenderingMode(renderingMode);
}

void MeshBody::Update()
{
    rendered = false;
    prepared = false;
}

void MeshBody::PrepareRender()
{
    if (rendered || prepared || renderingMode != Mesh || !renderer)
        return;
    renderer->ComputeVertices();
    prepared = true;
}

void MeshBody::Render()
{
    if (rendered)
        return;
    switch (renderingMode)
    {
    case Mesh:
        PrepareRender();
        renderer->UploadVertices();
        break;
    case Quick:
        quickRenderer.Render();
        break;
    case Terminals:
        billboardRenderer.Render();
        break;
    default:
        break;
    }
    rendered = true;
    prepared = false;
}

void MeshBody::SetRenderingMode(RenderingMode mode)
{
    renderingMode = mode;
    if (mode == Mesh || mode == Quick || mode == Terminals)
    {
        renderer->sceneNode->setVisible(mode == Mesh, true);
        quickRenderer.sceneNode->setVisible(mode == Quick, true);
        billboardRenderer.sceneNode->setVisible(mode == Terminals, true);
    }
    rendered = false;
    prepared = false;
}

void MeshBody::Reload(Physics::Vector3 at, Ogre::Quaternion orientation)
{
    MeshBox box = GetMeshBox(renderer->skin.sourceMesh);
    Physics::Vector3 placement(at.x - 0.5 * box.size.x, at.y + 0, at.z - 0.5 * box.size.z);

    for (int i = 0; i < body->width; ++i)
        for (int j = 0; j < body->height; ++j)
            for (int k = 0; k < body->depth; ++k)
            {
                if (!body->terminalGrid[i][j][k])
                    continue;
                Physics::Terminal* terminal = body->TerminalAt(i, j, k);
                terminal->Position() = placement + OgreToPhysVector(orientation * PhysToOgreVector(terminal->RestPosition()));
                terminal->PreviousPosition() = terminal->Position();
                body->LinkTerminal(terminal);
            }

    // The skin, the boxes and the welding of seams are drawn from the regions, which only a step
    // fits again: left as they were, they would hold the old pose, every piece of a cut body
    // apart, while the relinked seams pulled corners from one piece to another across the view.
    // The body now lies at rest, turned and moved as a whole, so every region is that same
    // rigid motion.
    Ogre::Matrix3 turn;
    orientation.ToRotationMatrix(turn);
    Physics::Matrix3 rotation;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            rotation(row, column) = turn[row][column];
    for (Physics::Region& region : body->regions)
    {
        region.rotation = rotation;
        region.translation = placement;
    }

    for (SkinVertex& vertex : renderer->skin.vertices)
        std::fill(vertex.colour, vertex.colour + 4, 1.0f);
    renderer->skin.ForgetSeams();
    rendered = false;
    prepared = false;
}
