#pragma once
// What a built testbed body holds in memory, by kind, counted from its containers' sizes (the
// bytes of their elements; allocator overhead and capacity beyond the size are not counted).

#include <cstddef>
#include <vector>

#include "Body.h"

namespace Testbed {

struct BodyMemory {
    size_t records = 0;    // terminal, bar, plate and region records and the terminal list
    size_t topology = 0;   // child and parent links, the regions' member lists, the orders along x
    size_t grids = 0;      // occupancy and the node of each kind at each cell
    size_t terminals = 0;

    size_t Total() const { return records + topology + grids; }
    double PerTerminal() const { return terminals ? static_cast<double>(Total()) / terminals : 0.0; }
};

template <typename T>
size_t BytesOf(const std::vector<T>& v) {
    return v.size() * sizeof(T);
}

inline BodyMemory MemoryOf(const Body& b) {
    BodyMemory m;
    m.terminals = b.terminals.size();
    m.records = BytesOf(b.terminals) + BytesOf(b.bars) + BytesOf(b.plates) + BytesOf(b.regions) +
                BytesOf(b.terminalList);
    m.topology = BytesOf(b.linkStorage) + BytesOf(b.parentLinkStorage) + BytesOf(b.memberStorage) +
                 BytesOf(b.platesAlongX) + BytesOf(b.regionsAlongX);
    m.grids = BytesOf(b.terminalGrid) + BytesOf(b.latticeTerminals) + BytesOf(b.latticeBars) +
              BytesOf(b.latticePlates) + BytesOf(b.latticeRegions);
    return m;
}

}  // namespace Testbed
