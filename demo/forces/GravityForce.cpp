/*
 * Adds mGravity to each terminal's displacement, on top of other forces.
 */
#include "forces/GravityForce.h"

#include "Body.h"

void GravityForce::Apply(Physics::Body* body)
{
    for (Physics::Terminal* t : body->terminalList)
        t->displacement += mGravity;
}
