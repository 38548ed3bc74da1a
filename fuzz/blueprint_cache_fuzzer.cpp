// The demo's blueprint cache: the input is the cache file beside a fixed definition file of a
// small box, and the real mesh-body loader reads it. A cache that does not fit may be refused
// with an exception, never with a crash; a body that loads has terminals for its vertices.

#include "HeadlessRenderer.h"

#include "Body.h"
#include "MeshBody.h"
#include "PhysicsException.h"

#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// 20 x 20 x 20 with terminal size 10: 3 x 3 x 3 nodes, so a generated blueprint is quick too.
const char* const kDefinition = "<meshBody><mesh>fuzzbox.mesh</mesh><terminalSize>10</terminalSize>"
                                "<neighborhoodWidth>1</neighborhoodWidth></meshBody>";

void Start()
{
    StartHeadlessRenderer();
    WriteFuzzResource("fuzz.MB", kDefinition);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = (Start(), true);
    (void)started;
    // The box is remade for every input: the loader's own meshes go with it afterwards.
    BuildBoxMesh("fuzzbox.mesh", Ogre::Vector3(0, 0, 0), Ogre::Vector3(20, 20, 20));
    FILE* file = fopen("fuzz_cache.mbc", "wb");
    if (!file || fwrite(data, 1, size, file) != size || fclose(file) != 0)
        abort();

    Ogre::SceneManager* manager = Ogre::Root::getSingleton().createSceneManager();
    {
        MeshBody body;
        try
        {
            body.LoadMBFile(manager, "fuzz.MB", Physics::Vector3(0, 0, 0), false, false);
            const Physics::Body* b = body.body;
            if (!b || b->terminals.empty())
            {
                fprintf(stderr, "blueprint cache fuzzer: a loaded mesh body without terminals\n");
                abort();
            }
        }
        catch (const PhysicsException&)
        {
        }
    }
    Ogre::Root::getSingleton().destroySceneManager(manager);
    Ogre::MeshManager::getSingleton().removeAll();
    return 0;
}
