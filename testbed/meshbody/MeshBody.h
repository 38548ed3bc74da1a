#pragma once
// One soft body of the testbed: a render mesh bound to a body of the testbed's engine, loaded
// from a ".MB" body file that carries (or, once generated, is given) the lattice blueprint.

#include "MeshRenderer.h"

#include "BillboardRenderer.h"
#include "QuickRenderer.h"
#include "RenderingMode.h"

#include "Vector3.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Ogre {
class SceneManager;
}

namespace Testbed {

struct Body;

class MeshBody {
public:
    MeshBody() = default;
    ~MeshBody();
    MeshBody(const MeshBody&) = delete;
    MeshBody& operator=(const MeshBody&) = delete;

    // Reads the body file from the working directory, loads its mesh from resource group
    // "General", builds the body (from the file's blueprint, or generated from the mesh and, with
    // saveGeneratedBlueprint, written back into the file), places it at position and sets up the
    // three views. A file that cannot be read or holds unusable values is reported on one
    // console line and false is returned, with nothing changed on disk. A missing mesh raises
    // the renderer's exception.
    bool LoadMBFile(Ogre::SceneManager* sceneManager, const std::string& fileName, const Physics::Vector3& position,
                    bool saveGeneratedBlueprint);

    // Builds the body of a model added from the command line, drawn with mesh (built at run time
    // with readable shadow buffers): its blueprint is read from cacheFile when that holds one of
    // the same filter width and the lattice this terminal size gives, and otherwise generated and
    // written there, as a body file naming meshName. Places the body at position and sets up the
    // three views. False with the reason in error (the lattice too large or too small, more
    // terminals than the process may hold), leaving nothing behind in the scene.
    bool LoadAddedModel(Ogre::SceneManager* sceneManager, Ogre::MeshPtr mesh, const std::string& meshName,
                        const std::string& cacheFile, int32_t filterWidth, const std::vector<double>& filterWeights,
                        double terminalSize, const Physics::Vector3& position, std::string& error);
    // Takes the body's scene objects out of the scene and frees its body. The mesh body is not
    // loaded again afterwards.
    void Unload();

    // A new frame: the next Render draws again.
    void Update();
    // The part of Render that bodies may run in parallel, each on any thread: when the mesh is
    // shown and due for a redraw, computes its vertices into this body's own arrays.
    void PrepareRender();
    // Draws in the current mode, at most once per frame, using the vertices PrepareRender
    // computed for this frame if it ran; modes outside 0..2 draw nothing. On the render thread.
    void Render();
    // Shows the view of mode 0 (mesh), 1 (boxes) or 2 (billboards) and hides the others; other
    // values are kept and change no visibility.
    void SetRenderingMode(int mode);

    // Builds the body from a blueprint over the mesh's box: grid holds width * height * depth
    // '0' or '1', x outermost. Needs the mesh renderer set up; raises PhysicsException for a
    // lattice below 2 cells along an axis or a grid of the wrong length.
    void CreateBodyFromBlueprint(int32_t filterWidth, const std::vector<double>& filterWeights, int32_t width,
                                 int32_t height, int32_t depth, const std::string& grid);
    // Builds the body from the mesh: ceil(extent / terminalSize) + 1 cells per axis, filled
    // where a mesh vertex falls and where the cell lies inside the mesh. Raises PhysicsException
    // for a lattice that CheckLatticeSize refuses.
    void GenerateBlueprint(int32_t filterWidth, const std::vector<double>& filterWeights, double terminalSize);
    // The same blueprint, each ray tried against every triangle (cells x triangles): the
    // reference GenerateBlueprint, which tries only the triangles near each ray, must match.
    void GenerateBlueprintByAllTriangles(int32_t filterWidth, const std::vector<double>& filterWeights,
                                         double terminalSize);
    // Writes the body file with the current blueprint; false (reported on the console) when the
    // file cannot be written, which leaves the old file as it was.
    bool SaveMBFile(const std::string& fileName);

    Body* GetBody() const { return body; }

    double terminalSize = 0.0;
    Body* body = nullptr;
    MeshRenderer meshRenderer;
    QuickRenderer quickRenderer;
    BillboardRenderer billboardRenderer;
    Ogre::SceneManager* sceneManager = nullptr;
    int renderingMode = Terminals;
    bool rendered = false;
    bool prepared = false;  // the mesh's vertices were computed since the last change

    // Kept for writing the file back: the mesh's name and the weights as the file spelled them.
    std::string meshName;
    std::string filterWeightsText;
    bool filterWeightsRead = false;  // the text above came from a file, even when it is empty

private:
    // The body built around the origin moved to position, bound to the mesh, and its views set up.
    void Place(const std::string& name, const Physics::Vector3& position);
    // Generation with the given inside test of a node (a point in mesh space).
    void GenerateBlueprintWith(int32_t filterWidth, const std::vector<double>& filterWeights, double terminalSize,
                               const std::function<bool(const Ogre::Vector3&)>& isInside);
    // Creates the body over the mesh's box with the given cell counts, all cells empty.
    void CreateEmptyBody(int32_t filterWidth, const std::vector<double>& filterWeights, int32_t width, int32_t height,
                         int32_t depth, const Physics::Vector3& spacing);
    // Builds the body once its grid is filled, within the process's limit of terminals (raises
    // PhysicsException naming `what` when the grid holds more than the limit leaves).
    void BuildWithinTerminalLimit(const std::string& what);
    // Deletes the body and gives its terminals back to the limit.
    void ReleaseBody();
};

}  // namespace Testbed
