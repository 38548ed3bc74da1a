#pragma once
// The per-terminal operations every engine variant shares: position-Verlet prediction, the
// application of queued displacements and the finite-difference deformation gradient. The
// first two take the state itself, wherever a variant keeps it; the gradient takes a way to
// reach the neighbours' positions. The record templates below serve a variant whose terminal
// record holds `position`, `previousPosition`, `hasPreviousPosition`, `displacement`,
// `neighbor` (+x, -x, +y, -y, +z, -z) and `axisRestLength` as fields.

#include "Matrix3.h"
#include "Vector3.h"

namespace Physics {

// Position Verlet without damping: x' = x + (x - x_previous), then previous = x. A terminal
// that has never been predicted has no velocity yet and stays where it is.
[[gnu::always_inline]] inline void PredictPosition(Vector3& position, Vector3& previousPosition,
                                                   bool& hasPreviousPosition) {
    const Vector3 old = position;
    if (hasPreviousPosition) position = old + (old - previousPosition);
    previousPosition = old;
    hasPreviousPosition = true;
}

// Adds the pending displacement to the position and clears it.
[[gnu::always_inline]] inline void ApplyDisplacement(Vector3& position, Vector3& displacement) {
    position += displacement;
    displacement = Vector3();
}

// Finite-difference gradient of positions over rest positions along the terminal's links:
// central differences where both neighbours of an axis exist, one-sided where one does. An
// axis without links keeps a zero column, and a zero rest length is never divided by.
// `neighbour(direction)` gives the position of the neighbour in that direction, or null.
template <typename NeighbourPosition>
[[gnu::always_inline]] inline Matrix3 GradientAt(const Vector3& position, const Vector3& axisRestLength,
                                                 const NeighbourPosition& neighbour) {
    // The three reciprocals of the rest lengths side by side (the fourth lane pads the vector
    // the compiler makes of them), each then used as column / rest would use it.
    const double rest[4] = {axisRestLength[0], axisRestLength[1], axisRestLength[2], 1.0};
    double inverse[4];
    for (int axis = 0; axis < 4; ++axis) inverse[axis] = 1.0 / rest[axis];
    Matrix3 f = Matrix3::Zero();
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 column;
        if (const Vector3* u = neighbour(2 * axis)) column += *u - position;
        if (const Vector3* u = neighbour(2 * axis + 1)) column += position - *u;
        if (rest[axis] != 0.0) column = column * inverse[axis];
        f.SetColumn(axis, column);
    }
    return f;
}

template <typename TerminalT>
inline void PredictTerminal(TerminalT& t) {
    PredictPosition(t.position, t.previousPosition, t.hasPreviousPosition);
}

template <typename TerminalT>
inline void ApplyTerminalDisplacement(TerminalT& t) {
    ApplyDisplacement(t.position, t.displacement);
}

template <typename TerminalT>
inline Matrix3 GradientOf(const TerminalT& t) {
    return GradientAt(t.position, t.axisRestLength, [&t](int direction) -> const Vector3* {
        const TerminalT* u = t.neighbor[direction];
        return u ? &u->position : nullptr;
    });
}

}  // namespace Physics
