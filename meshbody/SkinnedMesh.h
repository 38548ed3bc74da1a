#pragma once
// A writable copy of a render mesh whose vertices follow the terminals of a physics body.

#include "Geometry.h"
#include "Vector3.h"

#include <OgreEdgeListBuilder.h>
#include <OgreMesh.h>
#include <OgreVector.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Physics
{
struct Body;
struct Region;
struct Terminal;
}

// Floats per vertex in the skin's vertex array and in vertex buffer 0 of the dynamic mesh:
// position (3), normal (3), colour RGBA (4).
constexpr int SkinVertexFloats = 10;

struct SkinVertex
{
    // Recomputes position and normal from the bound terminal's region and tints the vertex red
    // towards links lost by fracture. A vertex's duplicate must be updated before it.
    void Update();

    // Update's parts. Whether the vertex takes its twin's position and normal: a seam vertex
    // while its terminal and the twin's are still joined. Reads terminals only.
    bool FollowsDuplicate() const;
    // Position and normal from the terminal's region; nothing for an unbound vertex.
    void Place();
    // Position and normal of the twin, which must be up to date.
    void CopyDuplicate();
    // Red towards links the terminal lost by fracture; nothing for an intact terminal.
    void Tint();

    float* position;
    float* normal;
    float* colour;
    Physics::Vector3 restPosition;
    Physics::Vector3 restNormal;
    Physics::Vector3 localPosition;
    SkinVertex* duplicateOf;
    Physics::Terminal* terminal;
};

struct SkinTriangle
{
    uint32_t* indices;
    int32_t vertexOffset;
};

struct SkinSubMesh
{
    int subMeshIndex;
    int vertexCount;
    int triangleCount;
    float* vertexData;
    uint32_t* indexData;
};

struct SkinnedMesh
{
    SkinnedMesh() = default;
    SkinnedMesh(const SkinnedMesh&) = delete;
    SkinnedMesh& operator=(const SkinnedMesh&) = delete;

    // Copies every submesh of source into the manual mesh name + " dynamic mesh"; source must
    // carry positions in readable (shadowed) buffers, and should carry normals and texture
    // coordinates. With ownVerticesPerTriangle every triangle corner gets a vertex of its own,
    // welded to its twins through duplicateOf, so that a tear can separate any two triangles.
    void Build(std::string name, Ogre::MeshPtr source, bool ownVerticesPerTriangle = false);
    // Recomputes every vertex with the bits SkinVertex::Update gives when run over the vertices
    // in order, ranges of vertices on the thread pool. body, when given, is the one every vertex
    // is bound to: whether a seam follows its twin is then only worked out again after its links
    // changed. Writes only this mesh's arrays and allocates nothing after the first call.
    void UpdateVertices(const Physics::Body* body = nullptr);
    // Makes the next UpdateVertices work out every seam and tint again: for a change of binding,
    // or of the vertices behind its back.
    void ForgetSeams() { seamsKnown = false; }
    // Writes each submesh's slice of vertexArray into its vertex buffer, discarding the old data;
    // on the render thread.
    void Upload();
    // Recomputes the edge list's triangle normals from vertexArray, so that stencil shadows
    // follow the deformed shape, and splits the edges whose two triangles have come apart;
    // does nothing for a mesh without an edge list. Touches only this mesh's edge list.
    // afterUpdateVertices: every position is as UpdateVertices(body) just left it, so corners
    // that copy the same vertex are known to lie on each other without comparing them.
    void RefreshEdgeFaceNormals(bool afterUpdateVertices = false);
    // Number of distinct points where the ray meets the mesh's triangles, either face.
    int CountRayCrossings(Ogre::Vector3 origin, Ogre::Vector3 direction);
    // Three corners per triangle, in triangle order, as the vertices now lie.
    std::vector<Physics::FloatVector3> TriangleCorners();

