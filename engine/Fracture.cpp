#include "Fracture.h"

#include "Body.h"

namespace Physics {

namespace {

// Fracture runs only when enabled and at least one limit is set: with all three at zero
// every link of non-zero length would otherwise break.
inline bool FractureActive(const Body& b) {
    return b.fracturing &&
           !(b.restLengthMultMin == 0.0 && b.restLengthMultMax == 0.0 && b.angleDifMax == 0.0);
}

// Rest length of the link in direction dir, or 0 when that link is gone.
inline double RestLengthToward(const Terminal* t, int dir) {
    const Terminal* v = t->neighbor[dir];
    return v ? (t->restPosition - v->restPosition).Length() : 0.0;
}

}  // namespace

void Body::Fracture() {
    if (!FractureActive(*this)) return;
    for (Terminal& t : terminals) t.DoBreakage();
}

bool Terminal::DoBreakage() {
    if (!body || !FractureActive(*body)) return false;
    bool cut = false;
    // Each link is tested once per pass, by its lower end.
    for (int axis = 0; axis < 3; ++axis) {
        const int plus = 2 * axis, minus = 2 * axis + 1;
        Terminal* u = neighbor[plus];
        if (!u || !ShouldBreak(this, u)) continue;
        broken = true;
        u->broken = true;
        u->neighbor[minus] = nullptr;
        neighbor[plus] = nullptr;
        axisRestLength[axis] = RestLengthToward(this, minus);
        u->axisRestLength[axis] = RestLengthToward(u, plus);
        cut = true;
    }
    return cut;
}

bool ShouldBreak(const Terminal* a, const Terminal* b) {
    const Body& body = *a->body;
    const double current = (a->position - b->position).Length();
    const double rest = (a->restPosition - b->restPosition).Length();
    if (AngleDifference(a, b) > body.angleDifMax) return true;
    if (current > body.restLengthMultMax * rest) return true;
    return body.restLengthMultMin * rest > current;
}

double AngleDifference(const Terminal* a, const Terminal* b) {
    double sum = 0.0;
    int count = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (!(a->axisRestLength[axis] > 0.0 && b->axisRestLength[axis] > 0.0)) continue;
        const Vector3 da = a->deformationGradient.Column(axis).NormalisedCopy();
        const Vector3 db = b->deformationGradient.Column(axis).NormalisedCopy();
        sum += (da - db).Length();
        ++count;
    }
    return count == 0 ? 0.0 : 3.0 * sum / count;
}

bool IsReachable(const Terminal* start, const Terminal* target) {
    if (start == target) return true;
    const LatticeIndex& goal = target->latticeIndex;
    const Terminal* cur = start;
    for (;;) {
        const Terminal* prev = cur;
        // One greedy move per axis, each from where the previous axis left the walk.
        if (goal.i < cur->latticeIndex.i) {
            if (cur->neighbor[kMinusX]) cur = cur->neighbor[kMinusX];
        } else if (goal.i > cur->latticeIndex.i) {
            if (cur->neighbor[kPlusX]) cur = cur->neighbor[kPlusX];
        }
        if (goal.j < cur->latticeIndex.j) {
            if (cur->neighbor[kMinusY]) cur = cur->neighbor[kMinusY];
        } else if (goal.j > cur->latticeIndex.j) {
            if (cur->neighbor[kPlusY]) cur = cur->neighbor[kPlusY];
        }
        if (goal.k < cur->latticeIndex.k) {
            if (cur->neighbor[kMinusZ]) cur = cur->neighbor[kMinusZ];
        } else if (goal.k > cur->latticeIndex.k) {
            if (cur->neighbor[kPlusZ]) cur = cur->neighbor[kPlusZ];
        }
        if (cur == target || cur == prev) break;
    }
    return cur == target;
}

}  // namespace Physics
