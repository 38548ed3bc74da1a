/*
 * Sets up Ogre once for the whole test process, without a render system, and offers helpers that
 * make files and meshes for the tests. A GoogleTest environment creates the temporary directory,
 * the managers and the scene manager, and stores the directory and scene manager in two variables
 * of this file. The accessors and WriteResourceFile read these, so they are useful only after
 * SetUp. Mesh building goes through Ogre's singletons instead: BoxSubMesh makes plain arrays, and
 * BuildTestMesh turns such arrays into hardware buffers.
 */
#include "HeadlessOgre.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSubMesh.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// Both are filled by SetUp; until then the path is empty and the pointer null, so static
// initialisers must not use them.
std::string directory;
Ogre::SceneManager* sceneManager = nullptr;

class HeadlessOgreEnvironment : public ::testing::Environment
{
public:
    // The order matters: the directory must exist before it becomes a resource location, and the
    // managers need Root or the log before them.
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/meshbody_tests_XXXXXX";
        directory = mkdtemp(pattern);
        if (chdir(directory.c_str()) != 0)
            FAIL() << "cannot enter " << directory;

        // Created before Root, which would otherwise make a log manager of its own. The last flag
        // of createLog suppresses the log file.
        logManager = new Ogre::LogManager();
        logManager->createLog("meshbody_tests.log", true, false, true);
        // Empty names for the plugin, configuration and log files: nothing is loaded, so no render
        // system appears.
        root = new Ogre::Root("", "", "");
        // Ogre does this itself once a window exists. With no window it has to be called here, and
        // it also makes the "BaseWhite" material that BuildTestMesh names.
        Ogre::MaterialManager::getSingleton().initialise();
        // Keeps vertex and index buffers in main memory, standing in for the buffer manager that a
        // render system would bring.
        buffers = new Ogre::DefaultHardwareBufferManager();
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(directory, "FileSystem", "General");
        sceneManager = root->createSceneManager();
        // The renderers name these materials; the programs get them from resource scripts.
        for (const char* material : {"TerminalBillboardMaterial", "GoreMaterial", "InsideGoreSurface"})
            Ogre::MaterialManager::getSingleton().create(material, "General");
    }

    // The renderer itself is left to the end of the process; only the files go.
    void TearDown() override
    {
        // Steps out first, as the directory to delete is the current one; if that fails, nothing
        // is deleted.
        if (chdir("/") == 0)
            std::filesystem::remove_all(directory);
    }

private:
    Ogre::LogManager* logManager = nullptr;
    Ogre::Root* root = nullptr;
    Ogre::DefaultHardwareBufferManager* buffers = nullptr;
};

// Registered before main runs; the process ends without tearing the renderer down.
const auto* environment = ::testing::AddGlobalTestEnvironment(new HeadlessOgreEnvironment);
}

Ogre::SceneManager* TestSceneManager()
{
    return sceneManager;
}

const std::string& TestDirectory()
{
    return directory;
}

void WriteResourceFile(const std::string& name, const std::string& content)
{
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the directory is scanned again. The relative name relies on SetUp having changed the working
    // directory.
    std::ofstream(name, std::ios::binary) << content;
    // A file-system location is indexed when it is added.
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // Dropping the location discards its old index, and adding it again scans the directory with
    // the new file in it.
    groups.removeResourceLocation(directory, "General");
    groups.addResourceLocation(directory, "FileSystem", "General");
}

