#pragma once
// The renderer's resource side without a window: meshes can be built, written
// and read back (through shadow buffers), material scripts compiled (textures
// are named, not loaded) and images encoded, with no render system at all.

#include <memory>
#include <string>

namespace Ogre
{
class DefaultHardwareBufferManager;
class DefaultTextureManager;
class LogManager;
class Root;
}

namespace MediaTools
{
class HeadlessOgre
{
public:
    // Starts the root with a quiet log. With a non-empty `imageCodecPlugin`
    // (a plugin library path without extension) that codec is loaded too, so
    // images can be written; a missing plugin raises the renderer's exception.
    explicit HeadlessOgre(const std::string& imageCodecPlugin = "");
    ~HeadlessOgre();

    HeadlessOgre(const HeadlessOgre&) = delete;
    HeadlessOgre& operator=(const HeadlessOgre&) = delete;

private:
    std::unique_ptr<Ogre::LogManager> logs;
    std::unique_ptr<Ogre::Root> root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> buffers;
    std::unique_ptr<Ogre::DefaultTextureManager> textures;
};
}
