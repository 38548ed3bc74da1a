#pragma once

// Shows or hides the GUI mouse cursor; does nothing when no GUI system exists (tests, or before
// the scene has created it).
void SetGuiCursorVisible(bool visible);
