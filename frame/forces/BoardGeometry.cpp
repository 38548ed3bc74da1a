/*
 * Works out a staggered board by arithmetic alone, so finding the obstacle near a terminal needs
 * no search through a list. MakeBoardLayout fixes the rounded sizes and counts that the other
 * functions read. ObstacleCentres and FindNearestObstacle must place a given row and column at the
 * same x and y, or terminals would be pushed away from points where nothing stands.
 */
#include "frame/forces/BoardGeometry.h"

#include <cmath>
#include <cstdio>

namespace ForceGeometry
{

bool BoardLayout::InContactZone(double y) const
{
    const double reach = height / 2.0 + rowSpacing / 2.0;
    return y > -reach && y < reach;
}

BoardLayout MakeBoardLayout(double spacing, double rowSpacing, double sideWallMargin,
                            double width, double height, double depth)
{
    BoardLayout l;
    l.spacing = spacing;
    l.rowSpacing = rowSpacing;
    // 0.1 below the size keeps an exact multiple of the spacing from gaining one more.
    l.width = (1.0 + std::trunc((width - 0.1) / spacing)) * spacing;
    // With a row spacing of 100, a height of 400 gives 1 + trunc(3.999) = 4 spacings and stays
    // 400, while 401 becomes 500. A height of 0 still gives one spacing.
    l.height = (1.0 + std::trunc((height - 0.1) / rowSpacing)) * rowSpacing;
    l.depth = depth;
    // Counts positions and not gaps: a width of 1000 at spacing 125 has 8 gaps and so 9 columns.
    l.columns = 1 + static_cast<int>(std::trunc(l.width / spacing));
    l.rows = 1 + static_cast<int>(std::trunc(l.height / rowSpacing));
    l.sideWall = l.width / 2.0 + spacing / 2.0 + sideWallMargin;
    return l;
}

double BoardObstacleCount(double spacing, double rowSpacing, double width, double height)
{
    // The arithmetic of MakeBoardLayout, kept in double.
    const double columns = 1.0 + std::trunc((1.0 + std::trunc((width - 0.1) / spacing)) * spacing / spacing);
    const double rows = 1.0 + std::trunc((1.0 + std::trunc((height - 0.1) / rowSpacing)) * rowSpacing / rowSpacing);
    // Row 0 is even, so an odd number of rows has one more even row: 5 rows and 9 columns give 3 *
    // 10 + 2 * 9 = 48.
    const double evenRows = std::ceil(rows / 2.0);
    return evenRows * (columns + 1.0) + (rows - evenRows) * columns;
}

bool CheckBoardSize(double spacing, double rowSpacing, double width, double height, double depth,
                    double maxObstacles, std::string& error)
{
    // Written as a negated test so that a NaN size is refused too.
    if (!(width >= 0.0 && height >= 0.0 && depth >= 0.0))
    {
        error = "has a negative width, height or depth";
        return false;
    }
    const double count = BoardObstacleCount(spacing, rowSpacing, width, height);
    // An infinite height makes the count NaN through infinity minus infinity, and the negated test
    // refuses that as well.
    if (!(count <= maxObstacles))
    {
        char text[160];
        std::snprintf(text, sizeof(text), "asks for a board of %.0f obstacles, more than the limit of %.0f", count,
                      maxObstacles);
        error = text;
        return false;
    }
    return true;
}

double PegRowSpacing()
{
    // This is 125 * sqrt(3) / 2 with the factor moved under the root: 15625 * 3 / 4 = 11718.75, a
    // spacing of about 108.25.
    return std::sqrt(11718.75);
}

BoardLayout MakePegBoardLayout(double width, double height, double depth)
{
    return MakeBoardLayout(kPegSpacing, PegRowSpacing(), 0.0, width, height, depth);
}

std::vector<Physics::Vector3> ObstacleCentres(const BoardLayout& l)
{
    std::vector<Physics::Vector3> centres;
    const double hw = l.HalfWidth();
    const double hh = l.HalfHeight();
    for (int r = 0; r < l.rows; ++r)
    {
        const double y = r * l.rowSpacing - hh;
        for (int c = 0; c < l.ObstaclesInRow(r); ++c)
        {
            // Even rows start half a spacing further left: at width 1000 and spacing 125 they run
            // from -562.5 to 562.5, odd rows from -500 to 500.
            const double x = r % 2 == 0 ? c * l.spacing - hw - l.spacing / 2.0
                                        : c * l.spacing - hw;
            centres.emplace_back(x, y, -l.depth / 2.0);
        }
    }
    return centres;
}

NearestObstacle FindNearestObstacle(const BoardLayout& l, double x, double y)
{
    const double s = l.spacing;
    const double rs = l.rowSpacing;
    const double hw = l.HalfWidth();
    const double hh = l.HalfHeight();
    NearestObstacle o;
    // The row comes from y alone, and the column is then sought only inside that row. Adding half
    // a spacing before trunc rounds to the nearest row.
    o.row = static_cast<int>(std::trunc((hh + y + rs / 2.0) / rs));
    o.y = o.row * rs - hh;
    if (o.row % 2 == 0)
    {
        // The added s is half a spacing for the row's shift and half for rounding. With s = 125
        // and hw = 500, x = 70 gives trunc(5.56) = 5, which stands at 62.5.
        o.column = static_cast<int>(std::trunc((x + hw + s) / s));
        o.x = o.column * s - s / 2.0 - hw;
    }
    else
    {
        o.column = static_cast<int>(std::trunc((x + hw + s / 2.0) / s));
        o.x = o.column * s - hw;
    }
    // trunc rounds toward zero, so a position half a cell outside the board maps onto row or
    // column 0 with the obstacle computed there; the range test below is what tells.
    o.onBoard = o.row >= 0 && o.row < l.rows && o.column >= 0 &&
                o.column < l.ObstaclesInRow(o.row);
    return o;
}

Physics::Vector3 WallCorrection(const BoardLayout& l, const Physics::Vector3& p)
{
    // The two axes are tested separately, so a terminal outside a corner is corrected in both x
    // and z.
    Physics::Vector3 c;
    const double left = -l.sideWall, right = l.sideWall;
    const double back = -l.depth / 2.0, front = l.depth / 2.0;
    if (p.x < left)
        c.x = left - p.x;
    if (p.x > right)
        c.x += right - p.x;
    if (p.z < back)
        c.z = back - p.z;
    if (p.z > front)
        c.z += front - p.z;
    return c;
}

bool ObstacleCorrection(double ox, double oy, double x, double y, double r, double* cx,
                        double* cy)
{
    const double dx = x - ox, dy = y - oy;
    const double d2 = dx * dx + dy * dy;
    // Comparing squares spares the root for terminals that miss. On false, cx and cy are left
    // unwritten.
    if (!(d2 < r * r))
        return false;
    const double d = std::sqrt(d2);
    // Scales the offset to length r: an obstacle at (0, 0), a point at (3, 4) and r = 10 give d =
    // 5 and a correction of (3, 4), ending at (6, 8).
    if (d > 0.0)
    {
        *cx = ox + dx * (r / d) - x;
        *cy = oy + dy * (r / d) - y;
    }
    else
    {
        *cx = 0.0;
        *cy = r;
    }
    return true;
}

bool ObstaclePush(const BoardLayout& l, const Physics::Vector3& position, double terminalSpacing,
                  Physics::Vector3* push)
{
    const double x = position.x, y = position.y;
    // Running this first also keeps the row number within the board before FindNearestObstacle
    // casts it to int.
    if (!l.InContactZone(y))
        return false;
    const NearestObstacle o = FindNearestObstacle(l, x, y);
    if (!o.onBoard)
        return false;
    const double r = 0.5 * terminalSpacing + kObstacleRadius;
    double cx = 0.0, cy = 0.0;
    if (!ObstacleCorrection(o.x, o.y, x, y, r, &cx, &cy))
        return false;
    *push = Physics::Vector3(cx, cy, 0.0);
    return true;
}

}  // namespace ForceGeometry
