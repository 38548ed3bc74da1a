/*
 * Makes a deformable copy of a mesh and moves its vertices with a soft body. Setup copies vertices
 * and triangles into plain arrays and builds the mesh that is drawn, BindToBody ties each vertex
 * to one terminal, and from then on ComputeVertices writes new positions and normals into the
 * arrays and UploadVertices hands them to the graphics buffers. The calls must come in that order.
 * The loaded positions are kept apart from the moving ones, so the ray and triangle queries used
 * to generate a lattice see the undeformed mesh and need no body.
 */
#include "MeshRenderer.h"

#include "testbed/engine/Body.h"

#include "MeshDataReading.h"
#include "PhysicsException.h"
#include "RayCrossings.h"
#include "VertexUpload.h"

#include <OgreEntity.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubMesh.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Testbed {

namespace {

// The source data a sub-mesh draws from.
const Ogre::VertexData* SourceData(const Ogre::MeshPtr& source, const Ogre::SubMesh* sub) {
    return sub->useSharedVertices ? source->sharedVertexData : sub->vertexData;
}

// Missing vertex data counts as zero vertices, so a sub-mesh without any gets an empty slice, and
// a triangle that refers to it is refused as out of range.
size_t VertexCountOf(const Ogre::VertexData* data) { return data ? data->vertexCount : 0; }

// Vertices per task of ComputeVertices: enough to outweigh the cost of a task, few enough that a
// cow spreads over every thread.
constexpr size_t kVerticesPerTask = 512;

}  // namespace

int32_t NearestCell(double relative, double spacing, int32_t count) {
    // Adding half a spacing before cutting off the fraction rounds to the nearest node: with
    // spacing 1, a relative position of 2.6 gives trunc(3.1) = 3 and 2.4 gives trunc(2.9) = 2.
    // Positions just below the box end at 0.
    double scaled = std::trunc((relative + 0.5 * spacing) / spacing);
    if (!(scaled > 0)) return 0;  // also NaN from a zero spacing
    // The limit is tested on the double, so a huge or infinite value becomes the last cell without
    // being converted to int32_t, which would be undefined. With 3 cells, a scaled value of 3
    // gives cell 2.
    return scaled >= count - 1 ? count - 1 : static_cast<int32_t>(scaled);
}

