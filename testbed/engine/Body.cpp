#include "Body.h"

#include <algorithm>

#include "Parallel.h"
#include "PhysicsException.h"
#include "TerminalMotion.h"

namespace Testbed {

using Physics::PhysicsException;

void Body::SetDimensions(int32_t w, int32_t h, int32_t d) {
    if (built) throw PhysicsException("A built body cannot be resized");
    if (w < 0 || h < 0 || d < 0)
        throw PhysicsException("Lattice size %d x %d x %d has a negative dimension", w, h, d);
    width = w;
    height = h;
    depth = d;
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(d);
    terminalGrid.assign(cells, 0);
    latticeTerminals.assign(cells, nullptr);
    latticeBars.assign(cells, nullptr);
    latticePlates.assign(cells, nullptr);
    latticeRegions.assign(cells, nullptr);
    dimensionsSet = true;
}

Terminal* Body::TerminalAt(int32_t i, int32_t j, int32_t k) const {
    if (i < 0 || j < 0 || k < 0 || i >= width || j >= height || k >= depth) return nullptr;
    const int64_t cell = CellIndex(i, j, k);
    return cell < static_cast<int64_t>(latticeTerminals.size()) ? latticeTerminals[cell] : nullptr;
}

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
    explicit ColumnCounts(const Body& body)
        : body_(body), prefix_(static_cast<size_t>(body.width) * body.depth * (body.height + 1), 0) {
        for (int32_t i = 0; i < body.width; ++i)
            for (int32_t k = 0; k < body.depth; ++k) {
                int32_t* column = &prefix_[Column(i, k)];
                for (int32_t j = 0; j < body.height; ++j)
                    column[j + 1] = column[j] + (body.Occupied(i, j, k) ? 1 : 0);
            }
    }
    // Occupied cells (i, j', k) for j' in the window around j.
    int32_t InWindow(int32_t i, int32_t j, int32_t k) const {
        const Window y(j, body_.filterWidth, body_.height);
        const int32_t* column = &prefix_[Column(i, k)];
        return column[y.last + 1] - column[y.first];
    }

private:
    size_t Column(int32_t i, int32_t k) const {
        return (static_cast<size_t>(i) * body_.depth + k) * (body_.height + 1);
    }
    const Body& body_;
    std::vector<int32_t> prefix_;
};

// Marks the cells that hold a bar or a plate: a region centred on g needs, in every column
// (i, gj, k) of its cube that has a terminal within reach along y, a bar on its own row, and
// a plate at (i, gj, gk) wherever one of those bars exists for that i.
void MarkBarsAndPlates(const Body& body, const ColumnCounts& counts, std::vector<char>& barAt,
                       std::vector<char>& plateAt) {
    const int32_t w = body.filterWidth;
    for (int32_t gi = 0; gi < body.width; ++gi)
        for (int32_t gj = 0; gj < body.height; ++gj)
            for (int32_t gk = 0; gk < body.depth; ++gk) {
                if (!body.Occupied(gi, gj, gk)) continue;
                const Window x(gi, w, body.width), z(gk, w, body.depth);
                for (int32_t i = x.first; i <= x.last; ++i) {
                    bool anyBar = false;
                    for (int32_t k = z.first; k <= z.last; ++k)
                        if (counts.InWindow(i, gj, k) > 0) {
                            barAt[body.CellIndex(i, gj, k)] = 1;
                            anyBar = true;
                        }
                    if (anyBar) plateAt[body.CellIndex(i, gj, gk)] = 1;
                }
            }
}

template <typename Node>
Node* NodeAt(const std::vector<Node*>& lattice, const Body& body, int32_t i, int32_t j, int32_t k) {
    return lattice[body.CellIndex(i, j, k)];
}

// Appends the link (child, parent) to the parent's child links; the parent's link array must
// have room for it. Parent links are filled in a later pass, once every child's count is known.
inline void AddChild(LatticeNode& parent, LatticeNode& child) {
    Link& link = parent.children[parent.childCount++];
    link.child = &child;
    link.parent = &parent;
}

inline void SetMass(LatticeNode& node, double mass) {
    node.mass = mass;
    node.inverseMass = mass != 0.0 ? 1.0 / mass : 0.0;
}

