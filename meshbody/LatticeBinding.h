#pragma once
// Where the lattice sits in the render mesh's own space: node (0, 0, 0) on the minimum corner of
// the mesh's bounding box, the last node of each axis on the maximum corner.

#include "Vector3.h"

#include <OgreMesh.h>

namespace Physics
{
struct Body;
struct Terminal;
}

// Raised when a mesh vertex lies in a cell without a terminal, which only a stale cache causes.
extern const char* const MeshBindingErrorText;

struct MeshBox
{
    Physics::Vector3 minimum;
    Physics::Vector3 size;
};

// The mesh's stored bounding box, widened to double.
MeshBox GetMeshBox(const Ogre::MeshPtr& mesh);

// Distance between neighbouring nodes along each axis for the body's node counts.
Physics::Vector3 LatticeSpacing(const Physics::Vector3& size, int width, int height, int depth);

// Index of the node nearest to a coordinate relative to the minimum corner, the fraction dropped
// towards zero (so points just below the box still reach node 0); false when it is not one of
// the count nodes, or the coordinate is not a number.
bool NearestNodeIndex(double local, double spacing, int count, int& index);

// The terminal of the node nearest to local (relative to the minimum corner), or null when
// that node is outside the lattice or its cell is empty.
Physics::Terminal* NearestTerminal(Physics::Body* body, const Physics::Vector3& local, const Physics::Vector3& spacing);
