/*
 * Does the vector arithmetic and reshapes MeshParts in place, in double precision. A source model
 * is turned and fitted first, which centres it on the origin that the spherical projection
 * measures from; normals follow, and texture coordinates come last because that step appends
 * vertices and redirects indices. Nothing is kept between calls.
 */
#include "MeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

namespace MediaTools
{
Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
Vec3 normalised(const Vec3& a)
{
    const double l = length(a);
    // A zero vector comes back unchanged instead of being divided by zero, which is how unused
    // vertices keep a zero normal.
    return l > 0.0 ? a * (1.0 / l) : a;
}

namespace
{
double component(const Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

void grow(Bounds& b, const Vec3& p)
{
    b.minimum = {std::min(b.minimum.x, p.x), std::min(b.minimum.y, p.y), std::min(b.minimum.z, p.z)};
    b.maximum = {std::max(b.maximum.x, p.x), std::max(b.maximum.y, p.y), std::max(b.maximum.z, p.z)};
}

Bounds empty_bounds()
{
    // The box starts inside out, so the first point grown into it replaces both corners. It means
    // nothing until then, which is why both bounds_of overloads refuse input without vertices.
    const double big = 1e300;
    return {{big, big, big}, {-big, -big, -big}};
}
}

Bounds bounds_of(const std::vector<MeshVertex>& vertices)
{
    if (vertices.empty())
        throw std::invalid_argument("bounds of a mesh without vertices");
    Bounds b = empty_bounds();
    for (const MeshVertex& v : vertices)
        grow(b, v.position);
    return b;
}

Bounds bounds_of(const std::vector<MeshPart>& parts)
{
    Bounds b = empty_bounds();
    // Single parts may be empty as long as one vertex turns up somewhere.
    bool any = false;
    for (const MeshPart& part : parts)
        for (const MeshVertex& v : part.vertices)
        {
            grow(b, v.position);
            any = true;
        }
    if (!any)
        throw std::invalid_argument("bounds of a mesh without vertices");
    return b;
}

void compute_area_weighted_normals(MeshPart& part)
{
    std::vector<Vec3> sums(part.vertices.size());
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3)
    {
        const std::uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
        const Vec3& pa = part.vertices[a].position;
        // The cross product's length is twice the triangle's area: the weight.
        const Vec3 n = cross(part.vertices[b].position - pa, part.vertices[c].position - pa);
        sums[a] = sums[a] + n;
        sums[b] = sums[b] + n;
        sums[c] = sums[c] + n;
    }
    for (std::size_t i = 0; i < sums.size(); ++i)
        part.vertices[i].normal = normalised(sums[i]);
}

void rotate_about_y(MeshPart& part, double degrees)
{
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    // At 90 degrees c is 0 and s is 1, so (0,0,1) becomes (1,0,0) and (1,0,0) becomes (0,0,-1). A
    // rotation keeps lengths and angles, so normals can take the same formula.
    auto turn = [c, s](const Vec3& p) { return Vec3{c * p.x + s * p.z, p.y, -s * p.x + c * p.z}; };
    for (MeshVertex& v : part.vertices)
    {
        v.position = turn(v.position);
        v.normal = turn(v.normal);
    }
}

void fit_to_extent(MeshPart& part, double largestExtent)
{
    const Bounds b = bounds_of(part.vertices);
    const Vec3 size = b.maximum - b.minimum;
    const double largest = std::max({size.x, size.y, size.z});
    // Written as a negation so that a NaN extent is refused as well as zero.
    if (!(largest > 0.0))
        throw std::invalid_argument("cannot fit a mesh whose extent is zero");
    const Vec3 centre = (b.minimum + b.maximum) * 0.5;
    // One scale for all axes keeps the proportions: extents 2, 4, 1 fitted to 120 give a scale of
    // 30 and extents 60, 120, 30.
    const double scale = largestExtent / largest;
    for (MeshVertex& v : part.vertices)
        v.position = (v.position - centre) * scale;
}

void spherical_texture_coordinates(MeshPart& part, int poleAxis)
{
    const double pi = 3.14159265358979323846;
    // The two axes spanning the equator, ordered so that u increases
    // counter-clockwise when looking down the pole axis from its positive end.
    const int a1 = (poleAxis + 1) % 3;
    // For poleAxis 1 these are z and x: a point on +z gets u = 0.5, one on +x gets 0.75, and the
    // seam falls on the -z side.
    const int a2 = (poleAxis + 2) % 3;
    for (MeshVertex& v : part.vertices)
    {
        const Vec3& p = v.position;
        const double r = length(p);
        // Rounding can push the ratio just past 1, where acos gives NaN, hence the clamp. A vertex
        // at the origin has no direction and is put on the equator, v = 0.5.
        const double along = r > 0.0 ? std::clamp(component(p, poleAxis) / r, -1.0, 1.0) : 0.0;
        v.u = std::atan2(component(p, a2), component(p, a1)) / (2.0 * pi) + 0.5;
        // atan2 can return exactly pi, making u 1.0. Folding that to 0 keeps u in [0, 1), which
        // the seam test below builds on.
        if (v.u >= 1.0)
            v.u -= 1.0;
        v.v = std::acos(along) / pi;
    }

    // Seam copies, one per original vertex, shared by all straddling triangles.
    std::unordered_map<std::uint32_t, std::uint32_t> seamCopy;
    for (std::size_t t = 0; t + 2 < part.indices.size(); t += 3)
    {
        double lo = 2.0, hi = -1.0;
        for (int k = 0; k < 3; ++k)
        {
            const double u = part.vertices[part.indices[t + k]].u;
            lo = std::min(lo, u);
            hi = std::max(hi, u);
        }
        // A spread above half the texture is taken as crossing the seam. Corners at 0.95, 0.98 and
        // 0.02 spread 0.96; the last is replaced by a copy at 1.02, leaving 0.07.
        if (hi - lo <= 0.5)
            continue;
        for (int k = 0; k < 3; ++k)
        {
            const std::uint32_t i = part.indices[t + k];
            if (part.vertices[i].u >= 0.5)
                continue;
            auto found = seamCopy.find(i);
            if (found == seamCopy.end())
            {
                MeshVertex copy = part.vertices[i];
                copy.u += 1.0;
                part.vertices.push_back(copy);
                found = seamCopy.emplace(i, static_cast<std::uint32_t>(part.vertices.size() - 1)).first;
            }
            // Only this triangle's corner is redirected; triangles wholly on the low side keep
            // using the original vertex.
            part.indices[t + k] = found->second;
        }
    }
}

double bounding_radius(const std::vector<MeshPart>& parts)
{
    // Without vertices the result is 0, where bounds_of throws.
    double r = 0.0;
    for (const MeshPart& part : parts)
        for (const MeshVertex& v : part.vertices)
            r = std::max(r, length(v.position));
    return r;
}
}
