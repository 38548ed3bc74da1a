#include "SkinnedMesh.h"

#include "LatticeBinding.h"
#include "MeshDataReading.h"
#include "PhysicsException.h"
#include "PrecisionConversions.h"
#include "RayCrossings.h"
#include "VertexUpload.h"

#include "Body.h"
#include "Fracture.h"
#include "Geometry.h"

#include <OgreEdgeListBuilder.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include "Parallel.h"

#include <cstring>
#include <unordered_map>

namespace
{
// Vertices per task of UpdateVertices: enough to outweigh the cost of a task, few enough that a
// large creature spreads over every thread.
constexpr size_t kVerticesPerTask = 2048;

// Position and normal from the region, as SkinVertex::Place computes them.
[[gnu::always_inline]] inline void PlaceVertex(const Physics::Region& region, const Physics::Vector3& localPosition,
                                               const Physics::Vector3& restNormal, float* position, float* normal)
{
    const Physics::Vector3 p = region.rotation * localPosition + region.translation;
    const Physics::Vector3 n = region.rotation * restNormal;
    position[0] = float(p.x), position[1] = float(p.y), position[2] = float(p.z);
    normal[0] = float(n.x), normal[1] = float(n.y), normal[2] = float(n.z);
}

// Position and normal of from into to.
[[gnu::always_inline]] inline void CopyVertex(const SkinVertex& from, SkinVertex& to)
{
    for (int n = 0; n < 3; ++n)
    {
        to.position[n] = from.position[n];
        to.normal[n] = from.normal[n];
    }
}

// Exact-position key for finding a vertex's duplicate in constant time. The two zeros compare
// equal as doubles, so both map to +0; NaN positions never equal anything and get no key.
struct PositionKey
{
    uint32_t bits[3];
    bool operator==(const PositionKey& o) const { return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2]; }
};

struct PositionKeyHash
{
    size_t operator()(const PositionKey& k) const
    {
        return (size_t(k.bits[0]) * 73856093u) ^ (size_t(k.bits[1]) * 19349663u) ^ (size_t(k.bits[2]) * 83492791u);
    }
};

bool MakePositionKey(const float* p, PositionKey& key)
{
    for (int n = 0; n < 3; ++n)
    {
        if (p[n] != p[n])
            return false;
        float value = p[n] + 0.0f;
        std::memcpy(&key.bits[n], &value, sizeof(float));
    }
    return true;
}

const Ogre::VertexData* SourceVertexData(const Ogre::MeshPtr& source, const Ogre::SubMesh* sub)
{
    return sub->useSharedVertices ? source->sharedVertexData : sub->vertexData;
}
}

namespace
{
// One source submesh read into plain arrays; missing normals and texture coordinates read as 0.
struct SourceSubMesh
{
    size_t vertexCount = 0;
    std::vector<uint32_t> indices;
    std::vector<float> positions, normals, uvs;
};

// Reads the triangles of one source submesh, checking every index, and, when the dynamic mesh
// copies any of them, its vertex elements.
void ReadSourceSubMesh(const Ogre::MeshPtr& source, const Ogre::SubMesh* sub, bool ownVerticesPerTriangle,
                       SourceSubMesh& out)
{
    const Ogre::VertexData* data = SourceVertexData(source, sub);
    out.vertexCount = data ? data->vertexCount : 0;
    ReadTriangleIndices(sub->indexData, out.indices);
    for (uint32_t index : out.indices)
        if (index >= out.vertexCount)
            OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Triangle index beyond the vertices in " + source->getName(),
                        "SkinnedMesh::Build");
    out.positions.assign(3 * out.vertexCount, 0.0f);
    out.normals.assign(3 * out.vertexCount, 0.0f);
    out.uvs.assign(2 * out.vertexCount, 0.0f);
    if (out.vertexCount == 0 || (ownVerticesPerTriangle && out.indices.size() < 3))
        return;
    bool hasPositions = ReadVertexElement(data, Ogre::VES_POSITION, [&](size_t v, const float* p) {
        std::copy(p, p + 3, &out.positions[3 * v]);
    });
    if (!hasPositions)
        OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, "Mesh without vertex positions: " + source->getName(),
                    "SkinnedMesh::Build");
    ReadVertexElement(data, Ogre::VES_NORMAL, [&](size_t v, const float* n) { std::copy(n, n + 3, &out.normals[3 * v]); });
    ReadVertexElement(data, Ogre::VES_TEXTURE_COORDINATES,
                      [&](size_t v, const float* uv) { std::copy(uv, uv + 2, &out.uvs[2 * v]); });
}

