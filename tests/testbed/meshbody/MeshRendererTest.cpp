#include "testbed/meshbody/MeshRenderer.h"

#include "HeadlessOgre.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TestbedMeshRenderer, ARayThroughAVertexSharedByManyTrianglesMeetsTheMeshOnce) {
    // A hexagon in the plane y = 0 made of six triangles around its centre vertex.
    TestSubMesh fan;
    fan.positions = {0, 0, 0};
    for (int n = 0; n < 6; ++n) {
        const float angle = float(n * M_PI / 3);
        fan.positions.insert(fan.positions.end(), {10 * std::cos(angle), 0, 10 * std::sin(angle)});
    }
    fan.normals.assign(fan.positions.size(), 0.0f);
    fan.uvs.assign(2 * 7, 0.0f);
    for (uint32_t n = 0; n < 6; ++n) fan.indices.insert(fan.indices.end(), {0, 1 + n, 1 + (n + 1) % 6});
    Testbed::MeshRenderer renderer;
    renderer.Setup(TestSceneManager(), "Object fan", BuildTestMesh("tb fan.mesh", {fan}));
    ASSERT_EQ(renderer.triangles.size(), 18u);

    struct Case {
        Ogre::Vector3 origin, direction;
        int crossings;
    };
    const Case cases[] = {
        {{0, -5, 0}, {0, 1, 0}, 1},   // through the centre, shared by all six
        {{0, 5, 0}, {0, -1, 0}, 1},   // the same from the other side
        {{4, -5, 1}, {0, 1, 0}, 1},   // inside one triangle
        {{20, -5, 0}, {0, 1, 0}, 0},  // beside the hexagon
    };
    for (const Case& c : cases) EXPECT_EQ(renderer.CountRayCrossings(c.origin, c.direction), c.crossings) << c.origin;
}
