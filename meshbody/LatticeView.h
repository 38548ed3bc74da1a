#pragma once
// What the debug views read of a body's lattice: every terminal's position, the rotation of the
// region centred on it, and the cell size. Both engine variants' bodies keep their terminals and
// regions in arrays that never move after the build, so the pointers stay valid for the body's
// life and the views always read the current state.

#include "Matrix3.h"
#include "Vector3.h"

#include <vector>

struct LatticeTerminalView
{
    const Physics::Vector3* position;
    const Physics::Matrix3* rotation;
};

struct LatticeView
{
    std::vector<LatticeTerminalView> terminals;  // in the body's terminalList order
    const Physics::Vector3* spacing = nullptr;
};

// The view of any built body whose terminalList holds terminals with a `Position()`, whose
// regions[n] (carrying a `rotation`) belongs to its n-th terminal, and which has a
// `terminalSpacing`.
template <typename BodyT>
LatticeView MakeLatticeView(const BodyT& body)
{
    LatticeView view;
    view.spacing = &body.terminalSpacing;
    view.terminals.reserve(body.terminalList.size());
    for (size_t n = 0; n < body.terminalList.size(); ++n)
        view.terminals.push_back(LatticeTerminalView{&body.terminalList[n]->Position(), &body.regions[n].rotation});
    return view;
}
