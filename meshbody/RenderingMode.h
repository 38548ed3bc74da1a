#pragma once

// How a mesh body shows itself; values other than these are stored but show and redraw nothing.
enum RenderingMode : int
{
    Mesh = 0,      // the skinned render mesh
    Quick = 1,     // one shaded box per terminal
    Terminals = 2  // one billboard per terminal
};
