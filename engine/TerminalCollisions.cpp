#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Body.h"
#include "World.h"

namespace Physics {

namespace {

using Entry = TerminalHashGrid::Entry;
using Pair = TerminalHashGrid::Pair;

// Place of a cell offset (each component -1, 0 or +1) in the 3 x 3 x 3 block, x outermost.
constexpr int32_t BlockIndex(int32_t di, int32_t dj, int32_t dk) { return (di + 1) * 9 + (dj + 1) * 3 + (dk + 1); }

// The 13 neighbours of a cell that come after it in the block's order; with the cell itself
// they reach every adjacent pair of cells exactly once.
constexpr int32_t kForward[13][3] = {{0, 0, 1},  {0, 1, -1}, {0, 1, 0},  {0, 1, 1}, {1, -1, -1},
                                     {1, -1, 0}, {1, -1, 1}, {1, 0, -1}, {1, 0, 0}, {1, 0, 1},
                                     {1, 1, -1}, {1, 1, 0},  {1, 1, 1}};

// The two skip rules, for an overlapping pair handled by t.
inline bool Skipped(const Entry& t, const Entry& u) {
    if (t.rank == u.rank) {
        const int32_t manhattan = std::abs(t.latticeIndex.i - u.latticeIndex.i) +
                                  std::abs(t.latticeIndex.j - u.latticeIndex.j) +
                                  std::abs(t.latticeIndex.k - u.latticeIndex.k);
        // Lattice-near terminals overlap by construction; the solve keeps them.
        if (manhattan <= t.skipDistance) return true;
    }
    // Only the handling terminal's body decides whether surface pairs are skipped.
    const int32_t both = TerminalHashGrid::kSurface | TerminalHashGrid::kBodySkipsSurfacePairs;
    return (t.flags & both) == both && (u.flags & TerminalHashGrid::kSurface) != 0;
}

// r > 0 keeps negative radii (from negative spacings) from pulling terminals together. Both
// tests are evaluated, so the only branch is on the answer.
inline bool Overlap(const Entry& a, const Entry& b) {
    const Vector3 d = a.position - b.position;
    const double r = a.radius + b.radius;
    return (r > 0.0) & (r * r > d.SquaredLength());
}

// Whether a and b overlap and are not lattice-near terminals of one body, the case of nearly
// every overlap met (neighbours overlap by construction). Every test is evaluated, so the only
// branch is on the answer, which is almost always no.
// Being near is folded into the distance, as an infinite one, rather than tested by a branch
// of its own that would go either way about half the time; for any other pair the distance
// stays exact (adding 0 to a sum of squares changes nothing).
inline bool Contact(const Entry& a, const Entry& b) {
    static constexpr double kNearBarrier[2] = {0.0, HUGE_VAL};
    const int32_t manhattan = std::abs(a.latticeIndex.i - b.latticeIndex.i) +
                              std::abs(a.latticeIndex.j - b.latticeIndex.j) +
                              std::abs(a.latticeIndex.k - b.latticeIndex.k);
    const int near = (a.rank == b.rank) & (manhattan <= a.skipDistance);
    const Vector3 d = a.position - b.position;
    const double r = a.radius + b.radius;
    return (r > 0.0) & (r * r > d.SquaredLength() + kNearBarrier[near]);
}

// The larger of a and b, and b when either is NaN: the form the compiler turns into one
// instruction instead of a branch.
inline double Larger(double a, double b) { return a > b ? a : b; }

// Gap between two intervals along an axis, 0 when they meet; 0 too when any bound is NaN.
inline double Gap(double loA, double hiA, double loB, double hiB) {
    return Larger(Larger(loB - hiA, loA - hiB), 0.0);
}

// True when no terminal of box A can overlap one of box B: the gap between the boxes is no
// longer than the distance between any two centres in them, the summed largest radii no
// smaller than any pair's, and every operation rounds the same way as in Overlap, so the
// rounded figures keep that order. A NaN in a box gives a gap of 0 and rules nothing out.
inline bool OutOfReach(const Vector3& loA, const Vector3& hiA, double radiusA,
                       const TerminalHashGrid::CellBounds& b) {
    const Vector3 gap(Gap(loA.x, hiA.x, b.lo.x, b.hi.x), Gap(loA.y, hiA.y, b.lo.y, b.hi.y),
                      Gap(loA.z, hiA.z, b.lo.z, b.hi.z));
    const double r = radiusA + b.radius;
    return (r <= 0.0) | (r * r <= gap.SquaredLength());
}

// Half the overlap of t and u, pointing from u to t.
inline Vector3 Push(const Entry& t, const Entry& u) {
    const Vector3 d = t.position - u.position;
    const double r = t.radius + u.radius;
    double dist = std::sqrt(d.SquaredLength());
    if (dist == 0.0) dist = 0.01;  // coincident: d is zero, so is the push
    return d * ((r - dist) / dist * 0.5);
}

}  // namespace

// Reads positions of the colliding bodies, queues separating pushes in displacement;
// no position moves, so which pair is found first does not matter. The sums of several
// pushes on one terminal do depend on their order in the last bit, so the pushes are added in
// a fixed order: terminals in pair order (the body's rank among the colliding bodies, then the
// index in its body), for each the 27 cells of its block in (x, y, z) loop order, and within a
// cell the partners in decreasing pair order.
void World::CollideTerminals() {
    const int32_t pass = grid.BeginPass();
    // With only radius-0 terminals nothing can overlap, and a zero cell has no defined
    // coordinates: skip the pass rather than divide by it.
    if (!(grid.cellSize > 0.0)) return;

    // A body listed twice takes part once: its pairs would otherwise be pushed twice.
    int32_t rank = 0;
    size_t terminals = 0;
    for (Body* body : bodies) {
        if (!body->collisionsEnabled || body->collisionPass == pass) continue;
        body->collisionPass = pass;
        body->collisionOrder = rank++;
        terminals += body->terminals.size();
    }
    // AddBody has made room for every body; only bodies pushed onto the list behind its back
    // can make this allocate.
    if (terminals > grid.Capacity()) grid.Reserve(terminals);
    int32_t next = 0;
    for (Body* body : bodies) {
        if (!body->collisionsEnabled || body->collisionOrder != next) continue;
        ++next;
        for (Terminal& t : body->terminals) grid.Add(&t, body->collisionOrder);
    }
    grid.Sort();
    const int32_t found = FindTerminalPairs();
    if (found >= 0)
        PushTerminalPairs(found);
    else
        CollideInPairOrder();
    grid.WriteBack();
}

// Reads the grid, writes its pair list: every overlapping pair in adjacent cells that the skip
// rules let through, sorted into the order its pushes are added in. Each pair of cells is
// walked once and each pair of terminals tested once, with no regard to pair order, so the
// walk has no early exits. -1 when the list is full.
int32_t World::FindTerminalPairs() {
    const Entry* entries = grid.Entries();
    Pair* pairs = grid.Pairs();
    const int32_t capacity = static_cast<int32_t>(grid.PairCapacity());
    int32_t found = 0;
    // Appends a pair of a and b, b's cell lying at offset o from a's; false when full.
    auto keep = [&](const Entry& a, const Entry& b, const int32_t* o) {
        const bool aFirst = a.order < b.order;
        const Entry& t = aFirst ? a : b;
        const Entry& u = aFirst ? b : a;
        if (Skipped(t, u)) return true;
        if (found == capacity) return false;
        const int32_t s = aFirst ? 1 : -1;
        pairs[found++] = Pair{t.order, u.order, BlockIndex(s * o[0], s * o[1], s * o[2])};
        return true;
    };
    static constexpr int32_t kSame[3] = {0, 0, 0};
    const int32_t cellCount = grid.CellCount();
    for (int32_t c = 0; c < cellCount; ++c) {
        const int32_t begin = grid.CellBegin(c), end = grid.CellBegin(c + 1);
        for (int32_t a = begin; a < end; ++a)
            for (int32_t b = a + 1; b < end; ++b)
                if (Contact(entries[a], entries[b]) && !keep(entries[a], entries[b], kSame)) return -1;
        const int32_t* cell = grid.Cell(c);
        for (const int32_t* o : kForward) {
            const int32_t n = grid.FindCell(cell[0] + o[0], cell[1] + o[1], cell[2] + o[2]);
            if (n < 0) continue;
            const int32_t nBegin = grid.CellBegin(n), nEnd = grid.CellBegin(n + 1);
            const TerminalHashGrid::CellBounds& bounds = grid.Bounds(n);
            const TerminalHashGrid::CellBounds& own = grid.Bounds(c);
            if (OutOfReach(own.lo, own.hi, own.radius, bounds)) continue;
            for (int32_t a = begin; a < end; ++a) {
                const Entry& ea = entries[a];
                // Most terminals lie too far from most of the neighbouring cells' terminals.
                if (OutOfReach(ea.position, ea.position, ea.radius, bounds)) continue;
                for (int32_t b = nBegin; b < nEnd; ++b)
                    if (Contact(ea, entries[b]) && !keep(ea, entries[b], o)) return -1;
            }
        }
    }
    std::sort(pairs, pairs + found, [](const Pair& x, const Pair& y) {
        if (x.first != y.first) return x.first < y.first;
        if (x.block != y.block) return x.block < y.block;
        return x.second > y.second;
    });
    return found;
}

// Reads the sorted pair list, writes the grid's displacements.
void World::PushTerminalPairs(int32_t count) {
    const Entry* entries = grid.Entries();
    const Pair* pairs = grid.Pairs();
    Vector3* displacement = grid.Displacements();
    for (int32_t p = 0; p < count; ++p) {
        const Pair& pair = pairs[p];
        const Vector3 push = Push(entries[grid.Position(pair.first)], entries[grid.Position(pair.second)]);
        displacement[pair.first] += push;
        displacement[pair.second] -= push;
    }
}

// Reads the grid, writes its displacements: the same pushes in the same order as the pair
// list, found terminal by terminal in that order, for passes with more pairs than the list
// holds.
void World::CollideInPairOrder() {
    const Entry* entries = grid.Entries();
    Vector3* displacement = grid.Displacements();
    const int32_t count = grid.Count();
    for (int32_t order = 0; order < count; ++order) {
        const Entry& t = entries[grid.Position(order)];
        const int32_t* cell = grid.Cell(grid.CellOf(order));
        for (int32_t di = -1; di <= 1; ++di)
            for (int32_t dj = -1; dj <= 1; ++dj)
                for (int32_t dk = -1; dk <= 1; ++dk) {
                    const int32_t n = grid.FindCell(cell[0] + di, cell[1] + dj, cell[2] + dk);
                    if (n < 0) continue;
                    // A cell runs in increasing pair order: walked backwards, once an entry no
                    // longer comes after t, no earlier one does either.
                    for (int32_t q = grid.CellBegin(n + 1) - 1; q >= grid.CellBegin(n); --q) {
                        const Entry& u = entries[q];
                        if (u.order <= order) break;
                        if (!Overlap(t, u) || Skipped(t, u)) continue;
                        const Vector3 push = Push(t, u);
                        displacement[order] += push;
                        displacement[u.order] -= push;
                    }
                }
    }
}

}  // namespace Physics
