/*
 * Computes pictures pixel by pixel from noise and simple geometry. A picture function passes paint
 * a lambda that turns a position into a colour, mostly by blending with mix and smoothstep and
 * shading with scaled. Intermediate colours may leave 0..1, since paint clamps them when it stores
 * bytes. SkyFacePicture works on directions from cube_face_direction instead, and SavePicture
 * hands a finished Picture to Ogre.
 */
#include "ProceduralTextures.h"

#include "MeshGeometry.h"
#include "Noise.h"

#include <OgreImage.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace MediaTools
{
namespace
{
Colour mix(const Colour& a, const Colour& b, double t)
{
    // Callers may pass weights beyond 0..1, as fur does with -0.15 to 1.15; clamping keeps the
    // result between the two colours.
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour scaled(const Colour& c, double s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Fur: soft large-scale colour variation plus fine streaks running down the
// picture (along the body from pole to pole).
Picture fur(const Colour& light, const Colour& dark, std::uint32_t seed)
{
    return paint(512, 256, [&](double x, double y) {
        const double broad = fractal_noise_2d(x * 8, y * 4, 8, 4, 4, seed);
        // Cells 2 pixels wide and about 11 high stretch the noise into vertical streaks. The
        // multipliers equal the periods, so x = 1 falls on the same lattice point as x = 0 and the
        // edges join.
        const double streak = value_noise_2d(x * 256, y * 24, 256, 24, seed + 7);
        const double fine = value_noise_2d(x * 128, y * 64, 128, 64, seed + 9);
        Colour c = mix(dark, light, broad * 1.3 - 0.15);
        return scaled(c, 0.85 + 0.12 * streak + 0.15 * fine);
    });
}
}

Picture CowSkinPicture()
{
    const Colour white{0.93, 0.91, 0.86};
    const Colour black{0.08, 0.07, 0.07};
    return paint(512, 256, [&](double x, double y) {
        const double patches = fractal_noise_2d(x * 6, y * 3, 6, 3, 4, 11);
        const double hair = value_noise_2d(x * 256, y * 128, 256, 128, 12);
        // Noise up to 0.53 gives white and from 0.58 black; the narrow ramp between softens the
        // patch borders, with 0.555 an even blend.
        const Colour c = mix(white, black, smoothstep(0.53, 0.58, patches));
        return scaled(c, 0.9 + 0.12 * hair);
    });
}

Picture TeddyFurPicture() { return fur({0.72, 0.50, 0.28}, {0.38, 0.22, 0.10}, 21); }

Picture BunnyFurPicture() { return fur({0.92, 0.90, 0.86}, {0.62, 0.58, 0.54}, 31); }

Picture ArmadilloHidePicture()
{
    const Colour scale{0.55, 0.58, 0.42};
    const Colour groove{0.18, 0.17, 0.12};
    return paint(512, 256, [&](double x, double y) {
        double f1 = 0.0, f2 = 0.0;
        cellular_noise_2d(x * 48, y * 24, 48, 24, 41, f1, f2);
        const double tone = fractal_noise_2d(x * 8, y * 4, 8, 4, 3, 42);
        // Grooves where two cells meet (f2 - f1 small), plates bulge at centres.
        Colour c = mix(groove, scaled(scale, 0.8 + 0.4 * tone), smoothstep(0.04, 0.16, f2 - f1));
        return scaled(c, 1.05 - 0.35 * f1);
    });
}

Picture FleshPicture()
{
    const Colour deep{0.28, 0.02, 0.03};
    const Colour bright{0.62, 0.08, 0.08};
    return paint(256, 256, [&](double x, double y) {
        const double n = fractal_noise_2d(x * 8, y * 8, 8, 8, 5, 51);
        // The distance from 0.5 is zero along the curves where the noise crosses that value, so
        // the blend below darkens thin winding lines that fade out at a distance of 0.05.
        const double veins = std::abs(fractal_noise_2d(x * 4, y * 4, 4, 4, 3, 52) - 0.5);
        Colour c = mix(deep, bright, n);
        return mix(scaled(deep, 0.5), c, smoothstep(0.0, 0.05, veins));
    });
}

Picture GoreSplatPicture()
{
    return paint(128, 128, [](double x, double y) {
        const double dx = x - 0.5, dy = y - 0.5;
        const double r = std::hypot(dx, dy) * 2.0;  // 1 at the picture's edge
        // atan2 jumps between pi and -pi on the left side, here between 1 and 0. The rim noise
        // repeats after 12 cells, so angle * 12 gives the same radius on both sides of the jump.
        const double angle = std::atan2(dy, dx) / (2.0 * 3.14159265358979323846) + 0.5;
        // A ragged rim: the splat's radius varies with the angle.
        const double rim = 0.45 + 0.35 * fractal_noise_2d(angle * 12, 0.5, 12, 1, 3, 61);
        double alpha = 1.0 - smoothstep(rim - 0.06, rim, r);
        // A few loose drops beyond the rim.
        const double drops = value_noise_2d(x * 14, y * 14, 14, 14, 62);
        // max adds drops without cutting into the body. The last factor reaches zero at r = 0.98,
        // inside the outermost pixel centres at about 0.99, so the border stays transparent.
        alpha = std::max(alpha, smoothstep(0.80, 0.86, drops) * (1.0 - smoothstep(0.85, 0.98, r)));
        const double shade = fractal_noise_2d(x * 6, y * 6, 6, 6, 3, 63);
        Colour c{0.45 + 0.25 * shade, 0.01, 0.02, alpha};
        return c;
    });
}

Picture TerminalDotPicture()
{
    return paint(32, 32, [](double x, double y) {
        const double r = std::hypot(x - 0.5, y - 0.5) * 2.0;
        const double alpha = 1.0 - smoothstep(0.35, 1.0, r);
        return Colour{1.0, 0.92, 0.45 + 0.55 * (1.0 - smoothstep(0.0, 0.5, r)), alpha};
    });
}

Picture FloorTilesPicture()
{
    const Colour a{0.62, 0.58, 0.52};
    const Colour b{0.45, 0.42, 0.38};
    const Colour grout{0.22, 0.21, 0.20};
    return paint(256, 256, [&](double x, double y) {
        // x stays below 1 at pixel centres, so tx is 0 to 3; x = 0.6 gives tx 2 and fx 0.4. The
        // even tile count keeps the checkerboard alternating across repeats.
        const int tx = int(x * 4), ty = int(y * 4);
        const double fx = x * 4 - tx, fy = y * 4 - ty;
        const double edge = std::min({fx, 1.0 - fx, fy, 1.0 - fy});
        const double n = fractal_noise_2d(x * 16, y * 16, 16, 16, 4, 71);
        Colour tile = ((tx + ty) % 2 == 0) ? a : b;
        tile = scaled(tile, 0.85 + 0.3 * n);
        return mix(grout, tile, smoothstep(0.015, 0.035, edge));
    });
}

Picture WallPicture()
{
    const Colour brick{0.56, 0.30, 0.22};
    const Colour mortar{0.70, 0.67, 0.60};
    return paint(256, 256, [&](double x, double y) {
        const int rows = 8, columns = 4;
        const int row = int(y * rows);
        const double fy = y * rows - row;
        // Every other row is shifted by half a brick.
        const double shifted = x * columns + (row % 2) * 0.5;
        const double fx = shifted - std::floor(shifted);
        const int column = int(std::floor(shifted));
        // A brick is 64 pixels wide and 32 high, so doubling the horizontal distance measures both
        // in brick heights and makes the mortar equally thick all round.
        const double edge = std::min({fx * 2.0, (1.0 - fx) * 2.0, fy, 1.0 - fy});
        const double tone = value_noise_2d(column * 3.7 + row * 1.3, row * 0.7, 1000, 1000, 81);
        const double n = fractal_noise_2d(x * 32, y * 32, 32, 32, 3, 82);
        const Colour b = scaled(brick, 0.75 + 0.4 * tone + 0.15 * n);
        return mix(scaled(mortar, 0.9 + 0.2 * n), b, smoothstep(0.05, 0.1, edge));
    });
}

Picture SpringPicture()
{
    const Colour steel{0.75, 0.77, 0.80};
    const Colour copper{0.85, 0.45, 0.15};
    return paint(16, 32, [&](double x, double y) {
        // Across the wire (x): a highlight in the middle of the outer side.
        const double light = 0.45 + 0.55 * std::pow(std::sin(3.14159265358979323846 * x), 2.0);
        const Colour band = y < 0.5 ? steel : copper;
        return scaled(band, light);
    });
}

Vec3 cube_face_direction(int face, double s, double t)
{
    // The cube-map convention: each face's (s, t) axes as the sampler reads them.
    const double sc = 2.0 * s - 1.0, tc = 2.0 * t - 1.0;
    // Faces agree on shared edges: face 4 at s = 1, t = 0.5 and face 0 at s = 0, t = 0.5 both give
    // (1, 0, 1).
    switch (face)
    {
    case 0: return {1.0, -tc, -sc};
    case 1: return {-1.0, -tc, sc};
    case 2: return {sc, 1.0, tc};
    case 3: return {sc, -1.0, -tc};
    case 4: return {sc, -tc, 1.0};
    case 5: return {-sc, -tc, -1.0};
    default: throw std::invalid_argument("a cube map has faces 0 to 5");
    }
}

Picture SkyFacePicture(int face, int size)
{
    if (face < 0 || face > 5)
        throw std::invalid_argument("a cube map has faces 0 to 5");
    const Colour zenith{0.18, 0.36, 0.72};
    const Colour horizon{0.72, 0.82, 0.92};
    const Colour ground{0.30, 0.32, 0.30};
    return paint(size, size, [&](double s, double t) {
        // At unit length d.y is the sine of the height above the horizon on whichever face, so
        // colours match along shared edges.
        const Vec3 d = normalised(cube_face_direction(face, s, t));
        // Returning here for directions below the horizon also keeps pow from a negative base,
        // which would give NaN with the exponent 0.6.
        if (d.y < 0.0)
            return mix(horizon, ground, smoothstep(0.0, 0.15, -d.y));
        Colour c = mix(horizon, zenith, std::pow(d.y, 0.6));
        // Clouds: 3D noise on the direction, thinning towards the horizon.
        double cloud = 0.0, weight = 0.5;
        for (int o = 0; o < 4; ++o, weight *= 0.5)
        {
            const double f = 3.0 * (1 << o);
            cloud += weight * value_noise_3d(d.x * f, d.y * f, d.z * f, 91 + o);
        }
        cloud = smoothstep(0.48, 0.75, cloud) * smoothstep(0.02, 0.25, d.y);
        return mix(c, Colour{0.97, 0.97, 0.98}, cloud);
    });
}

void SavePicture(const Picture& picture, const std::string& path)
{
    // Ogre gets a bare pointer with no length, so the byte count must match here: 512 by 256 needs
    // 524288.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != std::size_t(picture.width) * picture.height * 4)
        throw std::invalid_argument("picture for " + path + " has no pixels or the wrong size");
    Ogre::Image image;
    // The image only borrows the pixels; it is written before they go.
    image.loadDynamicImage(const_cast<std::uint8_t*>(picture.rgba.data()), picture.width, picture.height, 1,
                           Ogre::PF_BYTE_RGBA, false);
    image.save(path);
}
}
