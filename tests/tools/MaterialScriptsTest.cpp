// The material scripts, compiled by the renderer's own script compiler, and
// checked against what the programs and the generated media need of them.

#include "HeadlessOgre.h"
#include "MediaCatalogue.h"
#include "ToolsTestSupport.h"

#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreTechnique.h>
#include <OgrePass.h>
#include <OgreTextureUnitState.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace MediaTools;

namespace
{
// Shares one resource group, "Scripts", between its tests: it is filled once before the first test
// and destroyed after the last. The tests only read the materials, so they don't depend on one
// another's order.
class MaterialScripts : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Comes first because getSingleton below needs the Ogre managers to exist already.
        TestOgre();
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.createResourceGroup("Scripts");
        groups.addResourceLocation(MATERIALS_DIR, "FileSystem", "Scripts");
        // Initialising the group is what parses the material scripts, so the location has to be
        // added before it. Without this call no material of the folder would be defined.
        groups.initialiseResourceGroup("Scripts");
    }

    static void TearDownTestSuite() { Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("Scripts"); }

    // Returns null for an unknown material, so callers test the result before using it. A material
    // that exists is taken to have at least one technique with one pass. The pass belongs to the
    // material, which the manager keeps after the local pointer is gone.
    static Ogre::Pass* FirstPass(const std::string& name)
    {
        Ogre::MaterialPtr m = Ogre::MaterialManager::getSingleton().getByName(name, "Scripts");
        if (!m)
            return nullptr;
        return m->getTechnique(0)->getPass(0);
    }
};

bool GeneratedTextureExists(const std::string& name)
{
    // Tells only that the file can be opened; its contents are not looked at.
    return std::ifstream(std::string(GENERATED_MEDIA_DIR) + "/textures/" + name).good();
}
}

TEST_F(MaterialScripts, EveryNeededMaterialIsDefined)
{
    // These names are listed by hand; the loops below add the materials the mesh parts refer to.
    // The set merges names that several parts share.
    std::set<std::string> needed = {"GrabKnobSurface", "InsideGoreSurface", "GoreMaterial",
                                    "TerminalBillboardMaterial", "GroundFloor", "SkyBox"};
    for (const NamedMesh& mesh : BuildAllMeshes(SOURCE_MODELS_DIR))
        for (const MeshPart& part : mesh.parts)
            needed.insert(part.material);
    for (const std::string& name : needed)
        EXPECT_NE(FirstPass(name), nullptr) << name;
}

TEST_F(MaterialScripts, TexturesNamedByTheScriptsAreGenerated)
{
    // Walks every material the manager holds, including those Ogre creates itself, hence the group
    // check below.
    Ogre::ResourceManager::ResourceMapIterator it = Ogre::MaterialManager::getSingleton().getResourceIterator();
    int units = 0;
    while (it.hasMoreElements())
    {
        Ogre::MaterialPtr m = Ogre::static_pointer_cast<Ogre::Material>(it.getNext());
        if (m->getGroup() != "Scripts")
            continue;
        for (Ogre::Technique* t : m->getTechniques())
            for (Ogre::Pass* p : t->getPasses())
                for (Ogre::TextureUnitState* u : p->getTextureUnitStates())
                {
                    ++units;
                    if (u->isCubic())
                    {
                        for (const char* suffix : {"_rt", "_lf", "_up", "_dn", "_fr", "_bk"})
                        {
                            // Cuts the extension at the last dot, so a cube texture named sky.png
                            // is looked up as sky_rt.png, sky_lf.png and so on.
                            const std::string base = u->getTextureName().substr(0, u->getTextureName().rfind('.'));
                            EXPECT_TRUE(GeneratedTextureExists(base + suffix + ".png")) << m->getName();
                        }
                    }
                    else
                    {
                        EXPECT_TRUE(GeneratedTextureExists(u->getTextureName())) << m->getName() << ": "
                                                                                 << u->getTextureName();
                    }
                }
    }
    // Keeps the test from passing on nothing: had no script been parsed, the loops would have
    // checked no texture at all.
    EXPECT_GT(units, 10);
}

TEST_F(MaterialScripts, SurfacesDrawWhatTheRenderersExpect)
{
    // The inside surface draws the back faces the skin culls.
    Ogre::Pass* inside = FirstPass("InsideGoreSurface");
    ASSERT_NE(inside, nullptr);
    // Ogre culls clockwise faces by default; culling the anticlockwise ones leaves the back faces
    // to be drawn.
    EXPECT_EQ(inside->getCullingMode(), Ogre::CULL_ANTICLOCKWISE);
    // Billboards blend by their alpha and do not hide one another.
    for (const char* name : {"GoreMaterial", "TerminalBillboardMaterial"})
    {
        Ogre::Pass* p = FirstPass(name);
        ASSERT_NE(p, nullptr) << name;
        // With these two factors, a texel of alpha 0.25 gives a quarter of the sprite's colour and
        // three quarters of what lies behind.
        EXPECT_EQ(p->getSourceBlendFactor(), Ogre::SBF_SOURCE_ALPHA) << name;
        EXPECT_EQ(p->getDestBlendFactor(), Ogre::SBF_ONE_MINUS_SOURCE_ALPHA) << name;
        // If depth were written, the clear corners of a near sprite would block sprites behind it
        // that are drawn later.
        EXPECT_FALSE(p->getDepthWriteEnabled()) << name;
        EXPECT_FALSE(p->getLightingEnabled()) << name;
    }
    // Used without a null check because the ASSERT in the loop above has already ended the test if
    // this material is missing.
    EXPECT_TRUE(FirstPass("TerminalBillboardMaterial")->getPointSpritesEnabled());
    // Creature skins follow the vertex colour, so the tear tint shows.
    for (const CreatureModel& c : Creatures())
    {
        Ogre::Pass* p = FirstPass(c.material);
        ASSERT_NE(p, nullptr) << c.material;
        // The tracking value is a bit mask, so each flag is tested by itself.
        EXPECT_TRUE(p->getVertexColourTracking() & Ogre::TVC_DIFFUSE) << c.material;
        EXPECT_TRUE(p->getVertexColourTracking() & Ogre::TVC_AMBIENT) << c.material;
    }
    // The stretched spring needs its normals renormalised and a texture
    // whose height sets the repeat.
    Ogre::Pass* spring = FirstPass("SpringCoil");
    ASSERT_NE(spring, nullptr);
    // Stretching changes the length of the normals, and lighting computed from them would be off
    // without this.
    EXPECT_TRUE(spring->getNormaliseNormals());
    ASSERT_GT(spring->getNumTextureUnitStates(), 0u);
    EXPECT_EQ(spring->getTextureUnitState(0)->getTextureAddressingMode().v, Ogre::TextureAddressingMode(Ogre::TAM_WRAP));
}
