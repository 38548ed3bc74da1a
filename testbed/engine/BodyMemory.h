#pragma once
// What a built testbed body holds in memory, by kind, counted from its containers' sizes (the
// bytes of their elements; allocator overhead and capacity beyond the size are not counted).
// The shape a body shares with the other bodies of its definition counts for each of them by
// its share: its bytes divided by the number of bodies holding it.

#include <cstddef>
#include <vector>

#include "Body.h"

namespace Testbed {

struct BodyMemory {
    size_t records = 0;     // the body's own: terminal, bar, plate and region state, the terminal list
    size_t grids = 0;       // the body's own occupancy
    double shape = 0.0;     // this body's share of its shape: links, members, rest shape, grids
    size_t shapeBytes = 0;  // the whole shape
    long sharers = 0;       // bodies holding that shape
    size_t terminals = 0;

    double Total() const { return static_cast<double>(records + grids) + shape; }
    double PerTerminal() const { return terminals ? Total() / static_cast<double>(terminals) : 0.0; }
};

template <typename T>
size_t BytesOf(const std::vector<T>& v) {
    return v.size() * sizeof(T);
}

inline size_t MemoryOf(const LatticeShape& s) {
    return sizeof(LatticeShape) + BytesOf(s.occupancy) + BytesOf(s.terminalIndices) + BytesOf(s.restPositions) +
           BytesOf(s.neighbors) + BytesOf(s.axisRestLengths) + BytesOf(s.terminalShares) +
           BytesOf(s.firstTerminalParent) + BytesOf(s.terminalParents) + BytesOf(s.bars) + BytesOf(s.plates) +
           BytesOf(s.regions) + BytesOf(s.barChildren) + BytesOf(s.plateChildren) + BytesOf(s.regionChildren) +
           BytesOf(s.barParents) + BytesOf(s.plateParents) + BytesOf(s.firstMember) + BytesOf(s.members) +
           BytesOf(s.platesAlongX) + BytesOf(s.regionsAlongX) + BytesOf(s.cellTerminals) + BytesOf(s.cellBars) +
           BytesOf(s.cellPlates);
}

inline BodyMemory MemoryOf(const Body& b) {
    BodyMemory m;
    m.terminals = b.terminals.size();
    m.records = BytesOf(b.terminals) + BytesOf(b.bars) + BytesOf(b.plates) + BytesOf(b.regions) +
                BytesOf(b.terminalList);
    m.grids = BytesOf(b.terminalGrid);
    if (b.shape) {
        m.shapeBytes = MemoryOf(*b.shape);
        m.sharers = b.shape.use_count();
        m.shape = static_cast<double>(m.shapeBytes) / static_cast<double>(m.sharers);
    }
    return m;
}

}  // namespace Testbed
