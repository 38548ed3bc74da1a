#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Terminal.h"
#include "Vector3.h"

namespace Physics {

// Spatial hash of terminal positions for the collision pass. Each pass copies what the pair
// tests read out of the large terminal records into one compact array, sorted by cell (a
// counting sort whose pieces run side by side; within a cell the terminals keep the order they
// were added in, whatever the number of threads); the tests
// walk that array instead of the records. Cells are unbounded, so a scene of any extent fits.
// When the box of occupied cells, with a margin of one cell, has no more cells than a few per
// terminal (a pile, a single body), a plain array over that box numbers the cells in (x, y, z)
// order, so neighbouring cells sit close in memory and a lookup is one read. Otherwise an
// open-addressing table with at least two slots per terminal maps the occupied cells of the
// pass to cell numbers in the order they were first met, and a slot stamped by an earlier pass
// counts as empty. Which cell gets which number changes no result: the pair tests are
// symmetric, and the pairs they find are sorted before they are pushed.
class TerminalHashGrid {
public:
    // One terminal of the pass: everything a candidate pair is tested on, in 64 bytes.
    struct Entry {
        Vector3 position;
        double radius;
        int32_t order;         // place in the pass's pair order: terminals are added in that order
        int32_t rank;          // the body's rank among the colliding bodies
        LatticeIndex latticeIndex;
        int32_t skipDistance;  // the body's selfCollisionSkipDistance
        int32_t flags;         // kSurface, kBodySkipsSurfacePairs
    };
    static constexpr int32_t kSurface = 1;
    static constexpr int32_t kBodySkipsSurfacePairs = 2;  // the body's surfaceCollisions is false

    double cellSize = 0.0;  // largest terminal diameter added so far; never shrinks

    // Makes room for passes over up to `terminals` terminals: sizes every per-terminal array
    // and the cell table together. Allocates, so it belongs outside a step (World::AddBody).
    void Reserve(size_t terminals);
    size_t Capacity() const { return entries_.size(); }

    // Starts a pass and returns its number; every earlier entry is dropped.
    int32_t BeginPass();
    // Number of the pass begun last.
    int32_t Pass() const { return pass_; }
    // Adds a terminal of the body ranked `rank`; terminals must come in the pass's pair order
    // (rank, then index in the body), at most Capacity() of them. cellSize must be positive.
    void Add(Terminal* terminal, int32_t rank);
    // Adds the `count` terminals of the body ranked `rank` at places first .. first + count - 1
    // of the pass's pair order, and widens lo and hi to their cells. Several bodies may be
    // added side by side, each into places of its own; Added then closes the adding with the
    // number of places filled and the cells' bounds over all of them.
    void AddTerminals(Terminal* terminals, int32_t count, int32_t rank, int32_t first, int32_t lo[3],
                      int32_t hi[3]);
    void Added(int32_t count, const int32_t lo[3], const int32_t hi[3]);
    // Sorts the added terminals by cell; after this the lookups below are valid.
    void Sort();
    // Hands every added terminal its accumulated displacement back.
    void WriteBack();
    // The same for the terminals added in places [begin, end).
    void WriteBack(size_t begin, size_t end);

    // Cell coordinate along one axis of a position component (truncated toward zero, so cell
    // 0 spans two cell sizes). Clamped to +-2^30 so any position, even a runaway or NaN one,
    // converts safely and its +-1 neighbours stay in range. cellSize must be positive.
    int32_t CellCoordinate(double component) const {
        const double q = component / cellSize;
        if (q >= kCellLimit) return kCellLimitInt;
        if (q <= -kCellLimit) return -kCellLimitInt;
        if (q != q) return 0;
        return static_cast<int32_t>(q);
    }
    // Number of an occupied cell in this pass, or -1 when no terminal lies in it. Valid after
    // Sort.
    int32_t FindCell(int32_t ci, int32_t cj, int32_t ck) const {
        if (!boxed_) return FindHashedCell(ci, cj, ck);
        // Unsigned, a coordinate below the box wraps to a large number and fails the test too.
        const uint64_t i = static_cast<uint64_t>(static_cast<int64_t>(ci) - boxLo_[0]);
        const uint64_t j = static_cast<uint64_t>(static_cast<int64_t>(cj) - boxLo_[1]);
        const uint64_t k = static_cast<uint64_t>(static_cast<int64_t>(ck) - boxLo_[2]);
        if (i >= boxExtent_[0] || j >= boxExtent_[1] || k >= boxExtent_[2]) return -1;
        return box_[(i * boxExtent_[1] + j) * boxExtent_[2] + k];
    }
    // Whether this pass numbers its cells with the array over their box (see above).
    bool Boxed() const { return boxed_; }
    // With the cells numbered over their box: the place of cell c in it, how far apart the
    // places of two cells at offset (di, dj, dk) lie, and the cell at a place (-1 if empty).
    // Every neighbour of an occupied cell lies inside the box.
    int32_t BoxPlace(int32_t c) const { return cells_[c].place; }
    int32_t BoxStep(int32_t di, int32_t dj, int32_t dk) const {
        const int64_t rows = static_cast<int64_t>(boxExtent_[1]), columns = static_cast<int64_t>(boxExtent_[2]);
        return static_cast<int32_t>((di * rows + dj) * columns + dk);
    }
    int32_t BoxCell(int32_t place) const { return box_[place]; }

