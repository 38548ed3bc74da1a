#pragma once
// The demo's scene without a window: the renderer runs on its default (system-memory) buffer
// manager and on textures that only know their size, the resource locations are those of a run folder's "resources.cfg", and
// the scene file is loaded and stepped by the demo frame's own code. No input reader is
// attached, so the mouse tools see every button released and do nothing.

#include <memory>
#include <string>
#include <vector>

#include "SoakChecks.h"

namespace Ogre
{
class DefaultHardwareBufferManager;
class LogManager;
class Root;
}
namespace Physics
{
struct Body;
}
class SoakDemo;
class MeshBody;
namespace Ogre
{
class TextureManager;
}

namespace Soak
{
class SoakScene
{
public:
    // Starts the renderer with `imageCodecPlugin` (materials load their textures) and the
    // resource locations of `runDirectory`/resources.cfg, relative ones taken from there.
    // Blueprint caches are read from and written to the working directory, as by the demo.
    SoakScene(const std::string& runDirectory, const std::string& imageCodecPlugin);
    ~SoakScene();

    // Builds the scene file through the demo frame. Raises the loader's exceptions.
    void Load(const std::string& sceneFile);
    // Sets on every body what the demo program sets once its scene is loaded (terminal
    // collisions on), so that the steps cost what they cost in the demo.
    void SetDemoBodySwitches();

    // One simulation step of the demo's loop turn: the world step, then every mesh body's update.
    void Step();
    // The world step alone: forces, collisions, shape matching and fracture of every body.
    void StepWorld();

    const std::vector<Physics::Body*>& Bodies() const;
    const std::vector<MeshBody*>& MeshBodies() const;
    // Every mesh body marks itself for a redraw, as after a world step.
    void UpdateMeshBodies();
    // The demo's frame work on the mesh bodies: every body redraws into its buffers.
    void RenderMeshBodies();
    // The world bounds of the scene's entity "Room"; false when the scene has none.
    bool RoomBox(Box* box) const;

private:
    std::unique_ptr<Ogre::LogManager> mLogs;
    std::unique_ptr<Ogre::Root> mRoot;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> mBuffers;
    std::unique_ptr<Ogre::TextureManager> mTextures;
    std::unique_ptr<SoakDemo> mDemo;
};
} // namespace Soak