// The vertex count comes from positions alone, so normals must be as long and uvs must hold two
// floats per vertex; shorter arrays would be read past their end. The name must be unused among
// Ogre's meshes.
Ogre::MeshPtr BuildTestMesh(const std::string& name, const std::vector<TestSubMesh>& subMeshes)
{
    Ogre::HardwareBufferManager& buffers = Ogre::HardwareBufferManager::getSingleton();
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    Ogre::AxisAlignedBox bounds;
    for (const TestSubMesh& source : subMeshes)
    {
        size_t count = source.positions.size() / 3;
        Ogre::SubMesh* sub = mesh->createSubMesh();
        sub->setMaterialName("BaseWhite");
        sub->useSharedVertices = false;
        sub->vertexData = new Ogre::VertexData();
        sub->vertexData->vertexCount = count;
        Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
        // Offsets 0, 12 and 24 match the order in which the loop appends: 12 bytes of position, 12
        // of normal and 8 of texture coordinates make the stride of 32.
        declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
        declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
        std::vector<float> interleaved;
        for (size_t v = 0; v < count; ++v)
        {
            interleaved.insert(interleaved.end(), &source.positions[3 * v], &source.positions[3 * v] + 3);
            interleaved.insert(interleaved.end(), &source.normals[3 * v], &source.normals[3 * v] + 3);
            interleaved.insert(interleaved.end(), &source.uvs[2 * v], &source.uvs[2 * v] + 2);
            bounds.merge(Ogre::Vector3(&source.positions[3 * v]));
        }
        // The final true adds a shadow copy in memory, which lets code read a buffer declared
        // write-only.
        Ogre::HardwareVertexBufferSharedPtr vertexBuffer =
            buffers.createVertexBuffer(32, count, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
        vertexBuffer->writeData(0, vertexBuffer->getSizeInBytes(), interleaved.data(), true);
        sub->vertexData->vertexBufferBinding->setBinding(0, vertexBuffer);

        Ogre::HardwareIndexBufferSharedPtr indexBuffer = buffers.createIndexBuffer(
            source.sixteenBitIndices ? Ogre::HardwareIndexBuffer::IT_16BIT : Ogre::HardwareIndexBuffer::IT_32BIT,
            source.indices.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
        if (source.sixteenBitIndices)
        {
            // Narrowing drops the high bits, so a submesh with indices above 65535 must clear
            // sixteenBitIndices.
            std::vector<uint16_t> narrow(source.indices.begin(), source.indices.end());
            indexBuffer->writeData(0, indexBuffer->getSizeInBytes(), narrow.data(), true);
        }
        else
        {
            indexBuffer->writeData(0, indexBuffer->getSizeInBytes(), source.indices.data(), true);
        }
        sub->indexData->indexBuffer = indexBuffer;
        sub->indexData->indexCount = source.indices.size();
        sub->indexData->indexStart = 0;
    }
    // False turns off Ogre's padding, so that the bounds are exactly those of the vertices and a
    // mesh from 0 to 20 measures 20.
    mesh->_setBounds(bounds, false);
    mesh->load();
    return mesh;
}

TestSubMesh BoxSubMesh(Ogre::Vector3 min, Ogre::Vector3 max)
{
    // Each face: outward normal and four corners counter-clockwise seen from outside.
    struct Face
    {
        Ogre::Vector3 normal;
        Ogre::Vector3 corners[4];
    };
    const Ogre::Vector3 a = min, b = max;
    const Face faces[6] = {
        {{1, 0, 0}, {{b.x, a.y, b.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}}},
        {{-1, 0, 0}, {{a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}}},
        {{0, 1, 0}, {{a.x, b.y, b.z}, {b.x, b.y, b.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z}}},
        {{0, -1, 0}, {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}}},
        {{0, 0, 1}, {{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}}},
        {{0, 0, -1}, {{b.x, a.y, a.z}, {a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}}},
    };
    TestSubMesh box;
    for (const Face& face : faces)
    {
        // Taken before the face's corners are appended, so it is the number of the first one: the
        // second face starts at 4 and gets 4, 5, 6 and 4, 6, 7.
        uint32_t base = static_cast<uint32_t>(box.positions.size() / 3);
        for (int c = 0; c < 4; ++c)
        {
            box.positions.insert(box.positions.end(), {face.corners[c].x, face.corners[c].y, face.corners[c].z});
            box.normals.insert(box.normals.end(), {face.normal.x, face.normal.y, face.normal.z});
            // Corners 0 to 3 get (0, 0), (1, 0), (1, 1) and (0, 1), so the texture covers each
            // face once.
            box.uvs.insert(box.uvs.end(), {float(c == 1 || c == 2), float(c >= 2)});
        }
        box.indices.insert(box.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return box;
}