    // Bounds of the terminals of a cell: the box around their centres and the largest radius.
    // Valid after Sort.
    struct CellBounds {
        Vector3 lo, hi;
        double radius;
    };
    const CellBounds& Bounds(int32_t c) const { return bounds_[c]; }

    // After Sort: cells are numbered 0 .. CellCount() - 1; the entries of cell c are
    // [CellBegin(c), CellBegin(c + 1)) in increasing pair order.
    int32_t CellCount() const { return cellCount_; }
    const int32_t* Cell(int32_t c) const { return cells_[c].coordinate; }
    int32_t CellBegin(int32_t c) const { return cellBegin_[c]; }
    const Entry* Entries() const { return entries_.data(); }
    // Where the terminal added n-th went, and its cell.
    int32_t Position(int32_t order) const { return position_[order]; }
    int32_t CellOf(int32_t order) const { return added_[order].cell; }
    // Displacements in pair order, seeded from the terminals' own by Add.
    Vector3* Displacements() { return displacement_.data(); }
    // How many terminals were added in this pass.
    int32_t Count() const { return count_; }

    // The fields of the entries the pair tests read, one array each and in the same cell order,
    // so that a test can take several neighbouring entries at once. Every array runs
    // kColumnPadding entries past the last one added: a group of entries may start at any
    // entry and read the padding, whose answers the test drops.
    static constexpr int32_t kColumnPadding = 7;
    struct Columns {
        const double *x, *y, *z, *radius;
        const int32_t *rank, *i, *j, *k;
    };
    Columns EntryColumns() const {
        return Columns{x_.data(),    y_.data(), z_.data(), radius_.data(),
                       rank_.data(), i_.data(), j_.data(), k_.data()};
    }

    // A pair that overlaps and passes the skip rules: `first` handles it (the earlier in pair
    // order), `block` is the place of the second's cell in the first's 3 x 3 x 3 block.
    struct Pair {
        int32_t first, second, block;
    };
    // Room for the pairs of a pass, kPairsPerTerminal per terminal; a pass with more finds them
    // otherwise.
    static constexpr int32_t kPairsPerTerminal = 4;
    Pair* Pairs() { return pairs_.data(); }
    // The push of each pair, beside it: half the overlap, pointing from second to first.
    Vector3* PairPushes() { return pushes_.data(); }
    size_t PairCapacity() const { return pairs_.size(); }

    // The pair search goes piece by piece, side by side: piece n holds the cells whose first
    // entry lies in [n kPieceEntries, (n + 1) kPieceEntries), and keeps its pairs in its own
    // slice of the list, kPairsPerTerminal per entry of its span, counting them here.
    static constexpr int32_t kPieceEntries = 512;
    int32_t* PieceCounts() { return pieceCounts_.data(); }

    // The pairs each terminal is an end of, for adding the pushes terminal by terminal: while
    // the pieces find their pairs, PairEndsBegin()[n + 1] counts those of the terminal added
    // n-th (Add starts it at 0); then the counts become first places in PairEnds(), two per
    // pair of the list's capacity, each holding 2 p + 1 where the terminal is pair p's first
    // and 2 p where it is its second.
    int32_t* PairEndsBegin() { return pairEndsBegin_.data(); }
    int32_t* PairEnds() { return pairEnds_.data(); }
    // Running sums over fixed ranges of terminals, one per range of kPairEndsGrain; the sums of
    // the pushes go in ranges of the same size, light work that a pass of a few thousand
    // terminals does without the pool.
    static constexpr size_t kPairEndsGrain = 1024;
    int32_t* PairEndsRanges() { return pairEndsRanges_.data(); }

private:
    static constexpr double kCellLimit = 1073741824.0;  // 2^30
    static constexpr int32_t kCellLimitInt = 1073741824;

