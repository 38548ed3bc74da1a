/*
 * Turns the model files a user adds into bodies ready to fall beside the cow. Each file is
 * imported, made into a mesh and loaded once as a trial, with the cow's measures filling in the
 * import options and filter settings. A file that fails at one of these steps is reported with its
 * reason and skipped, so the result can be shorter than the list of files.
 */
#include "testbed/AddedBodies.h"

#include "testbed/engine/Body.h"
#include "testbed/meshbody/MeshBody.h"

#include "ModelMesh.h"

#include <OgreException.h>
#include <OgreMeshManager.h>

#include <cstdio>

namespace Testbed
{

namespace
{
void SayNotAdded(const std::string& path, const std::string& reason)
{
    std::printf("Could not add %s: %s\n", path.c_str(), reason.c_str());
    std::fflush(stdout);
}
}  // namespace

ModelImportOptions TestbedImportOptions(const AddedModels& added, const BodyMeasure& cow)
{
    ModelImportOptions options = added.options;
    // A given length wins over the cow's; the terminal count works the other way, the cow's
    // replacing the option whenever it is above zero.
    if (!added.lengthGiven) options.length = cow.length;
    if (cow.terminals > 0) options.terminals = int(cow.terminals);
    return options;
}

std::string AddedBodyCacheFileName(const std::string& path, const ImportedModel& model, double length)
{
    return AddedModelFileStem(path, model, length) + ".mb";
}

std::vector<AddedBody> PrepareAddedBodies(Ogre::SceneManager* sceneManager, const AddedModels& added,
                                          const BodyMeasure& cow)
{
    const ModelImportOptions options = TestbedImportOptions(added, cow);
    std::vector<AddedBody> bodies;
    for (const std::string& path : added.files)
    {
        ImportedModel model;
        std::string error;
        if (!ImportModel(path, options, model, error))
        {
            SayNotAdded(path, error);
            continue;
        }
        AddedBody body;
        body.path = path;
        body.cacheFile = AddedBodyCacheFileName(path, model, options.length);
        body.terminalSize = model.terminalSize;
        // The number counts accepted bodies, not files: after two accepted and one refused, the
        // next is again "Added 3".
        const std::string meshName = "Added " + std::to_string(bodies.size() + 1) + ": " + ModelBaseName(path);
        try
        {
            body.mesh = CreateModelMesh(meshName, model);
        }
        catch (const Ogre::Exception& e)
        {
            SayNotAdded(path, e.getDescription());
            continue;
        }
        // One body settles the lattice and writes the cache; the bodies that fall read it.
        MeshBody trial;
        if (!trial.LoadAddedModel(sceneManager, body.mesh, path, body.cacheFile, cow.filterWidth, cow.filterWeights,
                                  body.terminalSize, Physics::Vector3(), error))
        {
            SayNotAdded(path, error);
            // The next file may get this same mesh name, since the list has not grown, so the name
            // must be freed.
            Ogre::MeshManager::getSingleton().remove(body.mesh);
            continue;
        }
        // Read while the trial is still loaded.
        body.terminals = int64_t(trial.GetBody()->terminals.size());
        trial.Unload();
        std::printf("Added %s: %lld terminals\n", path.c_str(), static_cast<long long>(body.terminals));
        std::fflush(stdout);
        bodies.push_back(body);
    }
    return bodies;
}

}  // namespace Testbed
