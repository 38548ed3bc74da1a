#include "TerminalHashGrid.h"

#include <algorithm>
#include <initializer_list>

#include "Body.h"
#include "Parallel.h"

namespace Physics {

void TerminalHashGrid::Reserve(size_t terminals) {
    if (terminals <= Capacity()) return;
    added_.resize(terminals);
    position_.resize(terminals);
    displacement_.resize(terminals);
    entries_.resize(terminals);
    staged_.resize(terminals);
    for (std::vector<double>* column : {&x_, &y_, &z_, &radius_}) column->assign(terminals + kColumnPadding, 0.0);
    for (std::vector<int32_t>* column : {&rank_, &i_, &j_, &k_}) column->assign(terminals + kColumnPadding, 0);
    cells_.resize(terminals);
    bounds_.resize(terminals);
    cellBegin_.assign(terminals + 1, 0);
    // A resting pile has a contact for every few dozen terminals; four per terminal leave room
    // for bodies pressed hard together.
    pairs_.resize(kPairsPerTerminal * terminals);
    pushes_.resize(pairs_.size());
    pieceCounts_.assign(terminals / kPieceEntries + 2, 0);
    pairEndsBegin_.assign(terminals + 1, 0);
    pairEnds_.resize(2 * pairs_.size());
    pairEndsRanges_.assign(terminals / kPairEndsGrain + 2, 0);
    box_.resize(kBoxCellsPerTerminal * terminals);
    rangeCells_.assign(box_.size() / kBoxGrain + 1, 0);
    rangeEntries_.assign(box_.size() / kBoxGrain + 1, 0);
    sorted_.resize(terminals);
    // At least two slots per terminal, so the occupied cells (fewer than the terminals) leave
    // most slots free and a probe rarely takes more than a step.
    size_t slots = 2;
    int shift = 63;
    while (slots < 2 * terminals) {
        slots *= 2;
        --shift;
    }
    slots_.assign(slots, Slot());
    slotShift_ = shift;
    slotMask_ = static_cast<uint32_t>(slots - 1);
}

int32_t TerminalHashGrid::BeginPass() {
    count_ = 0;
    cellCount_ = 0;
    boxed_ = false;
    for (int axis = 0; axis < 3; ++axis) {
        lo_[axis] = INT32_MAX;
        hi_[axis] = INT32_MIN;
    }
    return ++pass_;
}

int32_t TerminalHashGrid::FindHashedCell(int32_t ci, int32_t cj, int32_t ck) const {
    for (uint32_t s = SlotOf(ci, cj, ck);; s = (s + 1) & slotMask_) {
        const Slot& slot = slots_[s];
        if (slot.pass != pass_) return -1;
        if (slot.coordinate[0] == ci && slot.coordinate[1] == cj && slot.coordinate[2] == ck) return slot.cell;
    }
}

void TerminalHashGrid::Add(Terminal* terminal, int32_t rank) {
    AddTerminals(terminal, 1, rank, count_, lo_, hi_);
    ++count_;
}

void TerminalHashGrid::AddTerminals(Terminal* terminals, int32_t count, int32_t rank, int32_t first, int32_t lo[3],
                                    int32_t hi[3]) {
    for (int32_t n = 0; n < count; ++n) {
        Terminal* terminal = &terminals[n];
        const int32_t place = first + n;
        const Vector3& position = terminal->Position();
        const int32_t c[3] = {CellCoordinate(position.x), CellCoordinate(position.y), CellCoordinate(position.z)};
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], c[axis]);
            hi[axis] = std::max(hi[axis], c[axis]);
        }
        // Everything the pass reads of the terminal is read here, in one visit.
        const Body* body = terminal->body;
        staged_[place] = Entry{position, terminal->Radius(), place, rank, terminal->latticeIndex,
                               body->selfCollisionSkipDistance,
                               (terminal->surface ? kSurface : 0) | (body->surfaceCollisions ? 0 : kBodySkipsSurfacePairs)};
        displacement_[place] = terminal->Displacement();
        pairEndsBegin_[place + 1] = 0;
        added_[place] = AddedTerminal{terminal, 0, rank, {c[0], c[1], c[2]}};
    }
}

void TerminalHashGrid::Added(int32_t count, const int32_t lo[3], const int32_t hi[3]) {
    count_ = count;
    for (int axis = 0; axis < 3; ++axis) {
        lo_[axis] = std::min(lo_[axis], lo[axis]);
        hi_[axis] = std::max(hi_[axis], hi[axis]);
    }
}

