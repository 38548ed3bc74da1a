#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace MediaTools
{
namespace
{
const double kPi = 3.14159265358979323846;

std::uint32_t add_vertex(MeshPart& part, const Vec3& p, const Vec3& n, double u, double v)
{
    MeshVertex vertex;
    vertex.position = p;
    vertex.normal = n;
    vertex.u = u;
    vertex.v = v;
    part.vertices.push_back(vertex);
    return static_cast<std::uint32_t>(part.vertices.size() - 1);
}

void add_triangle(MeshPart& part, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    part.indices.push_back(a);
    part.indices.push_back(b);
    part.indices.push_back(c);
}

// A flat grid over the parallelogram origin + s edgeU + t edgeV (s, t in 0..1),
// facing along edgeU x edgeV. Texture coordinates come from `uv`.
template <typename UvOf>
void add_grid(MeshPart& part, const Vec3& origin, const Vec3& edgeU, const Vec3& edgeV, int nu,
              int nv, UvOf uv)
{
    const Vec3 normal = normalised(cross(edgeU, edgeV));
    const std::uint32_t base = static_cast<std::uint32_t>(part.vertices.size());
    for (int j = 0; j <= nv; ++j)
        for (int i = 0; i <= nu; ++i)
        {
            const Vec3 p = origin + edgeU * (double(i) / nu) + edgeV * (double(j) / nv);
            double u = 0.0, v = 0.0;
            uv(p, u, v);
            add_vertex(part, p, normal, u, v);
        }
    const std::uint32_t row = static_cast<std::uint32_t>(nu + 1);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
        {
            const std::uint32_t a = base + j * row + i;
            add_triangle(part, a, a + 1, a + row + 1);
            add_triangle(part, a, a + row + 1, a + row);
        }
}

// Box centred on `centre` with half-extents along three orthogonal axes
// (a right-handed frame), faces outwards, flat-shaded.
void add_box(MeshPart& part, const Vec3& centre, const Vec3& ax, const Vec3& ay, const Vec3& az)
{
    auto uvFlat = [](const Vec3&, double& u, double& v) { u = 0.5; v = 0.5; };
    const Vec3 axes[3] = {ax, ay, az};
    for (int k = 0; k < 3; ++k)
    {
        const Vec3& n = axes[k];
        const Vec3& e1 = axes[(k + 1) % 3];
        const Vec3& e2 = axes[(k + 2) % 3];
        // Face +n: e1 x e2 points along +n in a right-handed frame.
        add_grid(part, centre + n - e1 - e2, e1 * 2.0, e2 * 2.0, 1, 1, uvFlat);
        // Face -n: swap the edges to turn it round.
        add_grid(part, centre - n - e1 - e2, e2 * 2.0, e1 * 2.0, 1, 1, uvFlat);
    }
}

// A disc in the plane z = `z`, facing +z when `up`, else -z.
void add_disc(MeshPart& part, double radius, double z, int segments, bool up)
{
    const Vec3 n{0.0, 0.0, up ? 1.0 : -1.0};
    const std::uint32_t centre = add_vertex(part, {0.0, 0.0, z}, n, 0.5, 0.5);
    for (int i = 0; i <= segments; ++i)
    {
        const double a = 2.0 * kPi * i / segments;
        add_vertex(part, {radius * std::cos(a), radius * std::sin(a), z}, n, 0.5 + 0.5 * std::cos(a),
                   0.5 + 0.5 * std::sin(a));
    }
    for (int i = 0; i < segments; ++i)
    {
        const std::uint32_t a = centre + 1 + i;
        if (up)
            add_triangle(part, centre, a, a + 1);
        else
            add_triangle(part, centre, a + 1, a);
    }
}

void add_cylinder_side(MeshPart& part, double radius, double height, int segments)
{
    const std::uint32_t base = static_cast<std::uint32_t>(part.vertices.size());
    for (int i = 0; i <= segments; ++i)
    {
        const double a = 2.0 * kPi * i / segments;
        const Vec3 n{std::cos(a), std::sin(a), 0.0};
        add_vertex(part, {radius * n.x, radius * n.y, 0.0}, n, double(i) / segments, 0.0);
        add_vertex(part, {radius * n.x, radius * n.y, height}, n, double(i) / segments, 1.0);
    }
    for (int i = 0; i < segments; ++i)
    {
        const std::uint32_t b0 = base + 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        add_triangle(part, b0, b1, t1);
        add_triangle(part, b0, t1, t0);
    }
}
}

MeshPart make_cylinder(double radius, double height, int segments, const std::string& material)
{
    MeshPart part;
    part.material = material;
    add_cylinder_side(part, radius, height, segments);
    add_disc(part, radius, 0.0, segments, false);
    add_disc(part, radius, height, segments, true);
    return part;
}

MeshPart make_blades(int bladeCount, double radius, double thickness, double height,
                     const std::string& material)
{
    MeshPart part;
    part.material = material;
    const Vec3 az{0.0, 0.0, height * 0.5};
    for (int b = 0; b < bladeCount; ++b)
    {
        // Blades through the axis: bladeCount of them cover half a turn.
        const double a = kPi * b / bladeCount;
        // Half-length chosen so the blade's outer corners, not just its
        // middle, stay within `radius` of the axis.
        const double reach = std::sqrt(std::max(0.0, radius * radius - 0.25 * thickness * thickness));
        const Vec3 ax{reach * std::cos(a), reach * std::sin(a), 0.0};
        const Vec3 ay{-0.5 * thickness * std::sin(a), 0.5 * thickness * std::cos(a), 0.0};
        add_box(part, {0.0, 0.0, height * 0.5}, ax, ay, az);
    }
    const double hub = std::min(radius, 2.5 * thickness);
    add_cylinder_side(part, hub, height, 12);
    add_disc(part, hub, 0.0, 12, false);
    add_disc(part, hub, height, 12, true);
    return part;
}

MeshPart make_sphere(double radius, int rings, int segments, const std::string& material)
{
    MeshPart part;
    part.material = material;
    for (int r = 0; r <= rings; ++r)
    {
        const double polar = kPi * r / rings;
        for (int s = 0; s <= segments; ++s)
        {
            const double a = 2.0 * kPi * s / segments;
            const Vec3 n{std::sin(polar) * std::cos(a), std::cos(polar), -std::sin(polar) * std::sin(a)};
            add_vertex(part, n * radius, n, double(s) / segments, double(r) / rings);
        }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            const std::uint32_t a = r * row + s;
            if (r > 0)
                add_triangle(part, a, a + row, a + 1);
            if (r < rings - 1)
                add_triangle(part, a + 1, a + row, a + row + 1);
        }
    return part;
}

MeshPart make_coil(int turns, double coilRadius, double wireWidth, int segmentsPerTurn,
                   int wireSegments, const std::string& material)
{
    MeshPart part;
    part.material = material;
    const double pitch = 1.0 / turns;
    const double halfHeight = 0.25 * pitch;
    const double halfWidth = 0.5 * wireWidth;
    // The centre line runs from halfHeight to 1 - halfHeight so that the
    // wire's outer surface touches y = 0 and y = 1.
    const double rise = 1.0 - 2.0 * halfHeight;
    const int steps = turns * segmentsPerTurn;
    for (int i = 0; i <= steps; ++i)
    {
        const double t = double(i) / steps;
        const double a = 2.0 * kPi * turns * t;
        const Vec3 radial{std::cos(a), 0.0, -std::sin(a)};
        const Vec3 up{0.0, 1.0, 0.0};
        const Vec3 centre = radial * coilRadius + Vec3{0.0, halfHeight + rise * t, 0.0};
        for (int j = 0; j <= wireSegments; ++j)
        {
            const double w = 2.0 * kPi * j / wireSegments;
            const double c = std::cos(w), s = std::sin(w);
            const Vec3 p = centre + radial * (halfWidth * c) + up * (halfHeight * s);
            // Normal of the elliptic cross-section, refined below by smoothing.
            const Vec3 n = normalised(radial * (c / halfWidth) + up * (s / halfHeight));
            add_vertex(part, p, n, double(j) / wireSegments, p.y);
        }
    }
    const std::uint32_t row = static_cast<std::uint32_t>(wireSegments + 1);
    for (int i = 0; i < steps; ++i)
        for (int j = 0; j < wireSegments; ++j)
        {
            const std::uint32_t a = i * row + j;
            // Ring i+1 lies further along the helix (turning from +x towards
            // -z) and j grows from the outer side upwards, so (along, around)
            // is clockwise seen from outside: list the corners the other way.
            add_triangle(part, a, a + row + 1, a + 1);
            add_triangle(part, a, a + row, a + row + 1);
        }
    return part;
}

MeshPart make_room(double width, double height, double depth, double cell, double textureSize,
                   const std::string& material)
{
    MeshPart part;
    part.material = material;
    const double hw = width * 0.5, hd = depth * 0.5;
    auto cells = [cell](double size) { return std::max(1, int(std::ceil(size / cell - 1e-9))); };
    const double ts = textureSize;
    // Walls map (horizontal, height) to (u, v) with v growing downwards as
    // images are stored; floor and ceiling map (x, z).
    auto wallX = [ts, height](const Vec3& p, double& u, double& v) { u = p.x / ts; v = (height - p.y) / ts; };
    auto wallZ = [ts, height](const Vec3& p, double& u, double& v) { u = p.z / ts; v = (height - p.y) / ts; };
    auto flat = [ts](const Vec3& p, double& u, double& v) { u = p.x / ts; v = p.z / ts; };
    const int nx = cells(width), ny = cells(height), nz = cells(depth);
    // Each face's edges are ordered so that edgeU x edgeV points into the room.
    add_grid(part, {-hw, 0.0, -hd}, {width, 0.0, 0.0}, {0.0, height, 0.0}, nx, ny, wallX);   // back, faces +z
    add_grid(part, {hw, 0.0, hd}, {-width, 0.0, 0.0}, {0.0, height, 0.0}, nx, ny, wallX);    // front, faces -z
    add_grid(part, {-hw, 0.0, hd}, {0.0, 0.0, -depth}, {0.0, height, 0.0}, nz, ny, wallZ);   // left, faces +x
    add_grid(part, {hw, 0.0, -hd}, {0.0, 0.0, depth}, {0.0, height, 0.0}, nz, ny, wallZ);    // right, faces -x
    add_grid(part, {-hw, 0.0, -hd}, {0.0, 0.0, depth}, {width, 0.0, 0.0}, nz, nx, flat);     // floor, faces +y
    add_grid(part, {-hw, height, -hd}, {width, 0.0, 0.0}, {0.0, 0.0, depth}, nx, nz, flat);  // ceiling, faces -y
    return part;
}

void smooth_normals_across_seams(MeshPart& part)
{
    std::map<std::tuple<double, double, double>, Vec3> sums;
    for (const MeshVertex& v : part.vertices)
    {
        Vec3& s = sums[{v.position.x, v.position.y, v.position.z}];
        s = s + v.normal;
    }
    for (MeshVertex& v : part.vertices)
        v.normal = normalised(sums[{v.position.x, v.position.y, v.position.z}]);
}
}
