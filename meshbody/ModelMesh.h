#pragma once
// The render mesh of a model added at run time, built in resource group "General" with shadow
// copies of its buffers so that the skin can read its vertices back, as for a loaded mesh.

#include <OgreMesh.h>

#include <string>

struct ImportedModel;

// The material added models are drawn with: a plain skin that shows the tear tint.
extern const char* const kAddedModelMaterial;

// Creates the mesh `name` from the model's triangles (one sub-mesh); replaces nothing: a name
// already in use raises the renderer's exception.
Ogre::MeshPtr CreateModelMesh(const std::string& name, const ImportedModel& model);