// A dynamic submesh with its own vertex data: position, normal and colour in buffer 0 (the
// skin's layout), texture coordinates in buffer 1.
Ogre::SubMesh* CreateDynamicSubMesh(Ogre::MeshPtr& mesh, const std::string& material, size_t vertexCount)
{
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->setMaterialName(material);
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = vertexCount;
    sub->vertexData->vertexStart = 0;
    Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    declaration->addElement(0, 24, Ogre::VET_FLOAT4, Ogre::VES_DIFFUSE);
    declaration->addElement(1, 0, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    return sub;
}

// Fills the submesh's vertex buffers (the skin slice, then the texture coordinates) and index
// buffer from the arrays that Build prepared.
void CreateBuffers(Ogre::SubMesh* sub, const float* slice, const std::vector<float>& textureCoordinates,
                   const uint32_t* indexSlice, size_t triangleCount)
{
    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    const size_t vertexCount = sub->vertexData->vertexCount;
    if (vertexCount > 0)
    {
        Ogre::HardwareVertexBufferSharedPtr skinBuffer = buffers.createVertexBuffer(
            SkinVertexFloats * sizeof(float), vertexCount, Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY_DISCARDABLE, false);
        Ogre::HardwareVertexBufferSharedPtr uvBuffer = buffers.createVertexBuffer(
            2 * sizeof(float), vertexCount, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        skinBuffer->writeData(0, skinBuffer->getSizeInBytes(), slice, true);
        uvBuffer->writeData(0, uvBuffer->getSizeInBytes(), textureCoordinates.data(), true);
        sub->vertexData->vertexBufferBinding->setBinding(0, skinBuffer);
        sub->vertexData->vertexBufferBinding->setBinding(1, uvBuffer);
    }
    if (triangleCount > 0)
    {
        Ogre::HardwareIndexBufferSharedPtr indexBuffer = buffers.createIndexBuffer(
            Ogre::HardwareIndexBuffer::IT_32BIT, 3 * triangleCount, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        indexBuffer->writeData(0, indexBuffer->getSizeInBytes(), indexSlice, true);
        sub->indexData->indexBuffer = indexBuffer;
    }
    sub->indexData->indexCount = 3 * triangleCount;
    sub->indexData->indexStart = 0;
}
// Copies the source vertices that sourceVertexOf names into the skin slice (white colour) and
// textureCoordinates, and appends a SkinVertex for each, welded to the latest earlier vertex at
// exactly the same rest position, across submeshes.
void CopyVertices(const SourceSubMesh& read, const std::vector<uint32_t>& sourceVertexOf, float* slice,
                  std::vector<float>& textureCoordinates, std::vector<SkinVertex>& vertices,
                  std::unordered_map<PositionKey, SkinVertex*, PositionKeyHash>& latestAtPosition)
{
    const size_t vertexCount = sourceVertexOf.size();
    textureCoordinates.resize(2 * vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
    {
        const uint32_t from = sourceVertexOf[v];
        const float* p = &read.positions[3 * from];
        const float* n = &read.normals[3 * from];
        float* entry = slice + SkinVertexFloats * v;
        std::copy(p, p + 3, entry);
        std::copy(n, n + 3, entry + 3);
        std::fill(entry + 6, entry + 10, 1.0f);
        textureCoordinates[2 * v] = read.uvs[2 * from];
        textureCoordinates[2 * v + 1] = read.uvs[2 * from + 1];

        SkinVertex vertex;
        vertex.position = entry;
        vertex.normal = entry + 3;
        vertex.colour = entry + 6;
        vertex.restPosition = ToPhysicsVector(p);
        vertex.restNormal = ToPhysicsVector(n);
        vertex.localPosition = Physics::Vector3(0, 0, 0);
        vertex.terminal = nullptr;
        vertices.push_back(vertex);
        SkinVertex* added = &vertices.back();
        added->duplicateOf = added;
        PositionKey key;
        if (MakePositionKey(p, key))
        {
            auto found = latestAtPosition.find(key);
            if (found != latestAtPosition.end())
                added->duplicateOf = found->second;
            latestAtPosition[key] = added;
        }
    }
}
}

void SkinnedMesh::Build(std::string meshName, Ogre::MeshPtr source, bool ownVerticesPerTriangle)
{
    name = meshName;
    sourceMesh = source;
    dynamicMesh = Ogre::MeshManager::getSingleton().createManual(name + " dynamic mesh", "General");
    ReserveStorage(ownVerticesPerTriangle);

    std::unordered_map<PositionKey, SkinVertex*, PositionKeyHash> latestAtPosition;
    SourceSubMesh read;
    std::vector<uint32_t> sourceVertexOf;
    std::vector<float> textureCoordinates;
    size_t vertexOffset = 0, triangleOffset = 0;
    for (unsigned short s = 0; s < source->getNumSubMeshes(); ++s)
    {
        const Ogre::SubMesh* sourceSub = source->getSubMesh(s);
        ReadSourceSubMesh(source, sourceSub, ownVerticesPerTriangle, read);
        const size_t triangleCount = read.indices.size() / 3;

        // Which source vertex each dynamic vertex copies: itself, or with a vertex of its own for
        // every triangle corner, that corner's vertex.
        const size_t vertexCount = ownVerticesPerTriangle ? 3 * triangleCount : read.vertexCount;
        sourceVertexOf.resize(vertexCount);
        for (size_t v = 0; v < vertexCount; ++v)
            sourceVertexOf[v] = ownVerticesPerTriangle ? read.indices[v] : static_cast<uint32_t>(v);

        float* slice = vertexArray.data() + SkinVertexFloats * vertexOffset;
        CopyVertices(read, sourceVertexOf, slice, textureCoordinates, vertices, latestAtPosition);

        uint32_t* indexSlice = triangleIndexArray.data() + 3 * triangleOffset;
        for (size_t n = 0; n < 3 * triangleCount; ++n)
            indexSlice[n] = ownVerticesPerTriangle ? static_cast<uint32_t>(n) : read.indices[n];
        for (size_t t = 0; t < triangleCount; ++t)
            triangles.push_back(SkinTriangle{indexSlice + 3 * t, static_cast<int32_t>(vertexOffset)});

        Ogre::SubMesh* sub = CreateDynamicSubMesh(dynamicMesh, sourceSub->getMaterialName(), vertexCount);
        CreateBuffers(sub, slice, textureCoordinates, indexSlice, triangleCount);
        subMeshes.push_back(SkinSubMesh{s, static_cast<int>(vertexCount), static_cast<int>(triangleCount), slice, indexSlice});
        vertexOffset += vertexCount;
        triangleOffset += triangleCount;
    }

    dynamicMesh->_setBounds(source->getBounds(), false);
    dynamicMesh->load();
    dynamicMesh->buildEdgeList();
    CaptureEdges();
    // The mesh deforms without limit; a huge box means it is never culled and never re-bounded.
    dynamicMesh->_setBounds(Ogre::AxisAlignedBox(-9999, -9999, -9999, 9999, 9999, 9999), false);
}

void SkinnedMesh::ReserveStorage(bool ownVerticesPerTriangle)
{
    // Every dynamic submesh gets its own vertex data, also where the source shares one set, so
    // that each submesh's slice can be uploaded to its own buffer.
    size_t vertexTotal = 0, indexTotal = 0;
    for (unsigned short s = 0; s < sourceMesh->getNumSubMeshes(); ++s)
    {
        const Ogre::SubMesh* sub = sourceMesh->getSubMesh(s);
        const Ogre::VertexData* data = SourceVertexData(sourceMesh, sub);
        size_t indexCount = sub->indexData ? sub->indexData->indexCount : 0;
        vertexTotal += ownVerticesPerTriangle ? indexCount / 3 * 3 : (data ? data->vertexCount : 0);
        indexTotal += indexCount;
    }
    // Sized once and never resized: vertices, triangles and submeshes point into these arrays,
    // and vertices point at each other. A second Build replaces all of it.
    vertexArray.assign(SkinVertexFloats * vertexTotal, 0.0f);
    triangleIndexArray.assign(indexTotal, 0);
    vertices.clear();
    triangles.clear();
    subMeshes.clear();
    vertices.reserve(vertexTotal);
    triangles.reserve(indexTotal / 3);
    subMeshes.reserve(sourceMesh->getNumSubMeshes());
}

void SkinnedMesh::Upload()
{
    for (const SkinSubMesh& sub : subMeshes)
        UploadVertices(dynamicMesh->getSubMesh(sub.subMeshIndex)->vertexData, sub.vertexData, SkinVertexFloats, uploadStaging);
}

int SkinnedMesh::CountRayCrossings(Ogre::Vector3 rayOrigin, Ogre::Vector3 rayDirection)
{
    auto cornersOf = [this](size_t t, Physics::FloatVector3& a, Physics::FloatVector3& b, Physics::FloatVector3& c) {
        a = Physics::FloatVector3(Corner(triangles[t], 0).position);
        b = Physics::FloatVector3(Corner(triangles[t], 1).position);
        c = Physics::FloatVector3(Corner(triangles[t], 2).position);
    };
    return ::CountRayCrossings(triangles.size(), cornersOf, Physics::FloatVector3(rayOrigin.x, rayOrigin.y, rayOrigin.z),
                               Physics::FloatVector3(rayDirection.x, rayDirection.y, rayDirection.z));
}

std::vector<Physics::FloatVector3> SkinnedMesh::TriangleCorners()
{
    std::vector<Physics::FloatVector3> corners;
    corners.reserve(3 * triangles.size());
    for (const SkinTriangle& triangle : triangles)
        for (int n = 0; n < 3; ++n)
            corners.emplace_back(Corner(triangle, n).position);
    return corners;
}

void SkinnedMesh::BindVerticesToNearestTerminals(Physics::Body* body)
{
    ForgetSeams();
    MeshBox box = GetMeshBox(sourceMesh);
    Physics::Vector3 spacing = LatticeSpacing(box.size, body->width, body->height, body->depth);
    for (SkinVertex& vertex : vertices)
    {
        vertex.localPosition = vertex.restPosition - box.minimum;
        vertex.terminal = NearestTerminal(body, vertex.localPosition, spacing);
        if (!vertex.terminal)
            throw PhysicsException("%s", MeshBindingErrorText);
    }
}

void SkinVertex::Update()
{
    if (FollowsDuplicate())
        CopyDuplicate();
    else
        Place();
    Tint();
}

bool SkinVertex::FollowsDuplicate() const
{
    // Seam vertices split for texture or normals stay welded to their twin while the two
    // terminals are still joined, and come apart along a tear.
    return duplicateOf != this && duplicateOf->terminal && terminal && Physics::IsReachable(terminal, duplicateOf->terminal);
}

void SkinVertex::CopyDuplicate()
{
    CopyVertex(*duplicateOf, *this);
}

void SkinVertex::Place()
{
    if (terminal)
        PlaceVertex(terminal->OwnRegion(), localPosition, restNormal, position, normal);
}

void SkinVertex::Tint()
{
    if (!terminal || !terminal->broken)
        return;

    // Tear weight: 1 on the half-way plane towards a neighbour lost by fracture, 0 at the terminal.
    const Physics::Vector3& spacing = terminal->body->terminalSpacing;
    const double offset[3] = {localPosition.x - terminal->RestPosition().x, localPosition.y - terminal->RestPosition().y,
                              localPosition.z - terminal->RestPosition().z};
    const double halfSpacing[3] = {0.5 * spacing.x, 0.5 * spacing.y, 0.5 * spacing.z};
    double weight = 0.0;
    for (int direction = 0; direction < 6; ++direction)
    {
        if (!terminal->HadNeighbor(direction) || terminal->Neighbor(direction))
            continue;
        int axis = direction / 2;
        double sign = direction % 2 == 0 ? 1.0 : -1.0;
        double d = std::min(offset[axis] / (sign * halfSpacing[axis]), 1.0);
        if (d > weight)
            weight = d;
    }
    colour[0] = 1.0f;
    colour[1] = float(1.0 - weight);
    colour[2] = float(1.0 - weight);
    colour[3] = 1.0f;
}

bool SkinnedMesh::LinksChanged(const Physics::Body& body)
{
    bool changed = seamLinks.size() != 6 * body.terminals.size() || seamBroken.size() != body.terminals.size();
    seamLinks.resize(6 * body.terminals.size());
    seamBroken.resize(body.terminals.size());
    const Physics::Terminal** seen = seamLinks.data();
    uint8_t* broken = seamBroken.data();
    for (const Physics::Terminal& terminal : body.terminals)
    {
        changed = changed || *broken != terminal.broken;
        *broken++ = terminal.broken;
        for (int direction = 0; direction < 6; ++direction, ++seen)
            if (*seen != terminal.Neighbor(direction))
            {
                *seen = terminal.Neighbor(direction);
                changed = true;
            }
    }
    return changed;
}

void SkinnedMesh::FindSeams()
{
    seamSource.resize(vertices.size());
    SkinVertex* const all = vertices.data();
    uint32_t* const source = seamSource.data();
    // Whether a vertex follows its twin depends on the links between terminals only: any order.
    Physics::ForRanges(vertices.size(), kVerticesPerTask, [all, source](size_t begin, size_t end) {
        for (size_t v = begin; v != end; ++v)
            source[v] = all[v].FollowsDuplicate() ? 1u : 0u;
    });
    ++seamsFound;
    // A twin lies before its vertex, so in order the twin's source is known when it is needed.
    placements.reserve(vertices.size());
    seamCopies.reserve(vertices.size());
    placements.clear();
    seamCopies.clear();
    for (size_t v = 0; v < vertices.size(); ++v)
    {
        source[v] = source[v] ? source[all[v].duplicateOf - all] : static_cast<uint32_t>(v);
        const SkinVertex& vertex = all[v];
        if (source[v] == v)
            placements.push_back(Placement{vertex.terminal ? &vertex.terminal->OwnRegion() : nullptr, vertex.position,
                                           vertex.localPosition, vertex.restNormal});
        else
            seamCopies.push_back(SeamCopy{all[source[v]].position, all[v].position});
    }
}

void SkinnedMesh::UpdateVertices(const Physics::Body* body)
{
    // What Update over the vertices in order gives: a vertex that follows its twin takes the
    // twin's final values, which are those its source vertex places. Sources are placed first,
    // then the followers copy from them, ranges of vertices in any order in both passes. A tint
    // depends on the terminal's links and broken flag only, so it is worked out again only when
    // those changed.
    const bool linksChanged = !body || LinksChanged(*body) || !seamsKnown || seamSource.size() != vertices.size();
    if (linksChanged)
        FindSeams();
    seamsKnown = body != nullptr;

    SkinVertex* const all = vertices.data();
    const Placement* const placed = placements.data();
    std::atomic<bool>& anyNaN = placedNaN;
    anyNaN.store(false, std::memory_order_relaxed);
    Physics::ForRanges(placements.size(), kVerticesPerTask, [placed, &anyNaN](size_t begin, size_t end) {
        bool nan = false;
        for (size_t n = begin; n != end; ++n)
        {
            const Placement& placement = placed[n];
            float* p = placement.position;
            // An unbound vertex keeps its place.
            if (placement.region)
                PlaceVertex(*placement.region, placement.localPosition, placement.restNormal, p, p + 3);
            nan = nan || p[0] != p[0] || p[1] != p[1] || p[2] != p[2];
        }
        if (nan)
            anyNaN.store(true, std::memory_order_relaxed);
    });
    if (linksChanged)
        Physics::ForRanges(vertices.size(), kVerticesPerTask, [all](size_t begin, size_t end) {
            for (size_t v = begin; v != end; ++v)
                all[v].Tint();
        });
    const SeamCopy* const copies = seamCopies.data();
    Physics::ForRanges(seamCopies.size(), kVerticesPerTask, [copies](size_t begin, size_t end) {
        for (size_t n = begin; n != end; ++n)
            std::memcpy(copies[n].to, copies[n].from, 6 * sizeof(float));
    });
}
