#pragma once
// Textures for a renderer without a render system. A texture cannot really be loaded there
// (preparing one asks the render system for its capabilities), and nothing is drawn; but the
// drag tool reads the size of its spring's texture. A stand-in texture takes its size from the
// image file and holds no pixels.

#include <OgreTextureManager.h>

namespace Soak
{
class StandInTextureManager : public Ogre::DefaultTextureManager
{
public:
    Ogre::Resource* createImpl(const Ogre::String& name, Ogre::ResourceHandle handle,
                               const Ogre::String& group, bool isManual,
                               Ogre::ManualResourceLoader* loader,
                               const Ogre::NameValuePairList* params) override;
};
} // namespace Soak
