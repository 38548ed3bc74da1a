/*
 * Builds one crossing grid per ray direction from the same corners, then answers each point by
 * querying them in turn for odd counts.
 */
#include "InsideTest.h"

InsideTest::InsideTest(const std::vector<Physics::FloatVector3>& corners, const Physics::FloatVector3& firstDirection,
                       const Physics::FloatVector3& offset, const Physics::FloatVector3& secondDirection)
    : firstRays(corners, firstDirection), secondRays(corners, secondDirection), secondOffset(offset)
{
}

InsideTest InsideTest::ForBlueprints(const std::vector<Physics::FloatVector3>& corners)
{
    return InsideTest(corners, BlueprintRays::first, BlueprintRays::secondOffset, BlueprintRays::second);
}

bool InsideTest::Contains(const Physics::FloatVector3& point)
{
    // An even count, zero included, settles the answer as outside, so the second grid is queried
    // only after an odd first count.
    if (firstRays.CountCrossings(point) % 2 != 1)
        return false;
    // Summed in single precision, as the renderer's vectors add.
    const Physics::FloatVector3 beside(point.x + secondOffset.x, point.y + secondOffset.y, point.z + secondOffset.z);
    return secondRays.CountCrossings(beside) % 2 == 1;
}