    struct AddedTerminal {
        Terminal* terminal;
        int32_t cell;  // while cells are numbered, the terminal's place in box_
        int32_t rank;
        int32_t coordinate[3];
    };
    // Slots of the array over the box of occupied cells, per terminal of the capacity.
    static constexpr size_t kBoxCellsPerTerminal = 8;
    struct Slot {
        int32_t coordinate[3];
        int32_t pass = -1;  // pass that wrote it; any other value means empty
        int32_t cell;
    };
    struct CellRecord {
        int32_t coordinate[3];
        int32_t place;  // in box_, when the cells are numbered over their box
    };
    int32_t FindHashedCell(int32_t ci, int32_t cj, int32_t ck) const;
    // Number the occupied cells, leave in each added terminal's cell its place in box_ (boxed)
    // or its cell, and set cellBegin_[c + 1] to the first entry of cell c; the first only when
    // the box of cells is small enough, returning false if not.
    bool NumberCellsInBox();
    void NumberCellsByHash();
    // Puts the scattered terminals of cells [begin, end) back in pair order, copies their
    // entries and columns into place and bounds the cells.
    void GatherCells(int32_t begin, int32_t end);
    // Pieces of the sort: terminals or cells per piece, and places of the box per range when
    // it counts and numbers its cells. The sort's result does not depend on them; they only
    // weigh a piece's work against handing it to a thread.
    static constexpr size_t kSortGrain = 1024;
    // Cells per piece when they are put back in order: a cell holds a dozen terminals or more
    // where the terminals of some body are much larger than the others'.
    static constexpr size_t kCellGrain = 64;
    static constexpr size_t kBoxGrain = 65536;

    uint32_t SlotOf(int32_t ci, int32_t cj, int32_t ck) const {
        // Multiplicative hash over the three coordinates; the top bits are the best mixed.
        const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(ci)) * 0x9E3779B185EBCA87ull ^
                             static_cast<uint64_t>(static_cast<uint32_t>(cj)) * 0xC2B2AE3D27D4EB4Full ^
                             static_cast<uint64_t>(static_cast<uint32_t>(ck)) * 0x165667B19E3779F9ull;
        return static_cast<uint32_t>((key * 0xD6E8FEB86659FD93ull) >> slotShift_);
    }

    int32_t pass_ = 0;
    int32_t count_ = 0;
    int32_t cellCount_ = 0;
    int slotShift_ = 63;      // 64 - log2(slot count)
    uint32_t slotMask_ = 1;   // slot count - 1
    std::vector<AddedTerminal> added_;   // in pair order
    std::vector<int32_t> position_;      // in pair order
    std::vector<Vector3> displacement_;  // in pair order
    std::vector<Entry> entries_;         // in cell order
    std::vector<Entry> staged_;          // the same, in pair order, as Add reads them
    // Entry fields by column, in cell order, padded (see EntryColumns).
    std::vector<double> x_, y_, z_, radius_;
    std::vector<int32_t> rank_, i_, j_, k_;
    std::vector<CellRecord> cells_;      // by cell number
    std::vector<CellBounds> bounds_;     // by cell number
    // One more than the cell count: cell c spans [cellBegin_[c], cellBegin_[c + 1]); while
    // the sort scatters, cellBegin_[c + 1] is the next free entry of cell c.
    std::vector<int32_t> cellBegin_ = std::vector<int32_t>(1, 0);
    std::vector<Slot> slots_ = std::vector<Slot>(2);
    // Cells occupied in this pass, lowest and highest coordinate per axis; lo_ above hi_ while
    // none is.
    int32_t lo_[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi_[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    // The array over the box of occupied cells with a margin of one cell: the cell number of
    // each, -1 when empty, in (x, y, z) order.
    bool boxed_ = false;
    int64_t boxLo_[3] = {0, 0, 0};
    uint64_t boxExtent_[3] = {0, 0, 0};
    std::vector<int32_t> box_;
    // Per range of the box: its occupied cells and their terminals, then the running sums.
    std::vector<int32_t> rangeCells_, rangeEntries_;
    // The pass's terminals by their place in pair order, in cell order.
    std::vector<int32_t> sorted_;
    std::vector<Pair> pairs_;
    std::vector<Vector3> pushes_;
    std::vector<int32_t> pieceCounts_;
    // One more than the terminals, as cellBegin_ is, so that a pass over none has its 0 too.
    std::vector<int32_t> pairEndsBegin_ = std::vector<int32_t>(1, 0);
    std::vector<int32_t> pairEnds_, pairEndsRanges_;
};

}  // namespace Physics
