/*
 * Gives the fuzz targets an Ogre root with no render system, and the files and meshes to use with
 * it. StartHeadlessRenderer has to run first: it creates the managers that the other functions
 * reach as singletons, and the folder that WriteFuzzResource indexes again after each write.
 * BuildBoxMesh registers meshes under fixed names and RemoveMeshesExcept clears them out, so one
 * root can serve many inputs in the same process.
 */
#include "HeadlessRenderer.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace
{
// Constructed before the exit handler is registered, so it is still alive when that handler reads
// it.
std::string directory;
}

void StartHeadlessRenderer()
{
    if (Ogre::Root::getSingletonPtr())
        return;
    // mkdtemp writes the final name over the X characters, so this must be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/ghoulfall_fuzz_XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0)
    {
        perror("cannot make the fuzz working folder");
        abort();
    }
    directory = pattern;
    // The folder holds only what the targets write; it goes when the process ends normally.
    atexit([] {
        if (chdir("/") == 0)
            std::system(("rm -rf '" + directory + "'").c_str());
    });

    // Created ahead of Root, which would otherwise make its own log manager with a log file on
    // disk. The last argument turns file output off.
    Ogre::LogManager* logs = new Ogre::LogManager();
    logs->createLog("fuzz.log", true, false, true);
    new Ogre::Root("", "", "");
    // Supplies hardware buffers without a render system; BuildBoxMesh gets its vertex and index
    // buffers from this singleton.
    new Ogre::DefaultHardwareBufferManager();
    // Creates the built-in materials, among them the BaseWhite that the box meshes name.
    Ogre::MaterialManager::getSingleton().initialise();
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(directory, "FileSystem", "General");
    // Empty materials, there so that a lookup by name succeeds; BillboardRenderer asks for the
    // first one.
    for (const char* material : {"TerminalBillboardMaterial", "GoreMaterial", "InsideGoreSurface"})
        Ogre::MaterialManager::getSingleton().create(material, "General");
}

const std::string& FuzzDirectory()
{
    return directory;
}

void WriteFuzzResource(const std::string& name, const std::string& content)
{
    // The temporary stream closes at the end of the statement, so the content is on file before
    // the folder is indexed again. The relative name works because the process has changed into
    // that folder.
    std::ofstream(name, std::ios::binary) << content;
    // A file-system location is indexed when it is added.
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.removeResourceLocation(directory, "General");
    groups.addResourceLocation(directory, "FileSystem", "General");
}

Ogre::MeshPtr BuildBoxMesh(const std::string& name, Ogre::Vector3 a, Ogre::Vector3 b)
{
    struct Face
    {
        Ogre::Vector3 normal;
        Ogre::Vector3 corners[4];
    };
    // The corner order gives the winding: on the +x face the edges run along -z and then +y, and
    // their cross product points to +x. This holds only while a is the smaller corner on every
    // axis.
    const Face faces[6] = {
        {{1, 0, 0}, {{b.x, a.y, b.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}}},
        {{-1, 0, 0}, {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}}},
        {{0, 1, 0}, {{a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z}}},
        {{0, -1, 0}, {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}}},
        {{0, 0, 1}, {{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}}},
        {{0, 0, -1}, {{b.x, a.y, a.z}, {a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}}},
    };
    std::vector<float> vertices; // position, normal, texture coordinates
    std::vector<uint16_t> indices;
    for (const Face& face : faces)
    {
        // Eight floats make one vertex, so this is the face's first index: 0 for the first face,
        // 32 / 8 = 4 for the second. Faces share no corners, since each needs its own normal.
        const uint16_t base = static_cast<uint16_t>(vertices.size() / 8);
        for (int c = 0; c < 4; ++c)
            vertices.insert(vertices.end(), {face.corners[c].x, face.corners[c].y, face.corners[c].z, face.normal.x,
                                             face.normal.y, face.normal.z, float(c == 1 || c == 2), float(c >= 2)});
        // Splits the quad along its 0-2 diagonal; the second face gives 4, 5, 6 and 4, 6, 7.
        indices.insert(indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2),
                                       uint16_t(base + 3)});
    }

    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->setMaterialName("BaseWhite");
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = vertices.size() / 8;
    Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
    // Offsets are in bytes and must match the order of the floats pushed above: 12 after the
    // position, 24 after the normal, 32 for the whole vertex.
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    // The final true asks for a shadow copy, without which a write-only buffer could not be read
    // back.
    Ogre::HardwareVertexBufferSharedPtr vertexBuffer = buffers.createVertexBuffer(
        32, sub->vertexData->vertexCount, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    vertexBuffer->writeData(0, vertexBuffer->getSizeInBytes(), vertices.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);
    Ogre::HardwareIndexBufferSharedPtr indexBuffer = buffers.createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    indexBuffer->writeData(0, indexBuffer->getSizeInBytes(), indices.data(), true);
    sub->indexData->indexBuffer = indexBuffer;
    sub->indexData->indexCount = indices.size();
    sub->indexData->indexStart = 0;
    // Ogre does not work out bounds for a mesh built by hand; false leaves them unpadded.
    mesh->_setBounds(Ogre::AxisAlignedBox(a, b), false);
    mesh->load();
    return mesh;
}

void RemoveMeshesExcept(const std::vector<std::string>& keep)
{
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    std::vector<Ogre::ResourceHandle> gone;
    auto resources = meshes.getResourceIterator();
    while (resources.hasMoreElements())
    {
        // Read the key before getNext, which moves the iterator on. Handles are gathered first
        // because removing a mesh inside the loop would disturb the map being walked.
        const Ogre::ResourceHandle handle = resources.peekNextKey();
        if (std::find(keep.begin(), keep.end(), resources.getNext()->getName()) == keep.end())
            gone.push_back(handle);
    }
    for (Ogre::ResourceHandle handle : gone)
        meshes.remove(handle);
}
