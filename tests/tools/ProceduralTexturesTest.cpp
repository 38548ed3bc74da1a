#include "ProceduralTextures.h"

#include "HeadlessOgre.h"
#include "MediaCatalogue.h"
#include "ToolsTestSupport.h"

#include <OgreColourValue.h>
#include <OgreDataStream.h>
#include <OgreImage.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace MediaTools;

namespace
{
int Channel(const Picture& p, int x, int y, int c) { return p.rgba[(std::size_t(y) * p.width + x) * 4 + c]; }

// Mean absolute difference of two columns over all channels.
double ColumnDifference(const Picture& p, int a, int b)
{
    double sum = 0.0;
    for (int y = 0; y < p.height; ++y)
        for (int c = 0; c < 4; ++c)
            sum += std::abs(Channel(p, a, y, c) - Channel(p, b, y, c));
    return sum / (p.height * 4.0);
}

Ogre::Image LoadPng(const std::string& path)
{
    std::ifstream* file = new std::ifstream(path, std::ios::binary);
    EXPECT_TRUE(file->good()) << path;
    Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(path, file, true));
    Ogre::Image image;
    image.load(stream, "png");
    return image;
}
}

// The spherical projection wraps u: a skin whose left and right edges differ
// more than neighbouring columns do shows a seam down the creature's back.
TEST(ProceduralTextures, SkinsRepeatAcrossTheirLeftAndRightEdges)
{
    const std::pair<const char*, std::function<Picture()>> skins[] = {
        {"cow", CowSkinPicture}, {"teddy", TeddyFurPicture}, {"armadillo", ArmadilloHidePicture},
        {"bunny", BunnyFurPicture}};
    for (const auto& [name, make] : skins)
    {
        const Picture p = make();
        EXPECT_EQ(p.width, 2 * p.height) << name;
        double neighbours = 0.0;
        for (int x = 0; x + 1 < p.width; ++x)
            neighbours += ColumnDifference(p, x, x + 1);
        neighbours /= (p.width - 1);
        EXPECT_LE(ColumnDifference(p, p.width - 1, 0), 2.0 * neighbours + 1.0) << name;
    }
}

TEST(ProceduralTextures, SpritesAreOpaqueInTheMiddleAndClearAtTheCorners)
{
    for (const Picture& p : {GoreSplatPicture(), TerminalDotPicture()})
    {
        EXPECT_GT(Channel(p, p.width / 2, p.height / 2, 3), 200);
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(Channel(p, (corner & 1) ? p.width - 1 : 0, (corner & 2) ? p.height - 1 : 0, 3), 0);
    }
    // The splat is red.
    const Picture gore = GoreSplatPicture();
    EXPECT_GT(Channel(gore, 64, 64, 0), 4 * Channel(gore, 64, 64, 1));
}

// Adjacent cube faces must agree on their shared edge: the same direction
// seen from both faces (s, t given as the texel on each side).
TEST(ProceduralTextures, CubeFacesShareTheirEdges)
{
    struct Edge
    {
        int faceA;
        double sA, tA;
        int faceB;
        double sB, tB;
    };
    const double q = 0.25;
    const Edge edges[] = {
        {0, 0.0, q, 4, 1.0, q},  // +x left edge meets +z right edge
        {0, 1.0, q, 5, 0.0, q},  // +x right edge meets -z left edge
        {1, 1.0, q, 4, 0.0, q},  // -x right edge meets +z left edge
        {2, q, 1.0, 4, q, 0.0},  // +y bottom edge meets +z top edge
        {3, q, 0.0, 4, q, 1.0},  // -y top edge meets +z bottom edge
        {2, q, 0.0, 5, 1.0 - q, 0.0},  // +y top edge meets -z top edge
    };
    for (const Edge& e : edges)
    {
        const Vec3 a = cube_face_direction(e.faceA, e.sA, e.tA);
        const Vec3 b = cube_face_direction(e.faceB, e.sB, e.tB);
        EXPECT_NEAR(length(a - b), 0.0, 1e-12) << e.faceA << " / " << e.faceB;
    }
    // Face centres: +x, -x, +y, -y, +z, -z.
    const Vec3 centres[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f)
        EXPECT_NEAR(length(cube_face_direction(f, 0.5, 0.5) - centres[f]), 0.0, 1e-12) << f;
    EXPECT_THROW(cube_face_direction(6, 0.5, 0.5), std::invalid_argument);
}

TEST(ProceduralTextures, SkyIsBlueAboveAndDarkBelow)
{
    const Picture up = SkyFacePicture(2, 32);
    const Picture down = SkyFacePicture(3, 32);
    EXPECT_GT(Channel(up, 16, 16, 2), Channel(up, 16, 16, 0));
    EXPECT_LT(Channel(down, 16, 16, 2), 120);
}

TEST(ProceduralTextures, SavedPicturesReadBackPixelForPixel)
{
    TestOgre();
    const Picture gore = GoreSplatPicture();
    char folder[] = "/tmp/media_tools_pngXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/gore.png";
    SavePicture(gore, path);
    Ogre::Image image = LoadPng(path);
    ASSERT_EQ(int(image.getWidth()), gore.width);
    ASSERT_EQ(int(image.getHeight()), gore.height);
    ASSERT_TRUE(Ogre::PixelUtil::hasAlpha(image.getFormat()));
    int differing = 0;
    for (int y = 0; y < gore.height; ++y)
        for (int x = 0; x < gore.width; ++x)
        {
            const Ogre::ColourValue c = image.getColourAt(x, y, 0);
            const float expected[4] = {Channel(gore, x, y, 0) / 255.0f, Channel(gore, x, y, 1) / 255.0f,
                                       Channel(gore, x, y, 2) / 255.0f, Channel(gore, x, y, 3) / 255.0f};
            if (std::abs(c.r - expected[0]) > 1e-3f || std::abs(c.g - expected[1]) > 1e-3f ||
                std::abs(c.b - expected[2]) > 1e-3f || std::abs(c.a - expected[3]) > 1e-3f)
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    std::remove(path.c_str());
    rmdir(folder);

    Picture broken;
    broken.width = 4;
    broken.height = 4;
    EXPECT_THROW(SavePicture(broken, "/tmp/never.png"), std::invalid_argument);
}

// Every picture the build writes exists in the run folder with its size.
TEST(ProceduralTextures, GeneratedFilesAreInTheRunFolder)
{
    TestOgre();
    for (const NamedPicture& p : BuildAllPictures())
    {
        const Ogre::Image image = LoadPng(std::string(GENERATED_MEDIA_DIR) + "/textures/" + p.fileName);
        EXPECT_EQ(int(image.getWidth()), p.picture.width) << p.fileName;
        EXPECT_EQ(int(image.getHeight()), p.picture.height) << p.fileName;
    }
}
