/*
 * Sets up a body's own state on top of the shape looked up for its definition, and moves its
 * terminals. Build and SetFilterWidth share one sequence: fetch the shape, reset the node state,
 * then run UpdateRegions. The order matters because the bar and plate arrays take their sizes from
 * the shape. Predict and ApplyDisplacements then work on the terminals in ranges given out by
 * Physics::ForRanges.
 */
#include "Body.h"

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
    // Widened before multiplying, because a product such as 2000 x 2000 x 2000 does not fit in 32
    // bits. A zero dimension is accepted and gives no cells.
    const size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(d);
    // Clears earlier occupancy too, so cells have to be marked after this call.
    terminalGrid.assign(cells, 0);
    dimensionsSet = true;
}

Terminal* Body::TerminalAt(int32_t i, int32_t j, int32_t k) const {
    if (!shape) return nullptr;
    const int32_t t = shape->TerminalAt(i, j, k);
    // The const method hands out a terminal the caller may change, hence the cast.
    return t >= 0 ? const_cast<Terminal*>(&terminals[t]) : nullptr;
}

void Body::CheckFilterWidth(int32_t w) {
    if (w < 1 || w > kMaxFilterWidth)
        throw PhysicsException("filterWidth %d is outside 1..%d", w, kMaxFilterWidth);
}

// The width is a parameter rather than the filterWidth member so that SetFilterWidth can try a new
// one before committing to it.
std::shared_ptr<const LatticeShape> Body::ShapeAt(int32_t w) const {
    LatticeDefinition definition;
    definition.width = width;
    definition.height = height;
    definition.depth = depth;
    definition.occupancy = &terminalGrid;
    definition.spacing = terminalSpacing;
    definition.filterWidth = w;
    return LatticeShape::Of(definition);
}

void Body::Build() {
    if (built) throw PhysicsException("Body::Build called twice on one body");
    CheckFilterWidth(filterWidth);
    const size_t cells =
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(depth);
    // The fields are public, so the grid is compared with the size again: 2 x 3 x 4 needs exactly
    // 24 entries.
    if (!dimensionsSet || width < 0 || height < 0 || depth < 0 || terminalGrid.size() != cells)
        throw PhysicsException("Lattice grids do not match the size %d x %d x %d; call SetDimensions", width,
                               height, depth);
    shape = ShapeAt(filterWidth);
    built = true;

    // Terminals at rest where the lattice stands, each with the region centred on it. Nothing
    // may move these two arrays from here on: the views and the mesh hold their addresses.
    const size_t count = shape->TerminalCount();
    terminals.assign(count, Terminal());
    regions.assign(count, Region());
    terminalList.assign(count, nullptr);
    for (size_t t = 0; t < count; ++t) {
        Terminal& terminal = terminals[t];
        terminal.body = this;
        // Rest positions are relative to origin, the place of cell (0, 0, 0).
        terminal.position = origin + shape->restPositions[t];
        terminalList[t] = &terminal;
    }
    ResetNodeState();
    UpdateRegions();
}

// Bars and plates are sized afresh because their number follows the width. Regions are overwritten
// in place, one per terminal at any width, which keeps their addresses.
void Body::ResetNodeState() {
    bars.assign(shape->bars.size(), Bar());
    plates.assign(shape->plates.size(), Plate());
    for (size_t r = 0; r < regions.size(); ++r) {
        Region unmatched;
        unmatched.body = this;
        regions[r] = unmatched;
    }
}

void Body::SetFilterWidth(int32_t w) {
    CheckFilterWidth(w);
    // Returning here also spares the bar, plate and region state from being reset for nothing.
    if (w == filterWidth) return;
    if (!built) {
        filterWidth = w;
        return;
    }
    // The new shape first: making it may fail, and then the body is as it was.
    std::shared_ptr<const LatticeShape> wider = ShapeAt(w);
    filterWidth = w;
    shape = std::move(wider);
    // Bars and plates are as many as the width makes; a narrower width gives their memory back.
    std::vector<Bar>().swap(bars);
    std::vector<Plate>().swap(plates);
    ResetNodeState();
    UpdateRegions();
}

// The lambda copies the base pointer, which holds because the terminals are not resized after
// Build. Each call handles terminals begin to end - 1.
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
