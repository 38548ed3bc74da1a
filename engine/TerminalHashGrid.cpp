#include "TerminalHashGrid.h"

#include <cmath>
#include <cstdlib>

#include "Terminal.h"

namespace Physics {

namespace {
// Cell coordinates are clamped to this magnitude so the conversion to int and the +-1
// neighbour offsets of a lookup stay defined for any position, even a runaway or NaN one.
constexpr double kCellLimit = 1073741824.0;  // 2^30
}  // namespace

TerminalHashGrid::TerminalHashGrid()
    : head(static_cast<size_t>(kBuckets) * kBuckets * kBuckets, nullptr),
      cellStamp(static_cast<size_t>(kBuckets) * kBuckets * kBuckets, -1) {}

int32_t TerminalHashGrid::CellCoordinate(double component) const {
    const double q = component / cellSize;
    if (q >= kCellLimit) return static_cast<int32_t>(kCellLimit);
    if (q <= -kCellLimit) return -static_cast<int32_t>(kCellLimit);
    if (std::isnan(q)) return 0;
    return static_cast<int32_t>(q);  // truncation toward zero
}

int32_t TerminalHashGrid::BucketIndex(int32_t ci, int32_t cj, int32_t ck) const {
    // The remainder takes the dividend's sign; the absolute value folds negative cells in.
    const int32_t bi = std::abs((cellsX + ci) % cellsX);
    const int32_t bj = std::abs((cellsY + cj) % cellsY);
    const int32_t bk = std::abs((cellsZ + ck) % cellsZ);
    return (bi * cellsY + bj) * cellsZ + bk;
}

void TerminalHashGrid::Insert(Terminal* terminal) {
    const int32_t b = BucketIndex(CellCoordinate(terminal->position.x),
                                  CellCoordinate(terminal->position.y),
                                  CellCoordinate(terminal->position.z));
    if (cellStamp[b] != stamp) {
        terminal->gridNext = nullptr;
        cellStamp[b] = stamp;
    } else {
        terminal->gridNext = head[b];
    }
    head[b] = terminal;
}

Terminal* TerminalHashGrid::Lookup(int32_t ci, int32_t cj, int32_t ck) const {
    const int32_t b = BucketIndex(ci, cj, ck);
    return cellStamp[b] == stamp ? head[b] : nullptr;
}

}  // namespace Physics
