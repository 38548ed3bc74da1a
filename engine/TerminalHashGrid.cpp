#include "TerminalHashGrid.h"

#include <algorithm>

#include "Body.h"

namespace Physics {

void TerminalHashGrid::Reserve(size_t terminals) {
    if (terminals <= Capacity()) return;
    added_.resize(terminals);
    position_.resize(terminals);
    displacement_.resize(terminals);
    entries_.resize(terminals);
    cells_.resize(terminals);
    bounds_.resize(terminals);
    cellBegin_.assign(terminals + 1, 0);
    // A resting pile has a contact for every few dozen terminals; four per terminal leave room
    // for bodies pressed hard together.
    pairs_.resize(4 * terminals);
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
    return ++pass_;
}

int32_t TerminalHashGrid::FindCell(int32_t ci, int32_t cj, int32_t ck) const {
    for (uint32_t s = SlotOf(ci, cj, ck);; s = (s + 1) & slotMask_) {
        const Slot& slot = slots_[s];
        if (slot.pass != pass_) return -1;
        if (slot.coordinate[0] == ci && slot.coordinate[1] == cj && slot.coordinate[2] == ck) return slot.cell;
    }
}

void TerminalHashGrid::Add(Terminal* terminal, int32_t rank) {
    const int32_t ci = CellCoordinate(terminal->position.x);
    const int32_t cj = CellCoordinate(terminal->position.y);
    const int32_t ck = CellCoordinate(terminal->position.z);
    // Probing ends at the cell's slot or at a free one: there are more slots than terminals.
    uint32_t s = SlotOf(ci, cj, ck);
    while (slots_[s].pass == pass_ &&
           !(slots_[s].coordinate[0] == ci && slots_[s].coordinate[1] == cj && slots_[s].coordinate[2] == ck))
        s = (s + 1) & slotMask_;
    Slot& slot = slots_[s];
    if (slot.pass != pass_) {
        slot = Slot{{ci, cj, ck}, pass_, cellCount_};
        cells_[cellCount_] = CellRecord{{ci, cj, ck}};
        cellBegin_[++cellCount_] = 0;
    }
    added_[count_++] = AddedTerminal{terminal, slot.cell, rank};
    ++cellBegin_[slot.cell + 1];
}

void TerminalHashGrid::Sort() {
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
        const AddedTerminal& a = added_[n];
        const Terminal* t = a.terminal;
        const Body* body = t->body;
        const int32_t q = cellBegin_[a.cell + 1]++;
        position_[n] = q;
        entries_[q] = Entry{t->position, t->radius, n, a.rank, t->latticeIndex, body->selfCollisionSkipDistance,
                            (t->surface ? kSurface : 0) | (body->surfaceCollisions ? 0 : kBodySkipsSurfacePairs)};
        displacement_[n] = t->displacement;
    }
    for (int32_t c = 0; c < cellCount_; ++c) {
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
    for (int32_t n = 0; n < count_; ++n) added_[n].terminal->displacement = displacement_[n];
}

}  // namespace Physics
