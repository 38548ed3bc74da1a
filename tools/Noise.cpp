/*
 * Makes repeatable noise by hashing integer lattice points, with no tables or stored state, so
 * equal arguments give equal results. Value noise blends the hashed values at a cell's corners,
 * fractal noise sums octaves of it, and cellular noise measures distances to one hashed point per
 * cell. The 2D functions wrap their lattice and so tile; the 3D one does not.
 */
#include "Noise.h"

#include <algorithm>
#include <cmath>

namespace MediaTools
{
namespace
{
std::uint32_t hash(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t seed)
{
    // A different multiplier for each input keeps (a, b) and (b, a) apart. The shifts below carry
    // high bits down, which matters because unit reads only the low 24.
    std::uint32_t h = seed * 0x9E3779B1u ^ a * 0x85EBCA77u ^ b * 0xC2B2AE3Du ^ c * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

double unit(std::uint32_t h) { return (h & 0xFFFFFF) / double(0xFFFFFF); }

// The remainder of a negative number is negative or zero in C++, so the period is added: wrap(-1,
// 4) goes -1, 3, 3. The period must be positive.
int wrap(int i, int period) { return ((i % period) + period) % period; }

// The slope is zero at 0 and 1, so neighbouring cells meet without a crease.
double fade(double t) { return t * t * (3.0 - 2.0 * t); }

double lerp(double a, double b, double t) { return a + (b - a) * t; }
}

double value_noise_2d(double x, double y, int periodX, int periodY, std::uint32_t seed)
{
    periodX = std::max(1, periodX);
    periodY = std::max(1, periodY);
    // floor, not a cast, which would round towards zero: x = -0.3 belongs to cell -1 at offset
    // 0.7.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const double tx = fade(x - fx), ty = fade(y - fy);
    auto at = [&](int i, int j) {
        return unit(hash(std::uint32_t(wrap(i, periodX)), std::uint32_t(wrap(j, periodY)), 0, seed));
    };
    return lerp(lerp(at(ix, iy), at(ix + 1, iy), tx), lerp(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
}

double fractal_noise_2d(double x, double y, int periodX, int periodY, int octaves, std::uint32_t seed)
{
    double sum = 0.0, weight = 1.0, total = 0.0;
    for (int o = 0; o < octaves; ++o)
    {
        const int f = 1 << o;
        // Periods grow with the frequency, so every octave still repeats over the original tile:
        // period 4 becomes 8, then 16. The changed seed keeps octaves from reusing the same
        // lattice values.
        sum += weight * value_noise_2d(x * f, y * f, periodX * f, periodY * f, seed + 101u * o);
        total += weight;
        weight *= 0.5;
    }
    // Dividing by the summed weights, 1.75 for three octaves, keeps the result within 0 to 1. At
    // least one octave is needed.
    return sum / total;
}

void cellular_noise_2d(double x, double y, int periodX, int periodY, std::uint32_t seed, double& nearest,
                       double& second)
{
    periodX = std::max(1, periodX);
    periodY = std::max(1, periodY);
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    nearest = second = 1e9;
    for (int j = iy - 1; j <= iy + 1; ++j)
        for (int i = ix - 1; i <= ix + 1; ++i)
        {
            // The wrapped cell picks the offset, but the unwrapped i and j place the point, so
            // distances stay right across the tile's edge.
            const std::uint32_t ci = std::uint32_t(wrap(i, periodX)), cj = std::uint32_t(wrap(j, periodY));
            const double px = i + unit(hash(ci, cj, 1, seed));
            const double py = j + unit(hash(ci, cj, 2, seed));
            const double d = std::hypot(px - x, py - y);
            if (d < nearest)
            {
                // The old nearest must move down to second before it is overwritten.
                second = nearest;
                nearest = d;
            }
            else if (d < second)
            {
                second = d;
            }
        }
}

double value_noise_3d(double x, double y, double z, std::uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = int(fx), iy = int(fy), iz = int(fz);
    const double tx = fade(x - fx), ty = fade(y - fy), tz = fade(z - fz);
    auto at = [&](int i, int j, int k) { return unit(hash(std::uint32_t(i), std::uint32_t(j), std::uint32_t(k), seed)); };
    auto plane = [&](int k) {
        return lerp(lerp(at(ix, iy, k), at(ix + 1, iy, k), tx), lerp(at(ix, iy + 1, k), at(ix + 1, iy + 1, k), tx), ty);
    };
    return lerp(plane(iz), plane(iz + 1), tz);
}
}
