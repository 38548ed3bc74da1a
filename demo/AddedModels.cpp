/*
 * Imports a list of model files and hands each to the demo as a mesh body. A file passes through
 * import, the terminal budget check, mesh creation and body loading, and a failure reported by any
 * of these prints a reason and moves on to the next file. The count of successes so far also picks
 * the name and the place of the next model.
 */
#include "AddedModels.h"

#include "Body.h"

#include "DemoBase.h"
#include "LatticeLimits.h"
#include "MeshBody.h"
#include "MeshBodyDefinition.h"
#include "ModelMesh.h"
#include "PhysicsException.h"
#include "PrecisionConversions.h"

#include <OgreException.h>

#include <cstdio>
#include <memory>

namespace
{
// Regions two nodes wide, no fracture: the settings of the shipped creatures that hold their
// shape well at about a thousand terminals.
constexpr int kAddedModelNeighborhoodWidth = 2;

void SayNotAdded(const std::string& path, const std::string& reason)
{
    std::printf("Could not add %s: %s\n", path.c_str(), reason.c_str());
    std::fflush(stdout);
}
}

Ogre::Vector3 AddedModelPosition(size_t n)
{
    // Rows of four, 130 apart, each further row 130 higher: n = 5 gives x = -60, y = 650.
    return Ogre::Vector3(-190.0f + 130.0f * float(n % 4), 520.0f + 130.0f * float(n / 4), 0.0f);
}

std::string AddedModelCacheFileName(const std::string& path, const ImportedModel& model, double length)
{
    return AddedModelFileStem(path, model, length) + "_cache.mbc";
}

size_t AddModels(DemoBase& demo, const AddedModels& models)
{
    size_t added = 0;
    for (const std::string& path : models.files)
    {
        ImportedModel model;
        std::string error;
        if (!ImportModel(path, models.options, model, error))
        {
            SayNotAdded(path, error);
            continue;
        }
        // Checked before the mesh and the body are built, so an oversized lattice is turned away
        // early.
        if (!CheckTerminalBudget(model.terminals, "its lattice", error))
        {
            SayNotAdded(path, error);
            continue;
        }
        // Numbered by successes, so a skipped file leaves no gap in the names or the grid.
        const std::string name = "Added " + std::to_string(added + 1) + ": " + ModelBaseName(path);
        const Ogre::Vector3 position = AddedModelPosition(added);
        try
        {
            Ogre::MeshPtr mesh = CreateModelMesh(name, model);
            MeshBodyDefinition definition;
            // Must be the name the mesh was just created under.
            definition.mesh = name;
            definition.terminalSize = model.terminalSize;
            definition.neighborhoodWidth = kAddedModelNeighborhoodWidth;
            auto meshBody = std::make_unique<MeshBody>();
            meshBody->LoadModel(demo.GetSceneManager(), path, mesh, definition,
                                AddedModelCacheFileName(path, model, models.options.length),
                                OgreToPhysVector(position));
            // Read before the move below, which leaves meshBody empty.
            const size_t terminals = meshBody->body->terminals.size();
            demo.AddLoadedMeshBody(std::move(meshBody), name, position);
            std::printf("Added %s: %zu terminals\n", path.c_str(), terminals);
            std::fflush(stdout);
            // Reached only once the demo has taken the body; an exception above leaves the number
            // and position to the next file.
            ++added;
        }
        catch (const PhysicsException& e)
        {
            // The unique_ptr has already freed a body not yet handed over. Exception types other
            // than these two leave the function and end the loop.
            SayNotAdded(path, e.what());
        }
        catch (const Ogre::Exception& e)
        {
            SayNotAdded(path, e.getDescription());
        }
    }
    return added;
}
