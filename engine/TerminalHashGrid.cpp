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
    pieceCounts_.assign(terminals / kPieceEntries + 2, 0);
    box_.resize(kBoxCellsPerTerminal * terminals);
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
        staged_[place] = Entry{position, terminal->radius, place, rank, terminal->latticeIndex,
                               body->selfCollisionSkipDistance,
                               (terminal->surface ? kSurface : 0) | (body->surfaceCollisions ? 0 : kBodySkipsSurfacePairs)};
        displacement_[place] = terminal->Displacement();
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
    std::fill(box_.begin(), box_.begin() + static_cast<ptrdiff_t>(volume), -1);
    for (int32_t n = 0; n < count_; ++n) {
        AddedTerminal& a = added_[n];
        const uint64_t i = static_cast<uint64_t>(a.coordinate[0] - boxLo_[0]);
        const uint64_t j = static_cast<uint64_t>(a.coordinate[1] - boxLo_[1]);
        const uint64_t k = static_cast<uint64_t>(a.coordinate[2] - boxLo_[2]);
        a.cell = static_cast<int32_t>((i * boxExtent_[1] + j) * boxExtent_[2] + k);
        box_[a.cell] = 0;
    }
    // The margin holds no terminal, so the walk covers the inner box only.
    for (uint64_t i = 1; i + 1 < boxExtent_[0]; ++i)
        for (uint64_t j = 1; j + 1 < boxExtent_[1]; ++j) {
            int32_t* row = &box_[(i * boxExtent_[1] + j) * boxExtent_[2]];
            for (uint64_t k = 1; k + 1 < boxExtent_[2]; ++k) {
                if (row[k] < 0) continue;
                row[k] = cellCount_;
                cells_[cellCount_] = CellRecord{{static_cast<int32_t>(boxLo_[0] + static_cast<int64_t>(i)),
                                                 static_cast<int32_t>(boxLo_[1] + static_cast<int64_t>(j)),
                                                 static_cast<int32_t>(boxLo_[2] + static_cast<int64_t>(k))},
                                                static_cast<int32_t>(row - box_.data()) + static_cast<int32_t>(k)};
                cellBegin_[++cellCount_] = 0;
            }
        }
    for (int32_t n = 0; n < count_; ++n) {
        AddedTerminal& a = added_[n];
        a.cell = box_[a.cell];
        ++cellBegin_[a.cell + 1];
    }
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
}

void TerminalHashGrid::Sort() {
    if (!NumberCellsInBox()) NumberCellsByHash();
    // Counts to first positions, then a stable scatter: afterwards cellBegin_[c + 1] has moved
    // on to the end of cell c, which is where cell c + 1 begins.
    int32_t running = 0;
    for (int32_t c = 1; c <= cellCount_; ++c) {
        const int32_t count = cellBegin_[c];
        cellBegin_[c] = running;
        running += count;
    }
    cellBegin_[0] = 0;
    for (int32_t n = 0; n < count_; ++n) {
        const Entry& e = staged_[n];
        const int32_t q = cellBegin_[added_[n].cell + 1]++;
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
    }
    // Each cell's bounds from its own entries, cells side by side.
    ForRanges(static_cast<size_t>(cellCount_), kTerminalGrain, [this](size_t begin, size_t end) {
        BoundCells(static_cast<int32_t>(begin), static_cast<int32_t>(end));
    });
}

void TerminalHashGrid::BoundCells(int32_t begin, int32_t end) {
    for (int32_t c = begin; c < end; ++c) {
        CellBounds& b = bounds_[c];
        const Entry& first = entries_[cellBegin_[c]];
        b = CellBounds{first.position, first.position, first.radius};
        for (int32_t q = cellBegin_[c] + 1; q < cellBegin_[c + 1]; ++q) {
            const Entry& e = entries_[q];
            b.lo = Vector3(std::min(b.lo.x, e.position.x), std::min(b.lo.y, e.position.y), std::min(b.lo.z, e.position.z));
            b.hi = Vector3(std::max(b.hi.x, e.position.x), std::max(b.hi.y, e.position.y), std::max(b.hi.z, e.position.z));
            b.radius = std::max(b.radius, e.radius);
        }
    }
}

void TerminalHashGrid::WriteBack() {
    ForRanges(static_cast<size_t>(count_), kTerminalGrain, [this](size_t begin, size_t end) {
        for (size_t n = begin; n < end; ++n) added_[n].terminal->Displacement() = displacement_[n];
    });
}

}  // namespace Physics
