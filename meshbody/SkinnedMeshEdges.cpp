// The skin's edge list, kept fit for stencil shadows as the mesh deforms and tears: triangle
// normals from the current vertices, and edges split where a tear has opened them.

#include "SkinnedMesh.h"

#include <OgreEdgeListBuilder.h>
#include <OgreSubMesh.h>

#include "Parallel.h"

namespace
{
// Triangles per task of the face normals: a few microseconds of work each.
constexpr size_t kTrianglesPerTask = 4096;
}

void SkinnedMesh::MapVertexSets(const Ogre::EdgeData& edges)
{
    std::vector<const float*>& setVertices = edgeSetVertices;
    setVertices.assign(edges.edgeGroups.size(), nullptr);
    for (const Ogre::EdgeData::EdgeGroup& group : edges.edgeGroups)
        for (const SkinSubMesh& sub : subMeshes)
            if (group.vertexSet < setVertices.size() &&
                dynamicMesh->getSubMesh(sub.subMeshIndex)->vertexData == group.vertexData)
                setVertices[group.vertexSet] = sub.vertexData;
}

void SkinnedMesh::RefreshEdgeFaceNormals(bool afterUpdateVertices)
{
    // The renderer only recomputes these for skeleton-animated entities; a stale normal makes a
    // stencil shadow pick the wrong silhouette, leaving holes and streaks across the floor.
    if (!dynamicMesh || !dynamicMesh->isEdgeListBuilt())
        return;
    Ogre::EdgeData* edges = dynamicMesh->getEdgeList(0);
    if (!edges)
        return;
    MapVertexSets(*edges);
    const std::vector<const float*>& setVertices = edgeSetVertices;
    // Each normal reads its own triangle's corners only, so ranges of triangles go to the pool.
    const std::vector<Ogre::EdgeData::Triangle>& triangles = edges->triangles;
    Ogre::Vector4* const faceNormals = edges->triangleFaceNormals.data();
    Physics::ForRanges(triangles.size(), kTrianglesPerTask, [&triangles, &setVertices, faceNormals](size_t begin, size_t end) {
        for (size_t t = begin; t != end; ++t)
        {
            const Ogre::EdgeData::Triangle& triangle = triangles[t];
            const float* base = triangle.vertexSet < setVertices.size() ? setVertices[triangle.vertexSet] : nullptr;
            if (!base)
                continue;
            Ogre::Vector3 corner[3];
            for (int n = 0; n < 3; ++n)
            {
                const float* p = base + triangle.vertIndex[n] * SkinVertexFloats;
                corner[n] = Ogre::Vector3(p[0], p[1], p[2]);
            }
            faceNormals[t] = Ogre::Math::calculateFaceNormalWithoutNormalize(corner[0], corner[1], corner[2]);
        }
    });
    SplitTornEdges(afterUpdateVertices);
}

void SkinnedMesh::CaptureEdges()
{
    builtEdges.clear();
    edgeSplit.clear();
    edgesToCompare.clear();
    edgeSeamsFound = 0;
    if (!dynamicMesh->isEdgeListBuilt())
        return;
    Ogre::EdgeData* edges = dynamicMesh->getEdgeList(0);
    if (!edges)
        return;
    // vertexArray never moves, so where each corner's position lies is known once for all.
    MapVertexSets(*edges);
    auto at = [this, edges](size_t triangle, size_t vertex) -> const float* {
        const size_t set = edges->triangles[triangle].vertexSet;
        const float* base = set < edgeSetVertices.size() ? edgeSetVertices[set] : nullptr;
        return base ? base + vertex * SkinVertexFloats : nullptr;
    };
    builtEdges.resize(edges->edgeGroups.size());
    edgeSplit.resize(edges->edgeGroups.size());
    edgesToCompare.resize(edges->edgeGroups.size());
    for (size_t g = 0; g < edges->edgeGroups.size(); ++g)
    {
        Ogre::EdgeData::EdgeList& list = edges->edgeGroups[g].edges;
        for (const Ogre::EdgeData::Edge& edge : list)
        {
            BuiltEdge built{edge, {edge.vertIndex[0], edge.vertIndex[1]}, {nullptr, nullptr, nullptr, nullptr}, {0, 0, 0, 0}};
            if (!edge.degenerate)
            {
                // The second triangle's corners at the edge's ends: the builder matched them by
                // position, through the shared vertex numbers.
                const Ogre::EdgeData::Triangle& twin = edges->triangles[edge.triIndex[1]];
                for (int end = 0; end < 2; ++end)
                    for (int n = 0; n < 3; ++n)
                        if (twin.sharedVertIndex[n] == edge.sharedVertIndex[end])
                            built.twinVertex[end] = twin.vertIndex[n];
                for (int end = 0; end < 2; ++end)
                {
                    built.corner[end] = at(edge.triIndex[0], edge.vertIndex[end]);
                    built.corner[2 + end] = at(edge.triIndex[1], built.twinVertex[end]);
                }
                for (int n = 0; n < 4; ++n)
                    if (built.corner[n])
                        built.cornerVertex[n] = static_cast<uint32_t>((built.corner[n] - vertexArray.data()) / SkinVertexFloats);
            }
            builtEdges[g].push_back(built);
        }
        // Never written yet: the first refresh writes every list.
        edgeSplit[g].assign(builtEdges[g].size(), 2);
        edgesToCompare[g].reserve(builtEdges[g].size());
        list.reserve(2 * list.size());
    }
}

