#pragma once
// A renderer root without render system or window, enough to build, load and read meshes and
// to create entities, nodes and billboard sets. The test process runs inside a fresh temporary
// directory that is also the resource location of group "General".

#include <OgreMesh.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Ogre
{
class SceneManager;
}

// The scene manager of the test process; the renderer is set up before the first test.
Ogre::SceneManager* TestSceneManager();

// The temporary working directory (also the "General" resource location).
const std::string& TestDirectory();

// Writes a file into the working directory and makes the resource system see it.
void WriteResourceFile(const std::string& name, const std::string& content);

// Vertices and triangles of one submesh: 3 position, 3 normal and 2 texture floats per vertex.
struct TestSubMesh
{
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> uvs;
    std::vector<uint32_t> indices;
    bool sixteenBitIndices = true;
};

// A loaded manual mesh with readable buffers, bounded by its vertices.
Ogre::MeshPtr BuildTestMesh(const std::string& name, const std::vector<TestSubMesh>& subMeshes);

// A closed box from min to max: 24 vertices (4 per face, each face with its own normal) and 12
// triangles wound counter-clockwise seen from outside.
TestSubMesh BoxSubMesh(Ogre::Vector3 min, Ogre::Vector3 max);
