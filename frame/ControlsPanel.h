#pragma once
// The controls panel of a program: one row per control, key and action, in an overlay's panel;
// shown at start, H hides and shows it.

#include <string>
#include <vector>

namespace Ogre
{
class Overlay;
class OverlayContainer;
}

struct Control
{
    std::string keys;
    std::string action;
    // A sibling program the control starts; the row is listed only when that program sits in
    // the working folder. Empty for every other control.
    std::string program;
};

// The rows of `controls` to list, in order: those that start no program, and those whose
// program exists as an executable file relative to the working folder.
std::vector<Control> ListedControls(const std::vector<Control>& controls);

class ControlsPanel
{
public:
    // Fills the overlay's container `panelName` with one row per control under the title it
    // already holds, sizes it to fit and shows the overlay. A missing overlay or container makes
    // a panel that shows nothing.
    ControlsPanel(Ogre::Overlay* overlay, const std::string& panelName, const std::vector<Control>& rows);
    ~ControlsPanel();
    ControlsPanel(const ControlsPanel&) = delete;
    ControlsPanel& operator=(const ControlsPanel&) = delete;

    void Toggle();
    bool IsVisible() const;

private:
    Ogre::Overlay* mOverlay = nullptr;
    Ogre::OverlayContainer* mPanel = nullptr;
    std::vector<std::string> mElementNames;
};
