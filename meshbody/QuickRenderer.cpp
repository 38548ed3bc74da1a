/*
 * Draws a lattice as boxes held in a single mesh, with eight vertices for each terminal. Setup
 * copies the terminal views, builds buffers of fixed size and puts the entity in the scene; Render
 * then rewrites all the vertices from the terminals' current positions and rotations. Setup has to
 * run first, because Render follows the spacing pointer and fills the array sized there. Box n
 * owns vertices 8n to 8n + 7 in both the index and the vertex data, so the terminal order and
 * count must not change in between.
 */
#include "QuickRenderer.h"

#include "VertexUpload.h"

#include "Body.h"

#include <OgreEntity.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMeshManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubMesh.h>


namespace
{
// The three faces meeting at a corner share its vertex, so a box needs 8 vertices instead of 24,
// at the price of one normal per corner for all three.
constexpr int CornersPerBox = 8;
constexpr int FloatsPerCorner = 6;  // position, normal
constexpr int IndicesPerBox = 36;

// Signs of the half-spacings at each box corner.
const double CornerSigns[CornersPerBox][3] = {
    {+1, -1, +1}, {+1, -1, -1}, {-1, -1, -1}, {-1, -1, +1}, {+1, +1, +1}, {+1, +1, -1}, {-1, +1, -1}, {-1, +1, +1},
};

// Two triangles per face, in the order +x, -z, -x, +z, +y, -y.
const int BoxTriangles[IndicesPerBox] = {
    0, 1, 4, 1, 5, 4, 1, 2, 5, 2, 6, 5, 2, 3, 7, 2, 7, 6, 0, 4, 3, 3, 4, 7, 5, 6, 7, 5, 7, 4, 1, 0, 3, 1, 3, 2,
};

// Index must match the element type the buffer was created with: the write takes its length from
// the buffer, so a narrower Index would read past the end of the vector.
template <typename Index>
void WriteBoxIndices(Ogre::HardwareIndexBufferSharedPtr buffer, int terminalCount)
{
    std::vector<Index> indices(static_cast<size_t>(IndicesPerBox) * terminalCount);
    // Each box repeats the same pattern shifted by its first vertex: triangle 0, 1, 4 becomes 8,
    // 9, 12 for box 1.
    for (int n = 0; n < terminalCount; ++n)
        for (int c = 0; c < IndicesPerBox; ++c)
            indices[IndicesPerBox * n + c] = static_cast<Index>(CornersPerBox * n + BoxTriangles[c]);
    buffer->writeData(0, buffer->getSizeInBytes(), indices.data(), true);
}
}

// The pointers stay null until Setup fills them.
QuickRenderer::QuickRenderer()
    : entity(nullptr), sceneNode(nullptr), spacing(nullptr), terminalCount(0), vertexCount(0)
{
}

// The entity and node belong to the scene manager and are not destroyed here.
QuickRenderer::~QuickRenderer() = default;

// The body is dereferenced at once, so it must not be null. The temporary view may go after the
// call because its terminal list is copied.
void QuickRenderer::Setup(Ogre::SceneManager* sceneManager, Physics::Body* body, std::string objectName)
{
    Setup(sceneManager, MakeLatticeView(*body), objectName);
}

