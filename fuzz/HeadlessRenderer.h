#pragma once
// A renderer root without render system or window for the fuzz targets that need scene
// managers and meshes: logs stay in memory, hardware buffers live in system memory, and the
// process works in a fresh folder under /tmp that is also the location of resource group
// "General".

#include <OgreMesh.h>
#include <OgreVector.h>

#include <string>
#include <vector>

// Sets the renderer up on the first call; later calls do nothing.
void StartHeadlessRenderer();

// The working folder made by StartHeadlessRenderer.
const std::string& FuzzDirectory();

// Writes a file into the working folder and makes the resource system see it.
void WriteFuzzResource(const std::string& name, const std::string& content);

// A loaded closed box from min to max with readable buffers: 24 vertices (position, normal,
// texture coordinates) and 12 triangles wound counter-clockwise seen from outside.
Ogre::MeshPtr BuildBoxMesh(const std::string& name, Ogre::Vector3 min, Ogre::Vector3 max);

// Removes every mesh except those named, so that meshes made by one input (fixed names) do not
// turn the next input's creation of them into a duplicate-name error.
void RemoveMeshesExcept(const std::vector<std::string>& keep);
