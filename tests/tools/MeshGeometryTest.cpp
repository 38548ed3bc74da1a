/*
 * Checks the geometry helpers on small parts whose results can be worked out by hand: normals,
 * fitting to a size, rotation and spherical texture coordinates. The helpers change the MeshPart
 * they are given, so each test builds its own and then inspects it. The texture projection may
 * also append vertices and redirect indices, which is why the seam test notes the vertex count
 * beforehand. Results of trigonometry or normalising are mostly compared within 1e-12.
 */
#include "MeshGeometry.h"

#include "Shapes.h"
#include "ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace MediaTools;

namespace
{
MeshVertex At(double x, double y, double z)
{
    // Sets the position only; the normal and texture coordinates keep their defaults until a
    // helper fills them in.
    MeshVertex v;
    v.position = {x, y, z};
    return v;
}

// A closed tetrahedron wound outwards, off the origin.
MeshPart Tetrahedron()
{
    MeshPart part;
    // Three edges of length 2 meet at a right angle in vertex 0. Face 0, 2, 1 shows the winding:
    // its cross product is (0, 0, -4), pointing down and away from the solid.
    part.vertices = {At(1, 1, 1), At(3, 1, 1), At(1, 3, 1), At(1, 1, 3)};
    part.indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    return part;
}
}

TEST(MeshGeometry, NormalsWeighTrianglesByArea)
{
    // Vertex 0 is shared by a triangle of area 3 facing +z and one of area 1
    // facing +x: its normal leans three to one towards +z.
    MeshPart part;
    // The cross products are (0, 0, 6) and (2, 0, 0), twice each area. Their sum (2, 0, 6) has
    // length sqrt(40), which gives the values below. An unweighted mean would give equal x and z.
    part.vertices = {At(0, 0, 0), At(3, 0, 0), At(0, 2, 0), At(0, 1, 0), At(0, 0, 2)};
    part.indices = {0, 1, 2, 0, 3, 4};
    compute_area_weighted_normals(part);
    const Vec3 n = part.vertices[0].normal;
    EXPECT_NEAR(n.x, 1.0 / std::sqrt(10.0), 1e-12);
    EXPECT_NEAR(n.y, 0.0, 1e-12);
    EXPECT_NEAR(n.z, 3.0 / std::sqrt(10.0), 1e-12);
    // A vertex of one triangle only gets that triangle's normal.
    EXPECT_NEAR(part.vertices[1].normal.z, 1.0, 1e-12);
}

TEST(MeshGeometry, NormalsOfAClosedSolidAreUnitAndOutward)
{
    MeshPart part = Tetrahedron();
    compute_area_weighted_normals(part);
    // The mean of the four corners, which lies inside the solid, so an outward normal has a
    // positive dot product with the offset from it.
    const Vec3 centre{1.5, 1.5, 1.5};
    for (const MeshVertex& v : part.vertices)
    {
        EXPECT_NEAR(length(v.normal), 1.0, 1e-12);
        EXPECT_GT(dot(v.normal, v.position - centre), 0.0);
    }
    EXPECT_EQ(triangles_against_normals(part), 0);
}

TEST(MeshGeometry, UnusedVertexKeepsAZeroNormal)
{
    MeshPart part = Tetrahedron();
    part.vertices.push_back(At(9, 9, 9));
    compute_area_weighted_normals(part);
    // No triangle uses vertex 4, so its sum stays zero. Dividing that by its own length would give
    // NaN, which fails this comparison.
    EXPECT_EQ(length(part.vertices[4].normal), 0.0);
}

TEST(MeshGeometry, FitCentresTheBoxAndScalesTheLongestSide)
{
    MeshPart part;
    // The box measures 4 by 2 by 1 around (4, 4, 4.5). The longest side sets one scale for all
    // axes, 130 / 4 = 32.5, so the half sides become 65, 32.5 and 16.25.
    part.vertices = {At(2, 3, 4), At(6, 5, 5), At(4, 4, 4.5)};
    fit_to_extent(part, 130.0);
    const Bounds b = bounds_of(part.vertices);
    EXPECT_DOUBLE_EQ(b.minimum.x, -65.0);
    EXPECT_DOUBLE_EQ(b.maximum.x, 65.0);
    EXPECT_DOUBLE_EQ(b.minimum.y, -32.5);
    EXPECT_DOUBLE_EQ(b.maximum.y, 32.5);
    EXPECT_DOUBLE_EQ(b.minimum.z, -16.25);
    EXPECT_DOUBLE_EQ(b.maximum.z, 16.25);
    EXPECT_DOUBLE_EQ(part.vertices[2].position.x, 0.0);
}

TEST(MeshGeometry, FitRefusesAMeshWithoutExtent)
{
    MeshPart point;
    // Two equal points give a box whose longest side is 0, so there is no finite scale to reach
    // the wanted extent.
    point.vertices = {At(1, 1, 1), At(1, 1, 1)};
    EXPECT_THROW(fit_to_extent(point, 100.0), std::invalid_argument);
    MeshPart empty;
    EXPECT_THROW(fit_to_extent(empty, 100.0), std::invalid_argument);
}

