#pragma once
// Triangle meshes as plain records, and the free geometric functions that turn
// a bare source model into a render mesh: normals, fitting to scene units and
// texture coordinates.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace MediaTools
{
struct Vec3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct MeshVertex
{
    Vec3 position;
    Vec3 normal;
    double u = 0.0;
    double v = 0.0;
};

// One submesh: its own vertices, triangles as vertex-index triples, and the
// material the renderer should draw it with.
struct MeshPart
{
    std::string material;
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

struct Bounds
{
    Vec3 minimum;
    Vec3 maximum;
};

Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator*(const Vec3& a, double s);
double dot(const Vec3& a, const Vec3& b);
Vec3 cross(const Vec3& a, const Vec3& b);
double length(const Vec3& a);
Vec3 normalised(const Vec3& a);

// Axis-aligned bounds of all vertex positions; expects at least one vertex.
Bounds bounds_of(const std::vector<MeshVertex>& vertices);

// Axis-aligned bounds over several parts; expects at least one vertex in all.
Bounds bounds_of(const std::vector<MeshPart>& parts);

// Sets every vertex normal to the normalised sum of the (unnormalised) cross
// products of the triangles around it, so large triangles weigh more than
// slivers. A vertex that no triangle uses keeps a zero normal.
void compute_area_weighted_normals(MeshPart& part);

// Turns every position and normal by `degrees` about the y axis
// (counter-clockwise seen from +y).
void rotate_about_y(MeshPart& part, double degrees);

// Moves the centre of the bounding box to the origin and scales uniformly so
// that the largest extent becomes `largestExtent`. Expects a non-degenerate
// mesh (some extent greater than zero).
void fit_to_extent(MeshPart& part, double largestExtent);

// Spherical projection around the origin with the poles on `poleAxis`
// (0 = x, 1 = y, 2 = z): u runs once around the pole axis, v from one pole
// (v = 0, the positive end) to the other. Triangles that straddle the u = 0/1
// seam get copies of their low-u corners with u + 1, so no triangle
// interpolates backwards across the whole texture; copies share the position
// and normal of their original.
void spherical_texture_coordinates(MeshPart& part, int poleAxis);

// Radius of the smallest origin-centred sphere holding every vertex.
double bounding_radius(const std::vector<MeshPart>& parts);
}
