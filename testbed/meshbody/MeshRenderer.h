#pragma once
// The testbed's mesh renderer: a dynamic copy of a render mesh whose every vertex moves rigidly
// with the region of the terminal nearest to it. No blending between terminals, no colour.

#include "Geometry.h"
#include "Vector3.h"

#include <OgreMesh.h>
#include <OgreVector.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Ogre {
class Entity;
class SceneManager;
class SceneNode;
class VertexData;
}  // namespace Ogre

namespace Testbed {

struct Body;
struct Terminal;

// Index of the cell nearest to a coordinate relative to the lattice's first cell, clamped to
// the count cells: vertices just outside the mesh's stored box, or on an axis of zero extent,
// still find a cell.
int32_t NearestCell(double relative, double spacing, int32_t count);

class MeshRenderer {
public:
    // Floats per vertex in vertexArray and in buffer 0 of the copy: position, normal.
    static constexpr int kVertexFloats = 6;

    struct VertexBinding {
        float* position;              // this vertex's place in vertexArray
        float* normal;
        float loadedPosition[3];
        float loadedNormal[3];
        Physics::Vector3 relative;    // loaded position minus the mesh box's minimum corner
        Terminal* terminal = nullptr;
    };

    // One vertex data of the copy and where its vertices sit in vertexArray.
    struct VertexSlice {
        Ogre::VertexData* data;
        size_t firstVertex;
    };

    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = delete;
    MeshRenderer& operator=(const MeshRenderer&) = delete;

    // Copies mesh (loaded with readable shadow buffers) into the manual mesh entityName +
    // " dynamic mesh" and shows it through the entity entityName on its own node at the origin.
    void Setup(Ogre::SceneManager* sceneManager, const std::string& entityName, Ogre::MeshPtr mesh);
    // Binds every vertex to the terminal of its nearest cell of the built body, or, where that
    // cell is empty, to the terminal nearest to the vertex. Raises PhysicsException when the
    // body has no terminal at all while the mesh has vertices.
    void BindToBody(Body* body);
    // Places every vertex by its terminal's region and uploads each vertex data whole.
    void Render();
    // Render's first part: places every vertex in vertexArray, ranges of vertices on the thread
    // pool. Touches only this renderer's arrays, so many renderers may run it at once.
    void ComputeVertices();
    // Render's second part: uploads vertexArray; on the render thread.
    void UploadVertices();
    // Number of distinct points where the ray (mesh space) meets the mesh as loaded.
    int CountRayCrossings(Ogre::Vector3 origin, Ogre::Vector3 direction) const;
    // Three corners per triangle, in triangle order, at their loaded positions.
    std::vector<Physics::FloatVector3> TriangleCorners() const;

    Ogre::MeshPtr sourceMesh;
    std::string entityName;
    Ogre::MeshPtr dynamicMesh;
    Ogre::Entity* entity = nullptr;
    Ogre::SceneNode* sceneNode = nullptr;
    std::vector<float> vertexArray;        // kVertexFloats per vertex, slice after slice
    std::vector<uint32_t> triangles;       // three vertex numbers (into vertexArray) per triangle
    std::vector<VertexBinding> bindings;   // one per vertex, in vertexArray order
    std::vector<VertexSlice> slices;

private:
    // Packing space for buffers the renderer may have split; sized on the first upload.
    std::vector<float> uploadStaging;
};

}  // namespace Testbed