    // Vertex n of the triangle.
    SkinVertex& Corner(const SkinTriangle& triangle, int n) { return vertices[triangle.vertexOffset + triangle.indices[n]]; }
    // Binds every vertex to the terminal of its nearest lattice node; raises PhysicsException
    // naming the cache file when a vertex finds none.
    void BindVerticesToNearestTerminals(Physics::Body* body);

    std::string name;
    Ogre::MeshPtr dynamicMesh;
    Ogre::MeshPtr sourceMesh;
    std::vector<float> vertexArray;          // SkinVertexFloats per vertex, every submesh in turn
    std::vector<uint32_t> triangleIndexArray; // 3 per triangle, relative to its submesh's vertices
    std::vector<SkinVertex> vertices;
    std::vector<SkinTriangle> triangles;
    std::vector<SkinSubMesh> subMeshes;

private:
    // Per vertex, the vertex whose position and normal it takes: itself, or for a seam that
    // follows its twin, the first vertex up the chain of twins that does not; sized once.
    std::vector<uint32_t> seamSource;
    // The vertices that place themselves, with what placing reads, in vertex order; and for
    // each vertex that follows its twin where it copies from (a vertex's position and normal are
    // six floats in a row of vertexArray). Sized once, refilled when the seams change.
    struct Placement
    {
        const Physics::Region* region;  // of the vertex's terminal; null for an unbound vertex
        float* position;                // followed by the normal
        Physics::Vector3 localPosition;
        Physics::Vector3 restNormal;
    };
    std::vector<Placement> placements;
    struct SeamCopy
    {
        const float* from;
        float* to;
    };
    std::vector<SeamCopy> seamCopies;
    // The body's links (six per terminal) and broken flags when seamSource and the tint were
    // worked out: a seam only opens or closes, and a tint only changes, when these do.
    std::vector<const Physics::Terminal*> seamLinks;
    std::vector<uint8_t> seamBroken;
    bool seamsKnown = false;
    // Counts the times FindSeams ran; and whether the last UpdateVertices placed a vertex at a
    // position that is not a number, where a copy does not compare equal to its source.
    uint64_t seamsFound = 0;
    std::atomic<bool> placedNaN{false};
    // Whether the body's links or broken flags differ from those recorded; records them.
    bool LinksChanged(const Physics::Body& body);
    // Works out seamSource and the lists from the vertices' terminals.
    void FindSeams();

    // Build's first phase: sizes every array once for all submeshes and empties the lists.
    void ReserveStorage(bool ownVerticesPerTriangle);

    // Packing space for buffers that stencil shadows have split; sized once.
    std::vector<float> uploadStaging;
    std::vector<const float*> edgeSetVertices;
    // Every edge the edge list was built with, and for an edge between two triangles the second
    // triangle's own vertices at the edge's two ends, and where in vertexArray the positions of
    // the first triangle's (corner[0], corner[1]) and the second's (corner[2], corner[3]) ends
    // lie (null where a vertex set has no array); per edge group.
    struct BuiltEdge
    {
        Ogre::EdgeData::Edge edge;
        size_t twinVertex[2];
        const float* corner[4];
        uint32_t cornerVertex[4];  // the vertices of corner, valid where corner is not null
    };
    std::vector<std::vector<BuiltEdge>> builtEdges;
    // Per built edge, whether it was split when the lists were last written (2: never written).
    std::vector<std::vector<uint8_t>> edgeSplit;
    // Per group, the edges whose two sides' corners do not copy the same vertices, which alone
    // can split or join while the seams stay as they were; for the seams of FindSeams run
    // edgeSeamsFound.
    std::vector<std::vector<uint32_t>> edgesToCompare;
    uint64_t edgeSeamsFound = 0;
    // Keeps the built edges and makes room for every edge to be split in two.
    void CaptureEdges();
    // Points edgeSetVertices at the skin's array of each of the edge list's vertex sets.
    void MapVertexSets(const Ogre::EdgeData& edges);
    // Rewrites each group's edges from the built ones where a split changed: an edge whose
    // triangles no longer meet at both ends becomes one open edge per triangle. Allocates nothing.
    void SplitTornEdges(bool afterUpdateVertices);
};