// The mesh, entity and node names all derive from objectName, so it must be unique among these
// renderers; Ogre raises an exception for a mesh name already in use.
void QuickRenderer::Setup(Ogre::SceneManager* sceneManager, const LatticeView& lattice, std::string objectName)
{
    name = objectName;
    terminals = lattice.terminals;
    // Only the pointer is kept, so Render picks up a later change of the spacing.
    spacing = lattice.spacing;
    terminalCount = static_cast<int>(terminals.size());

    vertexCount = CornersPerBox * terminalCount;
    // Render writes through a bare pointer and relies on this size: 2 terminals give 16 vertices
    // and 96 floats. Until the first Render the zeros collapse every box to a point at the origin.
    vertexArray.assign(static_cast<size_t>(FloatsPerCorner) * vertexCount, 0.0f);

    mesh = Ogre::MeshManager::getSingleton().createManual(name + " QuickRenderer mesh", "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = true;
    mesh->sharedVertexData = new Ogre::VertexData();
    mesh->sharedVertexData->vertexCount = vertexCount;
    Ogre::VertexDeclaration* declaration = mesh->sharedVertexData->vertexDeclaration;
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);

    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    // Ogre cannot create a buffer of zero elements, so an empty lattice gets a mesh without
    // buffers and an index count of 0.
    if (terminalCount > 0)
    {
        // Discardable suits a buffer whose whole contents Render replaces, while the indices below
        // are written once and stay static.
        Ogre::HardwareVertexBufferSharedPtr vertexBuffer = buffers.createVertexBuffer(
            FloatsPerCorner * sizeof(float), vertexCount, Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY_DISCARDABLE, false);
        vertexBuffer->writeData(0, vertexBuffer->getSizeInBytes(), vertexArray.data(), true);
        mesh->sharedVertexData->vertexBufferBinding->setBinding(0, vertexBuffer);

        // 16-bit indices reach 8192 boxes; larger bodies switch to 32-bit ones.
        bool wide = vertexCount > 65536;
        // With exactly 8192 boxes the highest index is 8 * 8191 + 7 = 65535, the last value 16
        // bits can hold.
        Ogre::HardwareIndexBufferSharedPtr indexBuffer = buffers.createIndexBuffer(
            wide ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT,
            static_cast<size_t>(IndicesPerBox) * terminalCount, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        if (wide)
            WriteBoxIndices<uint32_t>(indexBuffer, terminalCount);
        else
            WriteBoxIndices<uint16_t>(indexBuffer, terminalCount);
        sub->indexData->indexBuffer = indexBuffer;
    }
    sub->indexData->indexCount = static_cast<size_t>(IndicesPerBox) * terminalCount;
    sub->indexData->indexStart = 0;

    // Boxes move without limit; a huge box means the mesh is never culled and never re-bounded.
    mesh->_setBounds(Ogre::AxisAlignedBox(-9999, -9999, -9999, 9999, 9999, 9999), false);
    mesh->load();

    entity = sceneManager->createEntity(name + " QuickRenderer entity", mesh);
    // Stencil shadow volumes of thousands of boxes would take the frame rate below one.
    entity->setCastShadows(false);
    // The new node has no transform of its own, so the corners Render writes are already world
    // coordinates.
    sceneNode = sceneManager->getRootSceneNode()->createChildSceneNode(name + " QuickRenderer node");
    sceneNode->attachObject(entity);
}

void QuickRenderer::Render()
{
    // A corner lies half a spacing from its terminal along each lattice axis, so unrotated
    // neighbours one spacing apart touch.
    const Physics::Vector3 half = *spacing * 0.5;
    float* out = vertexArray.data();
    for (const LatticeTerminalView& terminal : terminals)
    {
        const Physics::Matrix3& rotation = *terminal.rotation;
        // The corner order must stay that of CornerSigns, since the indices refer to it.
        for (const double* sign : CornerSigns)
        {
            // The offset is rotated before the position is added, so the box turns about its
            // terminal. With half-spacings of 1, no rotation and a terminal at (10, 0, 0), the
            // first corner is (11, -1, 1), and its normal is (1, -1, 1) scaled to length 1.
            Physics::Vector3 offset = rotation * Physics::Vector3(sign[0] * half.x, sign[1] * half.y, sign[2] * half.z);
            Physics::Vector3 corner = *terminal.position + offset;
            Physics::Vector3 normal = offset.NormalisedCopy();
            *out++ = float(corner.x), *out++ = float(corner.y), *out++ = float(corner.z);
            *out++ = float(normal.x), *out++ = float(normal.y), *out++ = float(normal.z);
        }
    }
    UploadVertices(mesh->sharedVertexData, vertexArray.data(), FloatsPerCorner, uploadStaging);
}
