/*
 * Maps mesh-space points to terminals: box size and node counts give the spacing, which turns a
 * coordinate relative to the box minimum into one node index per axis.
 */
#include "LatticeBinding.h"

#include "Body.h"

#include <cmath>

const char* const MeshBindingErrorText =
    "Error connecting 3D mesh to physics blueprint. Cache file may be corrupt! Try deleting it (it's the "
    "_cache.mbc file in your working directory).";

MeshBox GetMeshBox(const Ogre::MeshPtr& mesh)
{
    const Ogre::AxisAlignedBox& box = mesh->getBounds();
    Ogre::Vector3 m = box.getMinimum();
    Ogre::Vector3 M = box.getMaximum();
    MeshBox result;
    result.minimum = Physics::Vector3(m.x, m.y, m.z);
    result.size = Physics::Vector3(double(M.x) - double(m.x), double(M.y) - double(m.y), double(M.z) - double(m.z));
    return result;
}

Physics::Vector3 LatticeSpacing(const Physics::Vector3& size, int width, int height, int depth)
{
    // Each count must be at least two, or this divides by zero.
    return Physics::Vector3(size.x / (width - 1), size.y / (height - 1), size.z / (depth - 1));
}

bool NearestNodeIndex(double local, double spacing, int count, int& index)
{
    // Checked before the conversion: NaN or a value beyond int range would be undefined.
    double scaled = (local + 0.5 * spacing) / spacing;
    // With spacing 2 and count 3, local 2.9 scales to 1.95, node 1; local 5 scales to 3 and is
    // refused. NaN fails both comparisons, so the negation refuses it.
    if (!(scaled > -1.0 && scaled < count))
        return false;
    index = static_cast<int>(scaled);
    return true;
}

Physics::Terminal* NearestTerminal(Physics::Body* body, const Physics::Vector3& local, const Physics::Vector3& spacing)
{
    int i, j, k;
    if (!NearestNodeIndex(local.x, spacing.x, body->width, i) || !NearestNodeIndex(local.y, spacing.y, body->height, j) ||
        !NearestNodeIndex(local.z, spacing.z, body->depth, k))
        return nullptr;
    return body->TerminalAt(i, j, k);
}
