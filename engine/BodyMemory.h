#pragma once
// What a built body holds in memory, by kind, counted from its containers' sizes (the bytes of
// their elements; allocator overhead and capacity beyond the size are not counted).

#include <cstddef>

#include "Body.h"

namespace Physics {

struct BodyMemory {
    size_t records = 0;   // terminal and region records, the link table and the lattice grids
    size_t hot = 0;       // the state a step sweeps: positions, previous positions, ...
    size_t rest = 0;      // rest positions and rest lengths
    size_t solver = 0;    // the solver's and fracture pass's arrays
    size_t terminals = 0;

    size_t Total() const { return records + hot + rest + solver; }
    double PerTerminal() const { return terminals ? static_cast<double>(Total()) / terminals : 0.0; }
};

template <typename T>
size_t BytesOf(const std::vector<T>& v) {
    return v.size() * sizeof(T);
}

inline BodyMemory MemoryOf(const Body& b) {
    BodyMemory m;
    m.terminals = b.terminals.size();
    m.records = BytesOf(b.terminals) + BytesOf(b.regions) + BytesOf(b.links);
    m.records += BytesOf(b.latticeCells.terminal);
    for (const auto& plane : b.terminalGrid)
        for (const auto& row : plane) m.records += (row.size() + 7) / 8;
    m.hot = b.positions.Bytes() + b.previousPositions.Bytes() + b.hasPreviousPositions.Bytes() +
            b.displacements.Bytes() + b.deformationGradients.Bytes() + b.regionCounts.Bytes();
    m.rest = b.axisRestLengths.Bytes();
    // The shared rest positions count for each body holding them by its share.
    if (b.restShape) m.rest += b.restShape->positions.Bytes() / static_cast<size_t>(b.restShape.use_count());
    const Body::SolverScratch& s = b.scratch;
    m.solver = BytesOf(s.inverseCounts) + BytesOf(s.sumsA) + BytesOf(s.sumsB) + BytesOf(s.cachedMass) +
               BytesOf(s.aqqInverse) + BytesOf(s.restSums);
    return m;
}

}  // namespace Physics