namespace {

// Adds one to a counter that several pieces may count in at once. The sum is the same in any
// order, so the counts are; where a count decides a place, the places are put in order after.
inline int32_t CountOne(int32_t& counter) { return __atomic_fetch_add(&counter, 1, __ATOMIC_RELAXED); }

}  // namespace

bool TerminalHashGrid::NumberCellsInBox() {
    // Extents are checked one by one, so no product can overflow: coordinates lie within
    // +-2^30, each extent below 2^32, and the running product stays below the array's size.
    uint64_t volume = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const uint64_t extent = static_cast<uint64_t>(static_cast<int64_t>(hi_[axis]) - lo_[axis] + 3);
        volume *= extent;
        if (volume > box_.size()) return false;
        boxLo_[axis] = static_cast<int64_t>(lo_[axis]) - 1;
        boxExtent_[axis] = extent;
    }
    boxed_ = true;
    // First the box counts the terminals of each of its places, ...
    ForRanges(volume, kBoxGrain, [this](size_t begin, size_t end) {
        std::fill(box_.begin() + static_cast<ptrdiff_t>(begin), box_.begin() + static_cast<ptrdiff_t>(end), 0);
    });
    ForRanges(static_cast<size_t>(count_), kSortGrain, [this](size_t begin, size_t end) {
        for (size_t n = begin; n < end; ++n) {
            AddedTerminal& a = added_[n];
            const uint64_t i = static_cast<uint64_t>(a.coordinate[0] - boxLo_[0]);
            const uint64_t j = static_cast<uint64_t>(a.coordinate[1] - boxLo_[1]);
            const uint64_t k = static_cast<uint64_t>(a.coordinate[2] - boxLo_[2]);
            a.cell = static_cast<int32_t>((i * boxExtent_[1] + j) * boxExtent_[2] + k);
            CountOne(box_[a.cell]);
        }
    });
    // ... then the occupied places are numbered in (x, y, z) order, in fixed ranges of the box:
    // each range counts its cells and terminals, a running sum over the ranges gives each range
    // its first cell and first entry, and each range numbers its own cells from there. A place
    // then holds its cell's number (-1 when empty), and cellBegin_[c + 1] the first entry of
    // cell c, which the scatter counts on to the cell's end.
    const size_t ranges = (volume + kBoxGrain - 1) / kBoxGrain;
    ForRanges(ranges, 1, [this, volume](size_t begin, size_t end) {
        for (size_t r = begin; r < end; ++r) {
            const int32_t* place = box_.data() + r * kBoxGrain;
            const int32_t* last = box_.data() + std::min<size_t>((r + 1) * kBoxGrain, volume);
            int32_t cells = 0, entries = 0;
            for (; place != last; ++place) {
                cells += *place > 0;
                entries += *place;
            }
            rangeCells_[r] = cells;
            rangeEntries_[r] = entries;
        }
    });
    int32_t cells = 0, entries = 0;
    for (size_t r = 0; r < ranges; ++r) {
        const int32_t c = rangeCells_[r], e = rangeEntries_[r];
        rangeCells_[r] = cells;
        rangeEntries_[r] = entries;
        cells += c;
        entries += e;
    }
    cellCount_ = cells;
    cellBegin_[0] = 0;
    ForRanges(ranges, 1, [this, volume](size_t begin, size_t end) {
        const uint64_t plane = boxExtent_[1] * boxExtent_[2];
        for (size_t r = begin; r < end; ++r) {
            int32_t cell = rangeCells_[r], entry = rangeEntries_[r];
            const size_t last = std::min<size_t>((r + 1) * kBoxGrain, volume);
            for (size_t p = r * kBoxGrain; p < last; ++p) {
                const int32_t terminals = box_[p];
                if (terminals == 0) {
                    box_[p] = -1;
                    continue;
                }
                const uint64_t i = p / plane, j = p % plane / boxExtent_[2], k = p % boxExtent_[2];
                cells_[cell] = CellRecord{{static_cast<int32_t>(boxLo_[0] + static_cast<int64_t>(i)),
                                           static_cast<int32_t>(boxLo_[1] + static_cast<int64_t>(j)),
                                           static_cast<int32_t>(boxLo_[2] + static_cast<int64_t>(k))},
                                          static_cast<int32_t>(p)};
                cellBegin_[cell + 1] = entry;
                box_[p] = cell++;
                entry += terminals;
            }
        }
    });
    return true;
}

