#pragma once
// Arithmetic of the pachinko boards that both programs drop their bodies through: the layout of
// the staggered obstacles, which obstacle is nearest a point and whether one stands there, the
// walls, and the push out of an obstacle. Free of renderer types, so that the testbed and the
// demo share it without either including the other; each program keeps only how a push spreads
// over its body.

#include <string>
#include <vector>

#include "Vector3.h"

namespace ForceGeometry
{

constexpr double kObstacleRadius = 7.0;

struct BoardLayout
{
    double spacing = 0.0;      // between neighbours in a row
    double rowSpacing = 0.0;   // between rows
    double width = 0.0;        // rounded up to whole spacings
    double height = 0.0;       // rounded up to whole row spacings
    double depth = 0.0;
    double sideWall = 0.0;     // |x| of the side walls
    int columns = 0;
    int rows = 0;

    double HalfWidth() const { return width / 2.0; }
    double HalfHeight() const { return height / 2.0; }
    double BottomLine() const { return -(height / 2.0 + 100.0); }
    // Contacts are only looked for between the rows, plus half a row above and below.
    bool InContactZone(double y) const;
    // Even rows hold columns + 1 obstacles, odd rows columns.
    int ObstaclesInRow(int row) const { return row % 2 == 0 ? columns + 1 : columns; }
};

// sideWallMargin widens the side walls beyond half a spacing outside the outer obstacles.
BoardLayout MakeBoardLayout(double spacing, double rowSpacing, double sideWallMargin,
                            double width, double height, double depth);

// Obstacles a board of that width and height (both at least 0) would hold, counted in double
// without building the layout, so that sizes whose rows or columns overflow an int can be asked.
double BoardObstacleCount(double spacing, double rowSpacing, double width, double height);

// False, with a message that names the limit, when a size is negative or the board would hold
// more than maxObstacles obstacles; checked before any layout or obstacle is made.
bool CheckBoardSize(double spacing, double rowSpacing, double width, double height, double depth,
                    double maxObstacles, std::string& error);

// The peg board: pegs 125 apart in a row, rows 125 * sqrt(3) / 2 apart so that neighbouring
// pegs of adjacent rows form equilateral triangles, side walls half a spacing outside.
constexpr double kPegSpacing = 125.0;
double PegRowSpacing();
BoardLayout MakePegBoardLayout(double width, double height, double depth);

// Obstacle centres (x, y; z is the board's back face) row by row from row 0, by increasing
// column inside a row: the order in which the static geometry receives them.
std::vector<Physics::Vector3> ObstacleCentres(const BoardLayout& layout);

struct NearestObstacle
{
    int column = 0;
    int row = 0;
    double x = 0.0;
    double y = 0.0;
    bool onBoard = false;   // the position holds one of the board's obstacles
};

// The obstacle position nearest to (x, y) by arithmetic on the regular board; constant time.
NearestObstacle FindNearestObstacle(const BoardLayout& layout, double x, double y);

// Displacement that brings a terminal back inside the side and the front/back walls (y is 0).
// A terminal exactly on a wall is left alone.
Physics::Vector3 WallCorrection(const BoardLayout& layout, const Physics::Vector3& position);

// In-plane correction that puts (x, y) on the contact circle of radius r around the obstacle,
// false when it is not strictly inside. A terminal exactly on the centre has no direction to be
// pushed in; it is pushed straight up, where the body is falling from.
bool ObstacleCorrection(double ox, double oy, double x, double y, double r, double* cx,
                        double* cy);

// The push (z is 0) that takes a terminal of a body with the given terminal spacing out of the
// obstacle it overlaps; false, with no push, when its y is outside the contact zone, when the
// position nearest to it holds no obstacle, or when it is not strictly within the contact
// distance. Beyond the right-hand wall the board's arithmetic still names obstacle positions
// where nothing stands; a terminal out there is the wall's alone.
bool ObstaclePush(const BoardLayout& layout, const Physics::Vector3& position,
                  double terminalSpacing, Physics::Vector3* push);

// Lifts every terminal of the body by dy and clears its velocity (previousPosition = position).
template <typename BodyT>
void LiftBody(BodyT& body, double dy)
{
    for (auto* t : body.terminalList)
    {
        t->Position().y += dy;
        t->PreviousPosition() = t->Position();
    }
}

// Number of terminals strictly below the line y.
template <typename BodyT>
int CountBelow(const BodyT& body, double y)
{
    int count = 0;
    for (const auto* t : body.terminalList)
        if (t->Position().y < y)
            ++count;
    return count;
}

}  // namespace ForceGeometry