// Slices and triangles are appended, not replaced, so a renderer is set up once. The name also
// becomes that of the entity, and with a suffix that of the mesh and the node, so it has to be
// unique in the scene.
void MeshRenderer::Setup(Ogre::SceneManager* sceneManager, const std::string& name, Ogre::MeshPtr mesh) {
    sourceMesh = mesh;
    entityName = name;
    dynamicMesh = Ogre::MeshManager::getSingleton().createManual(entityName + " dynamic mesh", "General");

    // The copy keeps the source's sharing: one vertex data for the shared vertices (if any
    // sub-mesh uses them) and one per sub-mesh with its own. Sizes first: bindings point into
    // vertexArray, which must never move.
    std::vector<const Ogre::VertexData*> sources;
    bool usesShared = false;
    for (unsigned short s = 0; s < mesh->getNumSubMeshes(); ++s)
        usesShared = usesShared || mesh->getSubMesh(s)->useSharedVertices;
    // The shared vertices must come first and the others in sub-mesh order, because the loop over
    // the sub-meshes below hands out the copies by counting along in this same order.
    if (usesShared && mesh->sharedVertexData) sources.push_back(mesh->sharedVertexData);
    for (unsigned short s = 0; s < mesh->getNumSubMeshes(); ++s)
        if (!mesh->getSubMesh(s)->useSharedVertices) sources.push_back(mesh->getSubMesh(s)->vertexData);
    size_t vertexTotal = 0;
    for (const Ogre::VertexData* data : sources) vertexTotal += VertexCountOf(data);
    vertexArray.assign(kVertexFloats * vertexTotal, 0.0f);
    bindings.resize(vertexTotal);

    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    std::vector<float> textureCoordinates;
    size_t nextVertex = 0;
    std::vector<Ogre::VertexData*> copies;
    for (const Ogre::VertexData* source : sources) {
        const size_t count = VertexCountOf(source);
        Ogre::VertexData* copy = new Ogre::VertexData();
        copy->vertexCount = count;
        copy->vertexStart = 0;
        Ogre::VertexDeclaration* declaration = copy->vertexDeclaration;
        // Buffer 0 interleaves position and normal, the normal 12 bytes in after three floats,
        // which is also the layout of vertexArray. Texture coordinates never change, so they have
        // a buffer of their own and are left out of the upload of each frame.
        declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
        declaration->addElement(1, 0, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
        copies.push_back(copy);
        // Recorded before the test for an empty source, so that slices and copies keep matching
        // indices even when a source has no vertices.
        slices.push_back(VertexSlice{copy, nextVertex});
        if (count == 0) continue;

        float* slice = &vertexArray[kVertexFloats * nextVertex];
        // Normals and texture coordinates stay zero for meshes that lack them.
        textureCoordinates.assign(2 * count, 0.0f);
        bool hasPositions = ReadVertexElement(source, Ogre::VES_POSITION, [&](size_t v, const float* p) {
            std::copy(p, p + 3, slice + kVertexFloats * v);
        });
        if (!hasPositions)
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Mesh without vertex positions: " + mesh->getName(),
                        "Testbed::MeshRenderer::Setup");
        ReadVertexElement(source, Ogre::VES_NORMAL,
                          [&](size_t v, const float* n) { std::copy(n, n + 3, slice + kVertexFloats * v + 3); });
        ReadVertexElement(source, Ogre::VES_TEXTURE_COORDINATES,
                          [&](size_t v, const float* uv) { std::copy(uv, uv + 2, &textureCoordinates[2 * v]); });
        // The bindings point straight into vertexArray, where each frame overwrites the values, so
        // the undeformed position and normal are copied aside as the start of each computation.
        for (size_t v = 0; v < count; ++v) {
            VertexBinding& binding = bindings[nextVertex + v];
            binding.position = slice + kVertexFloats * v;
            binding.normal = binding.position + 3;
            std::copy(binding.position, binding.position + 3, binding.loadedPosition);
            std::copy(binding.normal, binding.normal + 3, binding.loadedNormal);
        }

        // The buffer rewritten while the body moves is created dynamic and discardable, while the
        // texture coordinates are written once into a static one.
        Ogre::HardwareVertexBufferSharedPtr positions = buffers.createVertexBuffer(
            kVertexFloats * sizeof(float), count, Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY_DISCARDABLE, false);
        Ogre::HardwareVertexBufferSharedPtr uvs =
            buffers.createVertexBuffer(2 * sizeof(float), count, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        positions->writeData(0, positions->getSizeInBytes(), slice, true);
        uvs->writeData(0, uvs->getSizeInBytes(), textureCoordinates.data(), true);
        copy->vertexBufferBinding->setBinding(0, positions);
        copy->vertexBufferBinding->setBinding(1, uvs);
        nextVertex += count;
    }
    // Counts through the copies. Take sub-meshes A (100 own vertices), B (using 50 shared ones)
    // and C (20 own): the copies are shared, A, C, with first vertices 0, 50 and 150. Assigning a
    // copy to the dynamic mesh or a sub-mesh also hands over its ownership.
    size_t nextCopy = 0;
    if (usesShared && mesh->sharedVertexData) dynamicMesh->sharedVertexData = copies[nextCopy++];

    std::vector<uint32_t> indices;
    for (unsigned short s = 0; s < mesh->getNumSubMeshes(); ++s) {
        const Ogre::SubMesh* sourceSub = mesh->getSubMesh(s);
        Ogre::SubMesh* sub = dynamicMesh->createSubMesh();
        sub->setMaterialName(sourceSub->getMaterialName());
        sub->useSharedVertices = sourceSub->useSharedVertices;
        // The shared vertices, when there are any, are the first slice.
        const size_t firstVertex = sub->useSharedVertices ? 0 : slices[nextCopy].firstVertex;
        if (!sub->useSharedVertices) sub->vertexData = copies[nextCopy++];

        ReadTriangleIndices(sourceSub->indexData, indices);
        const size_t vertexCount = VertexCountOf(SourceData(mesh, sourceSub));
        for (uint32_t index : indices) {
            // Compared with the vertices of this sub-mesh's own source and not with the total,
            // since a larger index could still fall inside vertexArray but on a vertex of another
            // slice.
            if (index >= vertexCount)
                OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Triangle index beyond the vertices in " + mesh->getName(),
                            "Testbed::MeshRenderer::Setup");
            // The triangle list counts vertices over all slices, while the index buffer below
            // keeps the numbers local to the sub-mesh. If a slice starts at 150, its index 7 is
            // stored here as 157 and stays 7 in the buffer.
            triangles.push_back(static_cast<uint32_t>(firstVertex + index));
        }
        // A sub-mesh without triangles gets no index buffer, only an index count of 0, because a
        // buffer of size zero is not to be created.
        if (!indices.empty()) {
            Ogre::HardwareIndexBufferSharedPtr indexBuffer = buffers.createIndexBuffer(
                Ogre::HardwareIndexBuffer::IT_32BIT, indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
            indexBuffer->writeData(0, indexBuffer->getSizeInBytes(), indices.data(), true);
            sub->indexData->indexBuffer = indexBuffer;
        }
        sub->indexData->indexCount = indices.size();
        sub->indexData->indexStart = 0;
    }

    dynamicMesh->_setBounds(mesh->getBounds(), false);
    dynamicMesh->load();
    // Ogre uses the edge list for stencil shadow volumes. It is worked out from the vertex and
    // index data, so these must be in place by now.
    dynamicMesh->buildEdgeList();
    // The mesh deforms without limit; a huge box means it is never culled and never re-bounded.
    dynamicMesh->_setBounds(Ogre::AxisAlignedBox(-9999, -9999, -9999, 9999, 9999, 9999), false);

    entity = sceneManager->createEntity(entityName, dynamicMesh);
    entity->setCastShadows(true);
    // Vertices are computed in world space, so the node stays at the origin unturned.
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(entityName + " SceneNode");
    sceneNode->attachObject(entity);
}

// Works on loaded positions measured from the corner of the mesh's box, so it makes no difference
// where the body has been placed. The bindings keep pointers to the body's terminals and must be
// made anew when the body is replaced.
void MeshRenderer::BindToBody(Body* body) {
    const Ogre::Vector3 minimum = sourceMesh->getBounds().getMinimum();
    const Physics::Vector3 spacing = body->terminalSpacing;
    for (VertexBinding& binding : bindings) {
        binding.relative = Physics::Vector3(double(binding.loadedPosition[0]) - minimum.x,
                                            double(binding.loadedPosition[1]) - minimum.y,
                                            double(binding.loadedPosition[2]) - minimum.z);
        binding.terminal = body->TerminalAt(NearestCell(binding.relative.x, spacing.x, body->width),
                                            NearestCell(binding.relative.y, spacing.y, body->height),
                                            NearestCell(binding.relative.z, spacing.z, body->depth));
        if (binding.terminal) continue;
        // Only a hand-written blueprint leaves a vertex's cell empty: take the terminal whose
        // cell centre is nearest, the first one on a tie.
        double best = std::numeric_limits<double>::infinity();
        // Searches the whole terminal list for each vertex whose cell is empty, so its cost is
        // that number of vertices times the number of terminals.
        for (Terminal& terminal : body->terminals) {
            double distance = (terminal.RestPosition() - binding.relative).SquaredLength();
            // The second condition takes the first terminal even if its distance does not compare
            // below infinity, so a null terminal after the loop can only mean that the body has
            // none.
            if (distance < best || !binding.terminal) best = distance, binding.terminal = &terminal;
        }
        if (!binding.terminal) throw Physics::PhysicsException("Mesh %s has vertices but its body no terminal", entityName.c_str());
    }
}

void MeshRenderer::Render() {
    ComputeVertices();
    UploadVertices();
}

// Needs BindToBody to have run, since each binding's terminal is followed without a test. A task
// writes only the floats of its own vertices and just reads the regions, so no lock is needed, but
// the body must not change meanwhile.
void MeshRenderer::ComputeVertices() {
    VertexBinding* const all = bindings.data();
    tbb::parallel_for(tbb::blocked_range<size_t>(0, bindings.size(), kVerticesPerTask),
                      [all](const tbb::blocked_range<size_t>& range) {
                          for (size_t v = range.begin(); v != range.end(); ++v) {
                              VertexBinding& binding = all[v];
                              const Region* region = &binding.terminal->OwnRegion();
                              // The offset from the region's rest position is turned and then
                              // added to its present centroid. With relative (2, 0, 0), rest (1,
                              // 0, 0), a quarter turn taking x to y and centroid (5, 5, 0), the
                              // offset (1, 0, 0) becomes (0, 1, 0) and the vertex lands at (5, 6,
                              // 0).
                              const Physics::Vector3 p =
                                  region->rotation * (binding.relative - region->RestPosition()) + region->centroid;
                              // A normal is a direction, so it is turned but not moved. A rotation
                              // keeps its length, so it is not normalised again.
                              const Physics::Vector3 n =
                                  region->rotation * Physics::Vector3(binding.loadedNormal[0], binding.loadedNormal[1],
                                                                      binding.loadedNormal[2]);
                              binding.position[0] = float(p.x), binding.position[1] = float(p.y),
                              binding.position[2] = float(p.z);
                              binding.normal[0] = float(n.x), binding.normal[1] = float(n.y), binding.normal[2] = float(n.z);
                          }
                      });
}

void MeshRenderer::UploadVertices() {
    // The leading :: is needed to reach the free function, as the member of the same name would
    // hide it. Each slice starts at kVertexFloats times its first vertex in the common array.
    for (const VertexSlice& slice : slices)
        ::UploadVertices(slice.data, vertexArray.data() + kVertexFloats * slice.firstVertex, kVertexFloats, uploadStaging);
}

int MeshRenderer::CountRayCrossings(Ogre::Vector3 origin, Ogre::Vector3 direction) const {
    auto cornersOf = [this](size_t t, Physics::FloatVector3& a, Physics::FloatVector3& b, Physics::FloatVector3& c) {
        a = Physics::FloatVector3(bindings[triangles[3 * t]].loadedPosition);
        b = Physics::FloatVector3(bindings[triangles[3 * t + 1]].loadedPosition);
        c = Physics::FloatVector3(bindings[triangles[3 * t + 2]].loadedPosition);
    };
    // Three entries of the triangle list make one triangle, hence the division. The corners are
    // looked up by triangle number in the loaded positions, so the count belongs to the undeformed
    // mesh in its own space, wherever the body is now.
    return ::CountRayCrossings(triangles.size() / 3, cornersOf, Physics::FloatVector3(origin.x, origin.y, origin.z),
                               Physics::FloatVector3(direction.x, direction.y, direction.z));
}

std::vector<Physics::FloatVector3> MeshRenderer::TriangleCorners() const {
    std::vector<Physics::FloatVector3> corners;
    corners.reserve(triangles.size());
    // Writes the corners flat, three in a row per triangle and in the order of the triangle list,
    // so triangle t starts at entry 3 * t.
    for (uint32_t vertex : triangles) corners.emplace_back(bindings[vertex].loadedPosition);
    return corners;
}

}  // namespace Testbed
