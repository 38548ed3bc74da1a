#include "LatticeShape.h"

#include <algorithm>

#include "SharedShapes.h"

namespace Testbed {

namespace {

// Cells of the window of half-width w - 1 around c, clipped to 0 .. size - 1.
struct Window {
    int32_t first, last;
    Window(int32_t c, int32_t w, int32_t size)
        : first(std::max(0, c - w + 1)), last(std::min(c + w - 1, size - 1)) {}
};

// Occupied cells along y, as prefix counts per (i, k) column, so the existence of a bar and
// the number of its terminals cost one subtraction instead of a walk along its window.
class ColumnCounts {
public:
    explicit ColumnCounts(const LatticeShape& shape)
        : shape_(shape), prefix_(static_cast<size_t>(shape.width) * shape.depth * (shape.height + 1), 0) {
        for (int32_t i = 0; i < shape.width; ++i)
            for (int32_t k = 0; k < shape.depth; ++k) {
                int32_t* column = &prefix_[Column(i, k)];
                for (int32_t j = 0; j < shape.height; ++j)
                    column[j + 1] = column[j] + (shape.occupancy[shape.CellIndex(i, j, k)] ? 1 : 0);
            }
    }
    // Occupied cells (i, j', k) for j' in the window around j.
    int32_t InWindow(int32_t i, int32_t j, int32_t k) const {
        const Window y(j, shape_.filterWidth, shape_.height);
        const int32_t* column = &prefix_[Column(i, k)];
        return column[y.last + 1] - column[y.first];
    }

private:
    size_t Column(int32_t i, int32_t k) const {
        return (static_cast<size_t>(i) * shape_.depth + k) * (shape_.height + 1);
    }
    const LatticeShape& shape_;
    std::vector<int32_t> prefix_;
};

// Marks the cells that hold a bar or a plate: a region centred on g needs, in every column
// (i, gj, k) of its cube that has a terminal within reach along y, a bar on its own row, and
// a plate at (i, gj, gk) wherever one of those bars exists for that i.
void MarkBarsAndPlates(const LatticeShape& shape, const ColumnCounts& counts, std::vector<char>& barAt,
                       std::vector<char>& plateAt) {
    const int32_t w = shape.filterWidth;
    for (int32_t gi = 0; gi < shape.width; ++gi)
        for (int32_t gj = 0; gj < shape.height; ++gj)
            for (int32_t gk = 0; gk < shape.depth; ++gk) {
                if (!shape.occupancy[shape.CellIndex(gi, gj, gk)]) continue;
                const Window x(gi, w, shape.width), z(gk, w, shape.depth);
                for (int32_t i = x.first; i <= x.last; ++i) {
                    bool anyBar = false;
                    for (int32_t k = z.first; k <= z.last; ++k)
                        if (counts.InWindow(i, gj, k) > 0) {
                            barAt[shape.CellIndex(i, gj, k)] = 1;
                            anyBar = true;
                        }
                    if (anyBar) plateAt[shape.CellIndex(i, gj, gk)] = 1;
                }
            }
}

inline void SetMass(NodeShape& node, double mass) {
    node.mass = mass;
    node.inverseMass = mass != 0.0 ? 1.0 / mass : 0.0;
}

// 1 / number of parents; a node without parents (a region) never passes a goal down.
inline double ShareOf(int32_t parentCount) { return parentCount > 0 ? 1.0 / parentCount : 0.0; }

// Mass and mass-weighted rest centroid of a node from its children, added in child order.
template <typename ChildMass, typename ChildRest>
void SetMassAndRest(NodeShape& node, const std::vector<int32_t>& children, const ChildMass& massOf,
                    const ChildRest& restOf) {
    double mass = 0.0;
    for (int32_t c = 0; c < node.childCount; ++c) mass += massOf(children[node.firstChild + c]);
    SetMass(node, mass);
    Vector3 sum;
    for (int32_t c = 0; c < node.childCount; ++c) {
        const int32_t child = children[node.firstChild + c];
        sum += restOf(child) * massOf(child);
    }
    node.restPosition = sum * node.inverseMass;
}

// The parent lists of `childCount` children from the parents' child lists: every child lists
// its parents in the parents' order. first gets childCount + 1 offsets.
void GatherParents(const std::vector<NodeShape>& parents, const std::vector<int32_t>& children, size_t childCount,
                   std::vector<int32_t>& first, std::vector<int32_t>& parentList) {
    first.assign(childCount + 1, 0);
    for (const NodeShape& parent : parents)
        for (int32_t c = 0; c < parent.childCount; ++c) ++first[children[parent.firstChild + c] + 1];
    for (size_t n = 0; n < childCount; ++n) first[n + 1] += first[n];
    parentList.assign(static_cast<size_t>(first[childCount]), -1);
    std::vector<int32_t> filled(first.begin(), first.end() - 1);
    for (size_t p = 0; p < parents.size(); ++p) {
        const NodeShape& parent = parents[p];
        for (int32_t c = 0; c < parent.childCount; ++c)
            parentList[filled[children[parent.firstChild + c]]++] = static_cast<int32_t>(p);
    }
}

// Indices of the nodes on `cells`, ordered with x innermost, then z, then y.
std::vector<int32_t> IndicesAlongX(const LatticeShape& shape, const std::vector<int32_t>& cells, size_t count) {
    std::vector<int32_t> order(count);
    size_t next = 0;
    for (int32_t j = 0; j < shape.height; ++j)
        for (int32_t k = 0; k < shape.depth; ++k)
            for (int32_t i = 0; i < shape.width; ++i)
                if (const int32_t node = cells[shape.CellIndex(i, j, k)]; node >= 0) order[next++] = node;
    return order;
}

}  // namespace

bool LatticeShape::Defines(const LatticeDefinition& d) const {
    return width == d.width && height == d.height && depth == d.depth && filterWidth == d.filterWidth &&
           spacing.x == d.spacing.x && spacing.y == d.spacing.y && spacing.z == d.spacing.z &&
           occupancy == *d.occupancy;
}

std::shared_ptr<const LatticeShape> LatticeShape::Of(const LatticeDefinition& definition) {
    return Physics::SharedShapes<LatticeShape>::FindOrMake(
        [&definition](const LatticeShape& shape) { return shape.Defines(definition); },
        [&definition] { return Make(definition); });
}

std::shared_ptr<const LatticeShape> LatticeShape::Make(const LatticeDefinition& definition) {
    auto shape = std::make_shared<LatticeShape>();
    LatticeShape& s = *shape;
    s.width = definition.width;
    s.height = definition.height;
    s.depth = definition.depth;
    s.occupancy = *definition.occupancy;
    s.spacing = definition.spacing;
    s.filterWidth = definition.filterWidth;
    const int32_t w = s.filterWidth;
    const size_t cells = s.occupancy.size();

    // 1. Terminals in cell order, their neighbours and rest lengths.
    s.cellTerminals.assign(cells, -1);
    for (int32_t i = 0; i < s.width; ++i)
        for (int32_t j = 0; j < s.height; ++j)
            for (int32_t k = 0; k < s.depth; ++k) {
                const int64_t cell = s.CellIndex(i, j, k);
                if (!s.occupancy[cell]) continue;
                s.cellTerminals[cell] = static_cast<int32_t>(s.restPositions.size());
                s.terminalIndices.push_back(LatticeIndex{i, j, k});
                s.restPositions.push_back(Vector3(i * s.spacing.x, j * s.spacing.y, k * s.spacing.z));
            }
    const size_t terminalCount = s.restPositions.size();
    static constexpr int32_t kStep[kDirectionCount][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                                          {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    s.neighbors.assign(kDirectionCount * terminalCount, -1);
    s.axisRestLengths.assign(terminalCount, Vector3());
    for (size_t t = 0; t < terminalCount; ++t) {
        const LatticeIndex& c = s.terminalIndices[t];
        for (int dir = 0; dir < kDirectionCount; ++dir) {
            const int32_t u = s.TerminalAt(c.i + kStep[dir][0], c.j + kStep[dir][1], c.k + kStep[dir][2]);
            s.neighbors[kDirectionCount * t + dir] = u;
            if (u >= 0) s.axisRestLengths[t][dir / 2] += (s.restPositions[u] - s.restPositions[t]).Length();
        }
    }

    // 2. Which cells hold a bar or a plate; the bars and plates in cell order.
    ColumnCounts counts(s);
    std::vector<char> barAt(cells, 0), plateAt(cells, 0);
    MarkBarsAndPlates(s, counts, barAt, plateAt);
    s.cellBars.assign(cells, -1);
    s.cellPlates.assign(cells, -1);
    for (int32_t i = 0; i < s.width; ++i)
        for (int32_t j = 0; j < s.height; ++j)
            for (int32_t k = 0; k < s.depth; ++k) {
                const int64_t cell = s.CellIndex(i, j, k);
                if (barAt[cell]) {
                    s.cellBars[cell] = static_cast<int32_t>(s.bars.size());
                    s.bars.emplace_back().latticeIndex = LatticeIndex{i, j, k};
                }
                if (plateAt[cell]) {
                    s.cellPlates[cell] = static_cast<int32_t>(s.plates.size());
                    s.plates.emplace_back().latticeIndex = LatticeIndex{i, j, k};
                }
            }
    s.regions.resize(terminalCount);
    for (size_t t = 0; t < terminalCount; ++t) s.regions[t].latticeIndex = s.terminalIndices[t];

    // 3. Children: terminals into bars along y, bars into plates along z, plates into regions
    // along x, each window walked from its low end. Masses and rest centroids bottom-up.
    for (NodeShape& bar : s.bars) {
        const LatticeIndex& c = bar.latticeIndex;
        bar.firstChild = static_cast<int32_t>(s.barChildren.size());
        const Window y(c.j, w, s.height);
        for (int32_t j2 = y.first; j2 <= y.last; ++j2)
            if (const int32_t u = s.TerminalAt(c.i, j2, c.k); u >= 0) s.barChildren.push_back(u);
        bar.childCount = static_cast<int32_t>(s.barChildren.size()) - bar.firstChild;
        SetMassAndRest(
            bar, s.barChildren, [](int32_t) { return 1.0; }, [&s](int32_t u) { return s.restPositions[u]; });
    }
    for (NodeShape& plate : s.plates) {
        const LatticeIndex& c = plate.latticeIndex;
        plate.firstChild = static_cast<int32_t>(s.plateChildren.size());
        const Window z(c.k, w, s.depth);
        for (int32_t k2 = z.first; k2 <= z.last; ++k2)
            if (const int32_t b = s.cellBars[s.CellIndex(c.i, c.j, k2)]; b >= 0) s.plateChildren.push_back(b);
        plate.childCount = static_cast<int32_t>(s.plateChildren.size()) - plate.firstChild;
        SetMassAndRest(
            plate, s.plateChildren, [&s](int32_t b) { return s.bars[b].mass; },
            [&s](int32_t b) { return s.bars[b].restPosition; });
    }
    for (NodeShape& region : s.regions) {
        const LatticeIndex& c = region.latticeIndex;
        region.firstChild = static_cast<int32_t>(s.regionChildren.size());
        const Window x(c.i, w, s.width);
        for (int32_t i2 = x.first; i2 <= x.last; ++i2)
            if (const int32_t p = s.cellPlates[s.CellIndex(i2, c.j, c.k)]; p >= 0) s.regionChildren.push_back(p);
        region.childCount = static_cast<int32_t>(s.regionChildren.size()) - region.firstChild;
        SetMassAndRest(
            region, s.regionChildren, [&s](int32_t p) { return s.plates[p].mass; },
            [&s](int32_t p) { return s.plates[p].restPosition; });
    }

    // 4. Parents, in the parents' order, and the shares of the goals coming down.
    GatherParents(s.bars, s.barChildren, terminalCount, s.firstTerminalParent, s.terminalParents);
    std::vector<int32_t> first;
    GatherParents(s.plates, s.plateChildren, s.bars.size(), first, s.barParents);
    for (size_t b = 0; b < s.bars.size(); ++b) {
        s.bars[b].firstParent = first[b];
        s.bars[b].parentCount = first[b + 1] - first[b];
        s.bars[b].parentShare = ShareOf(s.bars[b].parentCount);
    }
    GatherParents(s.regions, s.regionChildren, s.plates.size(), first, s.plateParents);
    for (size_t p = 0; p < s.plates.size(); ++p) {
        s.plates[p].firstParent = first[p];
        s.plates[p].parentCount = first[p + 1] - first[p];
        s.plates[p].parentShare = ShareOf(s.plates[p].parentCount);
    }
    s.terminalShares.resize(terminalCount);
    for (size_t t = 0; t < terminalCount; ++t)
        s.terminalShares[t] = ShareOf(s.firstTerminalParent[t + 1] - s.firstTerminalParent[t]);

    // 5. The member lists: the terminals below each region, plate by plate, bar by bar.
    s.firstMember.assign(terminalCount + 1, 0);
    for (size_t r = 0; r < terminalCount; ++r) {
        const NodeShape& region = s.regions[r];
        for (int32_t c = 0; c < region.childCount; ++c) {
            const NodeShape& plate = s.plates[s.regionChildren[region.firstChild + c]];
            for (int32_t d = 0; d < plate.childCount; ++d) {
                const NodeShape& bar = s.bars[s.plateChildren[plate.firstChild + d]];
                for (int32_t e = 0; e < bar.childCount; ++e) s.members.push_back(s.barChildren[bar.firstChild + e]);
            }
        }
        s.firstMember[r + 1] = static_cast<int32_t>(s.members.size());
    }

    // 6. The passes along x visit plates and regions with x innermost.
    s.platesAlongX = IndicesAlongX(s, s.cellPlates, s.plates.size());
    s.regionsAlongX = IndicesAlongX(s, s.cellTerminals, s.regions.size());

    // Lists grown by push_back hold spare room; a shape lives as long as its bodies.
    for (std::vector<int32_t>* list : {&s.barChildren, &s.plateChildren, &s.regionChildren, &s.members})
        list->shrink_to_fit();
    s.terminalIndices.shrink_to_fit();
    s.restPositions.shrink_to_fit();
    s.bars.shrink_to_fit();
    s.plates.shrink_to_fit();
    return shape;
}

}  // namespace Testbed