double ChildMass(const LatticeNode& node) {
    double mass = 0.0;
    for (int32_t c = 0; c < node.childCount; ++c) mass += node.children[c].child->mass;
    return mass;
}

// Mass-weighted mean of the children's rest positions.
Vector3 RestCentroid(const LatticeNode& node) {
    Vector3 sum;
    for (int32_t c = 0; c < node.childCount; ++c) {
        const LatticeNode& child = *node.children[c].child;
        sum += child.restPosition * child.mass;
    }
    return sum * node.inverseMass;
}

// 1 / number of parents; a node without parents (a region) never passes a goal down.
inline double ShareOf(const LatticeNode& node) { return node.parentCount > 0 ? 1.0 / node.parentCount : 0.0; }

// Hands every node of `nodes` its slice of the parent-link storage, sized by the parent
// counts that `CountParents` gathered, and resets the counts for the fill pass.
template <typename Node>
void SliceParents(std::vector<Node>& nodes, Link**& next) {
    for (Node& node : nodes) {
        node.parents = next;
        next += node.parentCount;
        node.parentCount = 0;
    }
}

// Indices into `nodes` of the nodes on `lattice`, ordered with x innermost, then z, then y.
template <typename Node>
std::vector<int32_t> IndicesAlongX(const Body& body, const std::vector<Node*>& lattice,
                                   const std::vector<Node>& nodes) {
    std::vector<int32_t> order(nodes.size());
    size_t next = 0;
    for (int32_t j = 0; j < body.height; ++j)
        for (int32_t k = 0; k < body.depth; ++k)
            for (int32_t i = 0; i < body.width; ++i)
                if (const Node* node = lattice[body.CellIndex(i, j, k)])
                    order[next++] = static_cast<int32_t>(node - nodes.data());
    return order;
}

}  // namespace

void Body::Build() {
    if (built) throw PhysicsException("Body::Build called twice on one body");
    CheckFilterWidth(filterWidth);
    const size_t cells =
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(depth);
    if (!dimensionsSet || width < 0 || height < 0 || depth < 0 || terminalGrid.size() != cells ||
        latticeTerminals.size() != cells || latticeBars.size() != cells || latticePlates.size() != cells ||
        latticeRegions.size() != cells)
        throw PhysicsException("Lattice grids do not match the size %d x %d x %d; call SetDimensions", width,
                               height, depth);
    built = true;
    CreateTerminals();
    LinkNodes();
    UpdateRegions();
}

void Body::SetFilterWidth(int32_t w) {
    CheckFilterWidth(w);
    if (w == filterWidth) return;
    filterWidth = w;
    if (!built) return;
    // Terminals and regions stay where they are: only their links and member lists go. Every
    // region is as Build leaves it before linking; UpdateRegions gives it its match again.
    for (Terminal& terminal : terminals) {
        terminal.parents = nullptr;
        terminal.parentCount = 0;
        terminal.parentShare = 0.0;
    }
    for (Region& region : regions) {
        Region unlinked;
        unlinked.body = region.body;
        unlinked.centre = region.centre;
        unlinked.latticeIndex = region.latticeIndex;
        region = unlinked;
    }
    LinkNodes();
    UpdateRegions();
}

void Body::CheckFilterWidth(int32_t w) {
    if (w < 1 || w > kMaxFilterWidth)
        throw PhysicsException("filterWidth %d is outside 1..%d", w, kMaxFilterWidth);
}