void TerminalHashGrid::NumberCellsByHash() {
    for (int32_t n = 0; n < count_; ++n) {
        AddedTerminal& a = added_[n];
        const int32_t ci = a.coordinate[0], cj = a.coordinate[1], ck = a.coordinate[2];
        // Probing ends at the cell's slot or at a free one: there are more slots than terminals.
        uint32_t s = SlotOf(ci, cj, ck);
        while (slots_[s].pass == pass_ &&
               !(slots_[s].coordinate[0] == ci && slots_[s].coordinate[1] == cj && slots_[s].coordinate[2] == ck))
            s = (s + 1) & slotMask_;
        Slot& slot = slots_[s];
        if (slot.pass != pass_) {
            slot = Slot{{ci, cj, ck}, pass_, cellCount_};
            cells_[cellCount_] = CellRecord{{ci, cj, ck}, -1};
            cellBegin_[++cellCount_] = 0;
        }
        a.cell = slot.cell;
        ++cellBegin_[slot.cell + 1];
    }
    // Counts to first entries: cellBegin_[c + 1] becomes the first entry of cell c.
    int32_t running = 0;
    for (int32_t c = 1; c <= cellCount_; ++c) {
        const int32_t count = cellBegin_[c];
        cellBegin_[c] = running;
        running += count;
    }
    cellBegin_[0] = 0;
}

void TerminalHashGrid::Sort() {
    const bool boxed = NumberCellsInBox();
    if (!boxed) NumberCellsByHash();
    // The scatter: every terminal takes the next free entry of its cell, pieces side by side,
    // so within a cell the entries are taken in whatever order the pieces get there. Counting
    // on cellBegin_[c + 1] leaves it at the end of cell c, where cell c + 1 begins.
    ForRanges(static_cast<size_t>(count_), kSortGrain, [this, boxed](size_t begin, size_t end) {
        for (size_t n = begin; n < end; ++n) {
            AddedTerminal& a = added_[n];
            if (boxed) a.cell = box_[a.cell];
            sorted_[CountOne(cellBegin_[a.cell + 1])] = static_cast<int32_t>(n);
        }
    });
    // Then, cells side by side, each cell's terminals are put back in pair order, which makes
    // the sort stable and the same whatever order the scatter took them in; the entries and
    // columns are copied in that order, and the cell's bounds taken from them.
    ForRanges(static_cast<size_t>(cellCount_), kCellGrain, [this](size_t begin, size_t end) {
        GatherCells(static_cast<int32_t>(begin), static_cast<int32_t>(end));
    });
}

void TerminalHashGrid::GatherCells(int32_t begin, int32_t end) {
    for (int32_t c = begin; c < end; ++c) {
        const int32_t first = cellBegin_[c], last = cellBegin_[c + 1];
        // Cells hold a few terminals: an insertion sort.
        for (int32_t q = first + 1; q < last; ++q) {
            const int32_t n = sorted_[q];
            int32_t p = q;
            for (; p > first && sorted_[p - 1] > n; --p) sorted_[p] = sorted_[p - 1];
            sorted_[p] = n;
        }
        CellBounds& b = bounds_[c];
        const Entry& firstEntry = staged_[sorted_[first]];
        b = CellBounds{firstEntry.position, firstEntry.position, firstEntry.radius};
        for (int32_t q = first; q < last; ++q) {
            const int32_t n = sorted_[q];
            const Entry& e = staged_[n];
            position_[n] = q;
            entries_[q] = e;
            x_[q] = e.position.x;
            y_[q] = e.position.y;
            z_[q] = e.position.z;
            radius_[q] = e.radius;
            rank_[q] = e.rank;
            i_[q] = e.latticeIndex.i;
            j_[q] = e.latticeIndex.j;
            k_[q] = e.latticeIndex.k;
            b.lo = Vector3(std::min(b.lo.x, e.position.x), std::min(b.lo.y, e.position.y), std::min(b.lo.z, e.position.z));
            b.hi = Vector3(std::max(b.hi.x, e.position.x), std::max(b.hi.y, e.position.y), std::max(b.hi.z, e.position.z));
            b.radius = std::max(b.radius, e.radius);
        }
    }
}

void TerminalHashGrid::WriteBack() {
    ForRanges(static_cast<size_t>(count_), kTerminalGrain, [this](size_t begin, size_t end) { WriteBack(begin, end); });
}

void TerminalHashGrid::WriteBack(size_t begin, size_t end) {
    for (size_t n = begin; n < end; ++n) added_[n].terminal->Displacement() = displacement_[n];
}

}  // namespace Physics
