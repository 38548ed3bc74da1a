#include "TerminalHashGrid.h"

#include "Terminal.h"

namespace Physics {

TerminalHashGrid::TerminalHashGrid()
    : head(static_cast<size_t>(kBuckets) * kBuckets * kBuckets, nullptr),
      cellStamp(static_cast<size_t>(kBuckets) * kBuckets * kBuckets, -1) {}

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

}  // namespace Physics
