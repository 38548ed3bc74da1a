#pragma once
// The generated pictures: creature skins, surfaces of the scene and sprites.
// Every picture is 8-bit RGBA, rows from the top, and the same on every run.

#include "MeshGeometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace MediaTools
{
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

struct Colour
{
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;
};

// A picture filled by calling shade(x, y) with x, y in 0..1 at pixel centres.
template <typename Shade>
Picture paint(int width, int height, Shade shade)
{
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(std::size_t(width) * height * 4);
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
        {
            const Colour c = shade((i + 0.5) / width, (j + 0.5) / height);
            const double channels[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < 4; ++k)
            {
                const double v = channels[k] < 0.0 ? 0.0 : (channels[k] > 1.0 ? 1.0 : channels[k]);
                p.rgba[(std::size_t(j) * width + i) * 4 + k] = std::uint8_t(v * 255.0 + 0.5);
            }
        }
    return p;
}

// Creature skins, twice as wide as high for a spherical projection, and
// repeating across their left and right edges.
Picture CowSkinPicture();
Picture TeddyFurPicture();
Picture ArmadilloHidePicture();
Picture BunnyFurPicture();

// The torn inside of a body: dark, wet red.
Picture FleshPicture();
// A blood splat with transparent surroundings.
Picture GoreSplatPicture();
// A soft round dot, opaque in the middle and fading to transparent.
Picture TerminalDotPicture();
// Stone floor tiles, four by four, repeating.
Picture FloorTilesPicture();
// Brick wall, repeating.
Picture WallPicture();
// The spring's wire: shaded across, two coloured bands along.
Picture SpringPicture();

// Direction (not normalised, largest component +-1) through the point (s, t)
// of cube-map face `face` (0 to 5: +x, -x, +y, -y, +z, -z), s to the right and
// t downwards in the stored picture, both 0..1.
Vec3 cube_face_direction(int face, double s, double t);

// One face of a sky cube map, in the order +x, -x, +y, -y, +z, -z (face 0 to
// 5), laid out as cube-map faces are sampled, so neighbouring faces meet
// without seams.
Picture SkyFacePicture(int face, int size);

// Writes the picture as an image file whose format follows the extension;
// needs the renderer's image codec (HeadlessOgre with a codec plugin).
void SavePicture(const Picture& picture, const std::string& path);
}
