/*
 * Builds the rest positions of a lattice, or finds a shape already made for an equal one. The grid
 * is first flattened into an occupancy key, which is compared together with size and spacing. Only
 * when a new shape is needed does a second walk fill in the positions.
 */
#include "RestShape.h"

#include <cstring>

#include "SharedShapes.h"

namespace Physics {

namespace {

// Spacings compare by their bits, so a shape is shared only where its positions would come out
// the same to the bit.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

std::shared_ptr<const RestShape> RestShape::Of(int32_t width, int32_t height, int32_t depth, const Vector3& spacing,
                                               const std::vector<std::vector<std::vector<bool>>>& grid) {
    std::vector<bool> occupancy(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(depth));
    size_t count = 0;
    for (int32_t i = 0; i < width; ++i)
        for (int32_t j = 0; j < height; ++j)
            for (int32_t k = 0; k < depth; ++k)
                if (grid[i][j][k]) {
                    // With height 3 and depth 4, cell (1, 2, 3) lands at (1 * 3 + 2) * 4 + 3 = 23.
                    occupancy[(static_cast<size_t>(i) * height + j) * depth + k] = true;
                    ++count;
                }

    const auto matches = [&](const RestShape& shape) {
        return shape.width == width && shape.height == height && shape.depth == depth &&
               SameBits(shape.spacing, spacing) && shape.occupancy == occupancy;
    };
    return SharedShapes<RestShape>::FindOrMake(matches, [&] {
        auto shape = std::make_shared<RestShape>();
        shape->width = width;
        shape->height = height;
        shape->depth = depth;
        shape->spacing = spacing;
        // Copied, not moved, because matches still refers to the local vector.
        shape->occupancy = occupancy;
        // The array cannot grow, so it takes its full size from the first walk's count.
        shape->positions.assign(count, Vector3());
        size_t n = 0;
        // This order decides which terminal each position belongs to, so it must stay the build
        // order.
        for (int32_t i = 0; i < width; ++i)
            for (int32_t j = 0; j < height; ++j)
                for (int32_t k = 0; k < depth; ++k)
                    if (grid[i][j][k]) shape->positions[n++] = Vector3(i * spacing.x, j * spacing.y, k * spacing.z);
        return std::shared_ptr<const RestShape>(std::move(shape));
    });
}

}  // namespace Physics
