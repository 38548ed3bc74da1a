/*
 * Adds the same displacement to each listed terminal, whatever its position.
 */
#include "GravityForce.h"

#include "testbed/engine/Body.h"

namespace Testbed {

void GravityForce::Apply(Body& body) {
    for (Terminal* t : body.terminalList) t->displacement += mGravity;
}

}  // namespace Testbed
