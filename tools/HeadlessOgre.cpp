#include "HeadlessOgre.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>

namespace MediaTools
{
HeadlessOgre::HeadlessOgre(const std::string& imageCodecPlugin)
{
    logs = std::make_unique<Ogre::LogManager>();
    // Default log, no debugger output, no file: the tool runs in every build.
    logs->createLog("media tools", true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    textures = std::make_unique<Ogre::DefaultTextureManager>();
    if (!imageCodecPlugin.empty())
        root->loadPlugin(imageCodecPlugin);
}

HeadlessOgre::~HeadlessOgre()
{
    // Meshes hold buffers, and materials textures, of the managers made
    // here, which must outlive them.
    Ogre::MeshManager::getSingleton().removeAll();
    Ogre::MaterialManager::getSingleton().removeAll();
    textures->removeAll();
    textures.reset();
    buffers.reset();
    root.reset();
    logs.reset();
}
}
