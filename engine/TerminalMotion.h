#pragma once
// The per-terminal operations every engine variant shares: position-Verlet prediction, the
// application of queued displacements and the finite-difference deformation gradient. They are
// templates over the terminal record, which needs `position`, `previousPosition`,
// `hasPreviousPosition` and `displacement` (and, for the gradient, `neighbor` in the order
// +x, -x, +y, -y, +z, -z and `axisRestLength`).

#include "Matrix3.h"
#include "Vector3.h"

namespace Physics {

// Position Verlet without damping: x' = x + (x - x_previous), then previous = x. A terminal
// that has never been predicted has no velocity yet and stays where it is.
template <typename TerminalT>
inline void PredictTerminal(TerminalT& t) {
    const Vector3 old = t.position;
    if (t.hasPreviousPosition) t.position = old + (old - t.previousPosition);
    t.previousPosition = old;
    t.hasPreviousPosition = true;
}

// Adds the pending displacement to the position and clears it.
template <typename TerminalT>
inline void ApplyTerminalDisplacement(TerminalT& t) {
    t.position += t.displacement;
    t.displacement = Vector3();
}

// Finite-difference gradient of positions over rest positions along the terminal's links:
// central differences where both neighbours of an axis exist, one-sided where one does. An
// axis without links keeps a zero column, and a zero rest length is never divided by.
template <typename TerminalT>
inline Matrix3 GradientOf(const TerminalT& t) {
    // The three reciprocals of the rest lengths side by side (the fourth lane pads the vector
    // the compiler makes of them), each then used as column / rest would use it.
    const double rest[4] = {t.axisRestLength[0], t.axisRestLength[1], t.axisRestLength[2], 1.0};
    double inverse[4];
    for (int axis = 0; axis < 4; ++axis) inverse[axis] = 1.0 / rest[axis];
    Matrix3 f = Matrix3::Zero();
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 column;
        if (const TerminalT* u = t.neighbor[2 * axis]) column += u->position - t.position;
        if (const TerminalT* u = t.neighbor[2 * axis + 1]) column += t.position - u->position;
        if (rest[axis] != 0.0) column = column * inverse[axis];
        f.SetColumn(axis, column);
    }
    return f;
}

}  // namespace Physics
