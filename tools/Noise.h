#pragma once
// Deterministic noise for the generated pictures. The 2D functions repeat
// with the given periods (in lattice cells), so pictures made from them tile
// without seams; the 3D one is for directions on the sky.

#include <cstdint>

namespace MediaTools
{
// Smooth value noise in 0..1 on a lattice of whole-numbered points, repeating
// every periodX cells along x and periodY along y (periods of at least 1).
double value_noise_2d(double x, double y, int periodX, int periodY, std::uint32_t seed);

// Sum of `octaves` layers of value noise, each of twice the frequency and half
// the weight of the one before, scaled back to 0..1. Periods double with the
// frequency, so the sum repeats like its first layer.
double fractal_noise_2d(double x, double y, int periodX, int periodY, int octaves, std::uint32_t seed);

// Distances to the nearest and second-nearest of one random point per lattice
// cell, the lattice repeating as for value_noise_2d.
void cellular_noise_2d(double x, double y, int periodX, int periodY, std::uint32_t seed, double& nearest,
                       double& second);

// Smooth value noise in 0..1 in three dimensions, not repeating.
double value_noise_3d(double x, double y, double z, std::uint32_t seed);
}