TEST(MeshGeometry, RotationAboutYTurnsXTowardsMinusZ)
{
    MeshPart part;
    part.vertices = {At(1, 2, 0)};
    // The normal must turn with the position: +z goes to +x by the same rotation that takes +x to
    // -z.
    part.vertices[0].normal = {0, 0, 1};
    rotate_about_y(part, 90.0);
    EXPECT_NEAR(part.vertices[0].position.x, 0.0, 1e-12);
    EXPECT_NEAR(part.vertices[0].position.y, 2.0, 1e-12);
    EXPECT_NEAR(part.vertices[0].position.z, -1.0, 1e-12);
    EXPECT_NEAR(part.vertices[0].normal.x, 1.0, 1e-12);
    EXPECT_NEAR(part.vertices[0].normal.z, 0.0, 1e-12);
}

TEST(MeshGeometry, SphericalCoordinatesOfThePolesAndTheEquator)
{
    // Poles on y: u goes round from the -z side, v from +y (0) to -y (1).
    struct Case
    {
        Vec3 p;
        double u, v;
    };
    // The values fit u = 0.5 + atan2(x, z) / 2pi and v = acos(y / r) / pi. For (2, 0, 0) the angle
    // is pi/2, so u is 0.75; (0, 1, 1) lies 45 degrees from the pole, so v is 0.25. A negative u
    // marks a case where u is not checked.
    const Case cases[] = {
        {{0, 5, 0}, -1, 0.0},   // pole: u is arbitrary
        {{0, -5, 0}, -1, 1.0},
        {{0, 0, 2}, 0.5, 0.5},
        {{2, 0, 0}, 0.75, 0.5},
        {{0, 0, -2}, 0.0, 0.5},  // atan2 of +0 and -2 is +pi: u = 1 wraps to 0
        {{-2, 0, 0}, 0.25, 0.5},
        {{0, 1, 1}, 0.5, 0.25},
    };
    for (const Case& c : cases)
    {
        MeshPart part;
        part.vertices = {At(c.p.x, c.p.y, c.p.z)};
        spherical_texture_coordinates(part, 1);
        if (c.u >= 0.0)
            EXPECT_NEAR(part.vertices[0].u, c.u, 1e-12) << c.p.x << " " << c.p.y << " " << c.p.z;
        EXPECT_NEAR(part.vertices[0].v, c.v, 1e-12) << c.p.x << " " << c.p.y << " " << c.p.z;
    }
}

TEST(MeshGeometry, SeamTrianglesGetCopiesInsteadOfSpanningTheTexture)
{
    // A sphere without texture coordinates of its own.
    MeshPart part = make_sphere(10.0, 8, 12, "");
    // Normals are settled before the projection, as the copies it adds must carry the same normals
    // as their originals.
    smooth_normals_across_seams(part);
    const std::size_t before = part.vertices.size();
    const std::vector<MeshVertex> originals = part.vertices;
    spherical_texture_coordinates(part, 1);
    // Without any copies the loop over them further down would check nothing.
    ASSERT_GT(part.vertices.size(), before);
    for (std::size_t t = 0; t < part.indices.size(); t += 3)
    {
        // Start values outside the range of u, so the first corner replaces both.
        double lo = 9, hi = -9;
        for (int k = 0; k < 3; ++k)
        {
            lo = std::min(lo, part.vertices[part.indices[t + k]].u);
            hi = std::max(hi, part.vertices[part.indices[t + k]].u);
        }
        // A triangle with u of 0.95, 0.98 and 0.02 would run backwards over 0.96 of the texture.
        // With a copy at 1.02 in place of 0.02 it spans only 0.07.
        EXPECT_LE(hi - lo, 0.5) << "triangle " << t / 3;
    }
    // Every copy sits on an original with the same position and normal and u + 1.
    for (std::size_t i = before; i < part.vertices.size(); ++i)
    {
        const MeshVertex& copy = part.vertices[i];
        EXPECT_GE(copy.u, 1.0);
        bool found = false;
        for (std::size_t j = 0; j < before && !found; ++j)
        {
            const MeshVertex& o = part.vertices[j];
            // Position and normal are compared exactly because they are carried over unchanged; u
            // gets a tolerance because adding 1 can round.
            found = o.position.x == copy.position.x && o.position.y == copy.position.y &&
                    o.position.z == copy.position.z && o.normal.x == copy.normal.x &&
                    o.normal.y == copy.normal.y && o.normal.z == copy.normal.z &&
                    std::abs(o.u + 1.0 - copy.u) < 1e-12;
        }
        EXPECT_TRUE(found) << "copy " << i;
    }
    // The projection never moves geometry.
    for (std::size_t i = 0; i < before; ++i)
        EXPECT_EQ(part.vertices[i].position.y, originals[i].position.y);
}
