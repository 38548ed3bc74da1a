#pragma once

#include <cstddef>
#include <memory>
#include <string>

// The scene of the peer benchmark: a fully occupied n x n x n lattice pinned at its x = 0 face
// and pulled down (-y) by gravity, stepped either by this engine or by Bullet's btSoftBody.
namespace Bench {

struct CantileverSettings {
    int size = 20;                // nodes per side
    double spacing = 10.0;        // distance between lattice neighbours
    double gravityPerStep = 0.06; // downward displacement added per step (the shipped scene's)
    double timeStep = 1.0 / 60.0; // Bullet's step; its gravity is gravityPerStep / timeStep^2
    // Fraction of the velocity taken away every step, the same for both: Bullet's kDP, and for
    // this engine a force that shortens the predicted move. Damping leaves the rest sag where it
    // is (at rest there is no velocity to damp); it only lets the lattice get there sooner.
    double damping = 0.0;
};

class Cantilever {
public:
    virtual ~Cantilever() = default;
    virtual void Step() = 0;
    virtual size_t Nodes() const = 0;
    // Mean downward displacement of the free end (the x = size - 1 face) from its rest height.
    virtual double TipSag() const = 0;
    // False once any node position is not finite.
    virtual bool Finite() const = 0;
};

// This engine in averaged mode with regions of half-width `neighborhoodWidth`. The engine has
// no pinned terminals: a force puts the x = 0 face back at rest before the solve, and the same
// face is put back at rest (position and velocity) after every step.
std::unique_ptr<Cantilever> MakeEngineCantilever(const CantileverSettings& settings, int neighborhoodWidth);

enum class BulletLinks {
    kFace,   // 6 face neighbours: stretch only, no shear or bending stiffness
    kAll26,  // face, edge and corner neighbours
};

// Bullet's btSoftBody with unit node masses (the pinned face massless), links of material
// stiffness `linkStiffness` (Bullet's kLST, 1 = fully stiff) shuffled by randomizeConstraints,
// `iterations` position-solver iterations, in a soft-rigid world of its own without rigid bodies.
std::unique_ptr<Cantilever> MakeBulletCantilever(const CantileverSettings& settings, BulletLinks links,
                                                 int iterations, double linkStiffness = 1.0);

// Steps `settle` times, then returns the mean tip sag over the next `window` steps: the lattice
// is undamped (or barely damped) and keeps swinging about its rest sag. NaN if it blew up.
double MeasureSag(Cantilever& cantilever, int settle, int window);

}  // namespace Bench
