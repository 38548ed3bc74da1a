/*
 * Supplies textures that take width, height and format from an image file and hold no pixels. The
 * manager answers each creation request with a new texture, whose prepare step reads the image and
 * whose load, unprepare and internal-resource steps do nothing.
 */
#include "StandInTextureManager.h"

#include <OgreImage.h>

namespace Soak
{
namespace
{
class StandInTexture : public Ogre::Texture
{
public:
    StandInTexture(Ogre::ResourceManager* creator, const Ogre::String& name,
                   Ogre::ResourceHandle handle, const Ogre::String& group)
        : Ogre::Texture(creator, name, handle, group)
    {
    }

    const Ogre::HardwarePixelBufferSharedPtr& getBuffer(size_t, size_t) override
    {
        // The return type is a reference, so the empty pointer has to outlive the call; one static
        // serves every texture, face and mip level, and callers get a null buffer.
        static Ogre::HardwarePixelBufferSharedPtr none;
        return none;
    }

protected:
    // Reads the image only for its size; the pixels are dropped with it.
    void prepareImpl() override
    {
        Ogre::Image image;
        image.load(mName, mGroup);
        setWidth(image.getWidth());
        setHeight(image.getHeight());
        setFormat(image.getFormat());
    }
    void unprepareImpl() override {}
    void loadImpl() override {}
    void createInternalResourcesImpl() override {}
    void freeInternalResourcesImpl() override {}
};
} // namespace

Ogre::Resource* StandInTextureManager::createImpl(const Ogre::String& name,
                                                  Ogre::ResourceHandle handle,
                                                  const Ogre::String& group, bool,
                                                  Ogre::ManualResourceLoader*,
                                                  const Ogre::NameValuePairList*)
{
    return new StandInTexture(this, name, handle, group);
}
} // namespace Soak
