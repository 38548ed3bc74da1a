#include "HeadlessOgre.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>

namespace MediaTools
{
HeadlessOgre::HeadlessOgre(const std::string& imageCodecPlugin)
{
    logs = std::make_unique<Ogre::LogManager>();
    // Default log, no debugger output, no file: the tool runs in every build.
    logs->createLog("media tools", true, false, true);
    root = std::make_unique<Ogre::Root>("", "", "");
    buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    if (!imageCodecPlugin.empty())
        root->loadPlugin(imageCodecPlugin);
}

HeadlessOgre::~HeadlessOgre()
{
    // Meshes hold buffers of the buffer manager, which must outlive them.
    Ogre::MeshManager::getSingleton().removeAll();
    buffers.reset();
    root.reset();
    logs.reset();
}
}
