#pragma once
// The forces both programs use are written once, as templates on an engine binding: a struct
// that names one engine's records and states that program's settings for the shared forces.
// A binding provides
//
//   Body, Terminal, World     the engine's body, terminal and world records
//   BodyArg                   how the engine's Apply receives a body: Body* or Body&
//   Force                     the base of the forces the world steps, with virtual Update()
//                             and virtual Apply(BodyArg)
//   kPushRadiusFactor         the push ray's cylinder, times the body's terminalSpacing.x
//   SpreadPegPush(t, push)    adds a peg's push on terminal t to the displacements of the body
//
// The two bindings are DemoForces (demo/forces/DemoForces.h) and Testbed::TestbedForces
// (testbed/forces/TestbedForces.h); every difference between the programs' forces is there.

namespace Frame
{

// The body an engine's Apply was handed, whether as a pointer or as a reference.
template <typename BodyT>
BodyT& BodyOf(BodyT* body)
{
    return *body;
}
template <typename BodyT>
BodyT& BodyOf(BodyT& body)
{
    return body;
}

}  // namespace Frame
