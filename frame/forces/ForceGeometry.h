#pragma once
// Arithmetic of the mouse tools of both programs, kept free of renderer types so that it can be
// exercised on plain engine bodies without a window. The force classes only add the camera ray,
// the input state and the scene objects around these functions. The boards' own arithmetic is in
// BoardGeometry.h.

#include <type_traits>
#include <vector>

#include "Body.h"
#include "frame/forces/BoardGeometry.h"

namespace ForceGeometry
{

// ---- Mouse rays -------------------------------------------------------------------------------

constexpr double kRayLength = 5000.0;
constexpr double kGrabRadiusFactor = 1.5;          // drag pick
constexpr double kGrabStartDistance = 9999999.0;
constexpr double kNormaliseGuard = 1e-08;

// Correction that moves a terminal at x radially onto the cylinder of the given radius around
// the segment point nearest to it. A terminal lying on the segment itself has no direction to
// go; it then gets the correction that a zero direction gives (onto the nearest point).
Physics::Vector3 PushOutCorrection(const Physics::Vector3& x, const Physics::Vector3& nearest,
                                   double radius);

// Nearest point of the segment a-b to p, and the distance to it.
Physics::Vector3 NearestOnSegment(const Physics::Vector3& a, const Physics::Vector3& b,
                                  const Physics::Vector3& p, double* distance);

// Distance from p to the segment a-b.
double DistanceToSegment(const Physics::Vector3& a, const Physics::Vector3& b,
                         const Physics::Vector3& p);

// The terminal record of a body type: what its terminalList points at. The mouse tools and the
// board serve both engines' bodies, which share the field names they read.
template <typename BodyT>
using TerminalOf = std::remove_pointer_t<typename decltype(BodyT::terminalList)::value_type>;

// Adds the push-out correction to every terminal of the body strictly closer than radius to the
// segment a-b. Used by the push rays and by the weapon ray on bodies that do not fracture.
template <typename BodyT>
void PushAwayFromSegment(BodyT& body, const Physics::Vector3& a, const Physics::Vector3& b,
                         double radius)
{
    for (auto* t : body.terminalList)
    {
        double distance = 0.0;
        const Physics::Vector3 n = NearestOnSegment(a, b, t->Position(), &distance);
        if (distance < radius)
            t->Displacement() += PushOutCorrection(t->Position(), n, radius);
    }
}

template <typename BodyT>
struct BasicGrab
{
    TerminalOf<BodyT>* terminal = nullptr;
    BodyT* body = nullptr;
    double distance = 0.0;   // from the camera to the terminal at the moment of the pick
};
using Grab = BasicGrab<Physics::Body>;

// The terminal nearest to the camera among those strictly within 1.5 spacings of the segment,
// over all bodies in order; the first one met wins a tie. Nothing in range gives an empty grab.
template <typename BodyT>
BasicGrab<BodyT> PickTerminal(const std::vector<BodyT*>& bodies, const Physics::Vector3& a,
                              const Physics::Vector3& b, const Physics::Vector3& camera)
{
    BasicGrab<BodyT> grab;
    double best = kGrabStartDistance;
    for (BodyT* body : bodies)
    {
        const double radius = kGrabRadiusFactor * body->terminalSpacing.x;
        for (auto* t : body->terminalList)
        {
            const Physics::Vector3& p = t->Position();
            if (!(DistanceToSegment(a, b, p) < radius))
                continue;
            const double d = (p - camera).Length();
            if (d < best)
            {
                best = d;
                grab.terminal = t;
                grab.body = body;
                grab.distance = d;
            }
        }
    }
    return grab;
}

// How the drag tool's spring spans from the drag point to the grabbed terminal: its length, and
// the texture repeat along it so that the coil keeps its size however far it is stretched.
struct SpringStretch
{
    bool visible = false;    // false when the two ends coincide: no direction, no length
    double length = 0.0;
    double textureScale = 1.0;
};
SpringStretch StretchSpring(const Physics::Vector3& dragPoint, const Physics::Vector3& terminal,
                            double textureHeight);

}  // namespace ForceGeometry
