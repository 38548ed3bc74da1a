#include "Shapes.h"

#include "MediaCatalogue.h"
#include "ToolsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace MediaTools;

namespace
{
const double kPi = 3.14159265358979323846;

struct ShapeCase
{
    const char* name;
    std::function<MeshPart()> build;
    bool inward;  // the room is seen from inside
    int creased;  // triangles allowed against their normals (scanned creatures' creases)
};

std::vector<ShapeCase> AllShapes()
{
    std::vector<ShapeCase> cases = {
        {"peg", BuildPeg, false, 0},
        {"blades", BuildBlades, false, 0},
        {"dragknob", BuildDragKnob, false, 0},
        {"spring", BuildSpring, false, 0},
        {"room", BuildRoom, true, 0},
    };
    for (const CreatureModel& c : Creatures())
        cases.push_back({c.fileName.c_str(), [c] { return BuildCreature(c, SOURCE_MODELS_DIR); }, false, 8});
    return cases;
}
}

// Winding decides which side the renderer draws: every triangle must face the
// way its normals point, and closed shapes must enclose a positive volume
// (outward) while the room encloses a negative one (turned inwards).
TEST(Shapes, WindingAgreesWithNormalsAndFacesTheRightWay)
{
    for (const ShapeCase& c : AllShapes())
    {
        const MeshPart part = c.build();
        EXPECT_LE(triangles_against_normals(part), c.creased) << c.name;
        for (const MeshVertex& v : part.vertices)
            ASSERT_NEAR(length(v.normal), 1.0, 1e-9) << c.name;
        if (c.inward)
            EXPECT_LT(signed_volume(part), 0.0) << c.name;
        else
            EXPECT_GT(signed_volume(part), 0.0) << c.name;
        for (std::uint32_t i : part.indices)
            ASSERT_LT(i, part.vertices.size()) << c.name;
    }
}

TEST(Shapes, PegIsAUnitDiameterCylinderFromZeroToOne)
{
    const MeshPart peg = BuildPeg();
    const Bounds b = bounds_of(peg.vertices);
    EXPECT_NEAR(b.minimum.x, -0.5, 1e-12);
    EXPECT_NEAR(b.maximum.x, 0.5, 1e-12);
    EXPECT_NEAR(b.minimum.y, -0.5, 1e-12);
    EXPECT_NEAR(b.maximum.y, 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(b.minimum.z, 0.0);
    EXPECT_DOUBLE_EQ(b.maximum.z, 1.0);
    // Closed: the volume of the 24-sided prism, 12 r^2 sin(15 degrees).
    EXPECT_NEAR(signed_volume(peg), 12.0 * 0.25 * std::sin(kPi / 12.0), 1e-9);
    for (const MeshVertex& v : peg.vertices)
        EXPECT_LE(std::hypot(v.position.x, v.position.y), 0.5 + 1e-12);
}

TEST(Shapes, BladesStayWithinThePegFootprintAndSpanTheDepth)
{
    const MeshPart blades = BuildBlades();
    double reach = 0.0;
    for (const MeshVertex& v : blades.vertices)
        reach = std::max(reach, std::hypot(v.position.x, v.position.y));
    EXPECT_LE(reach, 0.5 + 1e-12);
    EXPECT_GT(reach, 0.49);
    const Bounds b = bounds_of(blades.vertices);
    EXPECT_DOUBLE_EQ(b.minimum.z, 0.0);
    EXPECT_DOUBLE_EQ(b.maximum.z, 1.0);
}

TEST(Shapes, KnobIsASphereOfRadiusFour)
{
    for (const MeshVertex& v : BuildDragKnob().vertices)
    {
        EXPECT_NEAR(length(v.position), 4.0, 1e-9);
        EXPECT_NEAR(dot(v.normal, v.position * 0.25), 1.0, 1e-9);
    }
}

TEST(Shapes, SpringRunsAlongYWithTextureVAlongItsLength)
{
    const MeshPart spring = BuildSpring();
    const Bounds b = bounds_of(spring.vertices);
    EXPECT_NEAR(b.minimum.y, 0.0, 1e-12);
    EXPECT_NEAR(b.maximum.y, 1.0, 1e-12);
    // The coil stays narrow in scene units, as only y is stretched.
    EXPECT_LT(b.maximum.x, 2.5);
    EXPECT_GT(b.maximum.x, 1.0);
    for (const MeshVertex& v : spring.vertices)
        ASSERT_DOUBLE_EQ(v.v, v.position.y);
    // u runs once around the wire.
    double lo = 9, hi = -9;
    for (const MeshVertex& v : spring.vertices)
    {
        lo = std::min(lo, v.u);
        hi = std::max(hi, v.u);
    }
    EXPECT_DOUBLE_EQ(lo, 0.0);
    EXPECT_DOUBLE_EQ(hi, 1.0);
}

TEST(Shapes, RoomNormalsPointIntoTheBox)
{
    const MeshPart room = make_room(400.0, 300.0, 200.0, 100.0, 50.0, "Wall");
    const Bounds b = bounds_of(room.vertices);
    EXPECT_DOUBLE_EQ(b.minimum.x, -200.0);
    EXPECT_DOUBLE_EQ(b.maximum.x, 200.0);
    EXPECT_DOUBLE_EQ(b.minimum.y, 0.0);
    EXPECT_DOUBLE_EQ(b.maximum.y, 300.0);
    EXPECT_DOUBLE_EQ(b.minimum.z, -100.0);
    EXPECT_DOUBLE_EQ(b.maximum.z, 100.0);
    const Vec3 centre{0.0, 150.0, 0.0};
    for (const MeshVertex& v : room.vertices)
        EXPECT_GT(dot(v.normal, centre - v.position), 0.0);
    // Faces split into cells of at most 100 units: 4x3 + 4x3 + 2x3 + 2x3 + 4x2 + 4x2 cells.
    EXPECT_EQ(room.indices.size() / 6, 52u);
    EXPECT_NEAR(signed_volume(room), -400.0 * 300.0 * 200.0, 1e-6);
}

TEST(Shapes, CreaturesHaveTheirSceneSizeAndACentredBox)
{
    for (const CreatureModel& c : Creatures())
    {
        const MeshPart part = BuildCreature(c, SOURCE_MODELS_DIR);
        const Bounds b = bounds_of(part.vertices);
        const Vec3 size = b.maximum - b.minimum;
        EXPECT_NEAR(std::max({size.x, size.y, size.z}), c.largestExtent, 1e-9) << c.fileName;
        const Vec3 centre = (b.minimum + b.maximum) * 0.5;
        EXPECT_NEAR(length(centre), 0.0, 1e-9) << c.fileName;
        EXPECT_EQ(part.material, c.material);
    }
}