void Body::CreateTerminals() {
    size_t terminalCount = 0;
    for (char cell : terminalGrid) terminalCount += cell != 0;
    terminals.assign(terminalCount, Terminal());
    regions.assign(terminalCount, Region());
    terminalList.assign(terminalCount, nullptr);

    // In cell order, each with the region centred on it.
    size_t t = 0;
    for (int32_t i = 0; i < width; ++i)
        for (int32_t j = 0; j < height; ++j)
            for (int32_t k = 0; k < depth; ++k) {
                const int64_t cell = CellIndex(i, j, k);
                if (!terminalGrid[cell]) continue;
                const LatticeIndex index{i, j, k};
                Terminal& terminal = terminals[t];
                Region& region = regions[t];
                terminalList[t] = &terminal;
                ++t;
                latticeTerminals[cell] = &terminal;
                terminal.body = this;
                terminal.latticeIndex = index;
                terminal.restPosition = Vector3(i * terminalSpacing.x, j * terminalSpacing.y, k * terminalSpacing.z);
                terminal.position = origin + terminal.restPosition;
                SetMass(terminal, 1.0);
                latticeRegions[cell] = &region;
                region.body = this;
                region.latticeIndex = index;
                region.centre = &terminal;
                terminal.region = &region;
            }

    // Neighbours and rest lengths.
    static constexpr int32_t kStep[kDirectionCount][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                                          {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (Terminal& terminal : terminals) {
        const LatticeIndex& c = terminal.latticeIndex;
        for (int dir = 0; dir < kDirectionCount; ++dir) {
            Terminal* u = TerminalAt(c.i + kStep[dir][0], c.j + kStep[dir][1], c.k + kStep[dir][2]);
            terminal.neighbor[dir] = u;
            if (u) terminal.axisRestLength[dir / 2] += (u->restPosition - terminal.restPosition).Length();
        }
    }
}

void Body::LinkNodes() {
    const int32_t w = filterWidth;
    const size_t cells = terminalGrid.size();

    // 1. Which cells hold a bar or a plate.
    ColumnCounts counts(*this);
    std::vector<char> barAt(cells, 0), plateAt(cells, 0);
    MarkBarsAndPlates(*this, counts, barAt, plateAt);

    // 2. Count every bar, plate and child link, then size each array exactly once: nodes,
    // lattices and links point into each other from here on. Arrays of a former width are
    // replaced, not refilled, so a narrower width gives their memory back.
    size_t barCount = 0, plateCount = 0, linkCount = 0;
    for (int32_t i = 0; i < width; ++i)
        for (int32_t j = 0; j < height; ++j)
            for (int32_t k = 0; k < depth; ++k) {
                const int64_t cell = CellIndex(i, j, k);
                if (terminalGrid[cell]) {
                    const Window x(i, w, width);
                    for (int32_t i2 = x.first; i2 <= x.last; ++i2) linkCount += plateAt[CellIndex(i2, j, k)];
                }
                if (barAt[cell]) {
                    ++barCount;
                    linkCount += counts.InWindow(i, j, k);
                }
                if (plateAt[cell]) {
                    ++plateCount;
                    const Window z(k, w, depth);
                    for (int32_t k2 = z.first; k2 <= z.last; ++k2) linkCount += barAt[CellIndex(i, j, k2)];
                }
            }
    bars = std::vector<Bar>(barCount);
    plates = std::vector<Plate>(plateCount);
    linkStorage = std::vector<Link>(linkCount);
    parentLinkStorage = std::vector<Link*>(linkCount, nullptr);
    latticeBars.assign(cells, nullptr);
    latticePlates.assign(cells, nullptr);

    // 3. Create the bars and plates in cell order, each with its slice of the child-link storage.
    Link* nextLink = linkStorage.data();
    size_t b = 0, p = 0;
    for (int32_t i = 0; i < width; ++i)
        for (int32_t j = 0; j < height; ++j)
            for (int32_t k = 0; k < depth; ++k) {
                const int64_t cell = CellIndex(i, j, k);
                const LatticeIndex index{i, j, k};
                if (barAt[cell]) {
                    Bar& bar = bars[b++];
                    latticeBars[cell] = &bar;
                    bar.latticeIndex = index;
                }
                if (plateAt[cell]) {
                    Plate& plate = plates[p++];
                    latticePlates[cell] = &plate;
                    plate.latticeIndex = index;
                }
            }
    // Child links of all bars, then all plates, then all regions, each node's in one run.
    for (Bar& bar : bars) {
        bar.children = nextLink;
        nextLink += counts.InWindow(bar.latticeIndex.i, bar.latticeIndex.j, bar.latticeIndex.k);
    }
    for (Plate& plate : plates) {
        const LatticeIndex& c = plate.latticeIndex;
        plate.children = nextLink;
        const Window z(c.k, w, depth);
        for (int32_t k2 = z.first; k2 <= z.last; ++k2) nextLink += barAt[CellIndex(c.i, c.j, k2)];
    }
    for (Region& region : regions) {
        const LatticeIndex& c = region.latticeIndex;
        region.children = nextLink;
        const Window x(c.i, w, width);
        for (int32_t i2 = x.first; i2 <= x.last; ++i2) nextLink += plateAt[CellIndex(i2, c.j, c.k)];
    }

    // 4. Terminals into bars along y.
    for (Bar& bar : bars) {
        const LatticeIndex& c = bar.latticeIndex;
        const Window y(c.j, w, height);
        for (int32_t j2 = y.first; j2 <= y.last; ++j2)
            if (Terminal* u = TerminalAt(c.i, j2, c.k)) AddChild(bar, *u);
        SetMass(bar, ChildMass(bar));
    }

    // 5. Bars into plates along z.
    for (Plate& plate : plates) {
        const LatticeIndex& c = plate.latticeIndex;
        const Window z(c.k, w, depth);
        for (int32_t k2 = z.first; k2 <= z.last; ++k2)
            if (Bar* bar = NodeAt(latticeBars, *this, c.i, c.j, k2)) AddChild(plate, *bar);
        SetMass(plate, ChildMass(plate));
    }

    // 6. Plates into regions along x.
    for (Region& region : regions) {
        const LatticeIndex& c = region.latticeIndex;
        const Window x(c.i, w, width);
        for (int32_t i2 = x.first; i2 <= x.last; ++i2)
            if (Plate* plate = NodeAt(latticePlates, *this, i2, c.j, c.k)) AddChild(region, *plate);
        SetMass(region, ChildMass(region));
    }

    // Parent links: counted, sliced out of their storage, then filled walking the parents in
    // array order, so every child lists its parents in the order they were created.
    for (const Link& link : linkStorage) ++link.child->parentCount;
    Link** nextParent = parentLinkStorage.data();
    SliceParents(terminals, nextParent);
    SliceParents(bars, nextParent);
    SliceParents(plates, nextParent);
    for (Link& link : linkStorage) link.child->parents[link.child->parentCount++] = &link;

    // 7. Shares, rest centroids bottom-up and the member lists.
    for (Terminal& terminal : terminals) terminal.parentShare = ShareOf(terminal);
    for (Bar& bar : bars) {
        bar.restPosition = RestCentroid(bar);
        bar.parentShare = ShareOf(bar);
    }
    for (Plate& plate : plates) {
        plate.restPosition = RestCentroid(plate);
        plate.parentShare = ShareOf(plate);
    }
    size_t memberCount = 0;
    for (Region& region : regions) {
        region.restPosition = RestCentroid(region);
        for (int32_t c = 0; c < region.childCount; ++c) {
            const LatticeNode& plate = *region.children[c].child;
            for (int32_t d = 0; d < plate.childCount; ++d) memberCount += plate.children[d].child->childCount;
        }
    }
    memberStorage = std::vector<Terminal*>(memberCount, nullptr);
    Terminal** nextMember = memberStorage.data();
    for (Region& region : regions) {
        region.members = nextMember;
        for (int32_t c = 0; c < region.childCount; ++c) {
            const LatticeNode& plate = *region.children[c].child;
            for (int32_t d = 0; d < plate.childCount; ++d) {
                const LatticeNode& bar = *plate.children[d].child;
                for (int32_t e = 0; e < bar.childCount; ++e)
                    region.members[region.memberCount++] = static_cast<Terminal*>(bar.children[e].child);
            }
        }
        nextMember += region.memberCount;
    }

    // The passes along x visit plates and regions with x innermost.
    platesAlongX = IndicesAlongX(*this, latticePlates, plates);
    regionsAlongX = IndicesAlongX(*this, latticeRegions, regions);
}


void Body::Predict() {
    Terminal* base = terminals.data();
    Physics::ForRanges(terminals.size(), Physics::kTerminalGrain, [base](size_t begin, size_t end) {
        for (size_t a = begin; a < end; ++a) Physics::PredictTerminal(base[a]);
    });
}

void Body::ApplyDisplacements() {
    Terminal* base = terminals.data();
    Physics::ForRanges(terminals.size(), Physics::kTerminalGrain, [base](size_t begin, size_t end) {
        for (size_t a = begin; a < end; ++a) Physics::ApplyTerminalDisplacement(base[a]);
    });
}

}  // namespace Testbed