void SkinnedMesh::SplitTornEdges(bool afterUpdateVertices)
{
    // A stencil volume is closed only if every edge it extrudes joins triangles that really
    // meet. Once a tear moves two triangles apart, their old shared edge would extrude one
    // triangle's side only and leave the other open: the volume leaks into long streaks. Split,
    // each side is an open edge of its own triangle, as at the border of an open mesh.
    Ogre::EdgeData* edges = dynamicMesh->getEdgeList(0);
    if (!edges || builtEdges.size() != edges->edgeGroups.size())
        return;
    auto same = [](const float* a, const float* b) { return a && b && a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; };
    // Corners that copy the same vertex hold the same bits, which compare equal unless they are
    // not a number: with the seams of the last UpdateVertices, only the edges on other corners
    // can split or join. They are listed whenever the seams were found again.
    const bool bySeams = afterUpdateVertices && seamSource.size() == vertices.size() && !placedNaN.load();
    const bool listEdges = bySeams && edgeSeamsFound != seamsFound;
    const uint32_t* const source = seamSource.data();
    auto joinedBySeams = [source](const BuiltEdge& b) {
        return b.corner[0] && b.corner[1] && b.corner[2] && b.corner[3] &&
               source[b.cornerVertex[0]] == source[b.cornerVertex[2]] && source[b.cornerVertex[1]] == source[b.cornerVertex[3]];
    };
    auto open = [&same](const BuiltEdge& b) -> uint8_t {
        return !b.edge.degenerate && !(same(b.corner[0], b.corner[2]) && same(b.corner[1], b.corner[3]));
    };
    for (size_t g = 0; g < builtEdges.size(); ++g)
    {
        // A list is a function of which edges are split: it is written again only when that
        // changed, which it rarely does from one frame to the next.
        const std::vector<BuiltEdge>& built = builtEdges[g];
        uint8_t* const split = edgeSplit[g].data();
        std::vector<uint32_t>& toCompare = edgesToCompare[g];
        bool changed = false;
        if (bySeams && !listEdges)
        {
            for (uint32_t e : toCompare)
            {
                const uint8_t o = open(built[e]);
                changed = changed || o != split[e];
                split[e] = o;
            }
        }
        else
        {
            if (listEdges)
                toCompare.clear();
            for (size_t e = 0; e < built.size(); ++e)
            {
                const uint8_t o = open(built[e]);
                changed = changed || o != split[e];
                split[e] = o;
                if (listEdges && !built[e].edge.degenerate && !joinedBySeams(built[e]))
                    toCompare.push_back(static_cast<uint32_t>(e));
            }
        }
        if (!changed)
            continue;

        Ogre::EdgeData::EdgeList& list = edges->edgeGroups[g].edges;
        list.clear();
        for (size_t e = 0; e < built.size(); ++e)
        {
            const Ogre::EdgeData::Edge& edge = built[e].edge;
            if (!split[e])
            {
                list.push_back(edge);
                continue;
            }
            Ogre::EdgeData::Edge first = edge;
            first.triIndex[1] = edge.triIndex[0];
            first.degenerate = true;
            list.push_back(first);
            // The second triangle runs along the edge the other way round.
            Ogre::EdgeData::Edge second = edge;
            second.triIndex[0] = second.triIndex[1] = edge.triIndex[1];
            second.vertIndex[0] = built[e].twinVertex[1];
            second.vertIndex[1] = built[e].twinVertex[0];
            second.sharedVertIndex[0] = edge.sharedVertIndex[1];
            second.sharedVertIndex[1] = edge.sharedVertIndex[0];
            second.degenerate = true;
            list.push_back(second);
        }
    }
    // Positions from elsewhere may have split any edge: the next list is made from all of them.
    edgeSeamsFound = bySeams ? seamsFound : 0;
}
