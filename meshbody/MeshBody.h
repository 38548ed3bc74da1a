#pragma once
// One deformable object: a render mesh skinned to the physics body built from it.

#include "BillboardRenderer.h"
#include "QuickRenderer.h"
#include "RenderingMode.h"

#include "Vector3.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <cstdint>
#include <functional>
#include <string>

namespace Ogre
{
class SceneManager;
}
namespace Physics
{
struct Body;
}
class MeshRendererBase;
struct MeshBodyDefinition;

class MeshBody
{
public:
    MeshBody();
    ~MeshBody();
    MeshBody(const MeshBody&) = delete;
    MeshBody& operator=(const MeshBody&) = delete;

    // Reads the definition file, builds the body (from the blueprint cache when it matches) and
    // every renderer. Raises PhysicsException on a bad file, cache or binding; the renderer's own
    // exception when the file or its mesh is missing.
    void LoadMBFile(Ogre::SceneManager* sceneManager, std::string fileName, Physics::Vector3 position,
                    bool overrideFracturingEnabled, bool writeCache);
    // The same for a mesh made in code (a model the user added): the definition's settings, the
    // blueprint from cacheFileName when it matches the terminal size, else generated and written
    // there. modelPath names the model in messages. Raises as LoadMBFile does.
    void LoadModel(Ogre::SceneManager* sceneManager, const std::string& modelPath, const Ogre::MeshPtr& mesh,
                   const MeshBodyDefinition& definition, const std::string& cacheFileName, Physics::Vector3 position);

    // Marks the body as changed since it was last drawn.
    void Update();
    // The part of Render that bodies may run in parallel, each on any thread: when the mesh is
    // shown and due for a redraw, computes its vertices into this body's own arrays.
    void PrepareRender();
    // Redraws the renderer of the current mode, at most once per change, using the vertices
    // PrepareRender computed since the change if it ran; on the render thread.
    void Render();
    // Shows the renderer of the mode and hides the others; unknown modes change nothing visible.
    void SetRenderingMode(RenderingMode mode);
    // Puts every terminal back at rest, placed at position and turned by orientation about the
    // lattice's first cell, heals every fracture, clears the tear tint and sets every region to
    // that placement, so the next Render draws the body there without a step in between.
    void Reload(Physics::Vector3 position, Ogre::Quaternion orientation);

    // Blueprint sources; each replaces body with a newly built one. GenerateBlueprint tries each
    // ray only against the triangles near its line; GenerateBlueprintByAllTriangles, the
    // reference it must agree with cell for cell, against every triangle (cells x triangles).
    void GenerateBlueprint(Physics::Vector3 position, int neighborhoodWidth, double restLengthMultMin,
                           double restLengthMultMax, double angleDifMax, double terminalSize);
    void GenerateBlueprintByAllTriangles(Physics::Vector3 position, int neighborhoodWidth, double restLengthMultMin,
                                         double restLengthMultMax, double angleDifMax, double terminalSize);
    void LoadBlueprintFromCache(Physics::Vector3 position, int neighborhoodWidth, double restLengthMultMin,
                                double restLengthMultMax, double angleDifMax, int width, int height, int depth,
                                std::string occupancy);
    void WriteBlueprintCache(std::string cacheFileName);
    // Parity test of two slanted rays against the skin mesh; point in mesh space.
    bool IsPointInsideMesh(Ogre::Vector3 point);

    double terminalSize;
    bool fracturingEnabled;
    Physics::Vector3 position;
    Physics::Body* body;
    MeshRendererBase* renderer;
    QuickRenderer quickRenderer;
    BillboardRenderer billboardRenderer;
    Ogre::SceneManager* sceneManager;
    RenderingMode renderingMode;
    bool rendered;
    bool prepared;  // the mesh's vertices were computed since the last change

private:
    // Generation with the given inside test of a node (a point in mesh space).
    void GenerateBlueprintWith(Physics::Vector3 position, int neighborhoodWidth, double restLengthMultMin,
                               double restLengthMultMax, double angleDifMax, double terminalSize,
                               const std::function<bool(const Ogre::Vector3&)>& isInside);
    // Sets up the renderer on the mesh, the body from the cache or generated, and the views.
    void BuildFromMesh(const Ogre::MeshPtr& mesh, const MeshBodyDefinition& definition,
                       const std::string& cacheFileName, bool writeCache);
    // Cells of the body's occupancy grid marked occupied: the terminals Build will create.
    int64_t CountOccupiedCells() const;
    // Builds body and counts its terminals against the limit of the process.
    void BuildBody();
    // Deletes body and gives its terminals back to the limit of the process.
    void ReleaseBody();
    // Creates body sized to the node counts and placed on position; the caller fills occupancy.
    void CreateBody(Physics::Vector3 position, int neighborhoodWidth, double restLengthMultMin,
                    double restLengthMultMax, double angleDifMax, int width, int height, int depth);

    // Name of the definition file, for the messages of blueprint failures.
    std::string definitionFileName;
};
