#pragma once
// The settings panel both programs show on Tab, drawn with Dear ImGui through the renderer's
// own ImGui overlay, and the messages shown where the user looks: "Paused" while paused and a
// short-lived line such as the weapon's cut summary. The panel changes nothing itself: every
// change goes through the settings channel, and the panel shows the refusal of one the program
// would not apply. ImGui reads the mouse from the program's own input handler; while the
// pointer is over the panel the handler's left and right buttons read as up, so the mouse
// tools of the scene do not act through it.

#include "frame/FrameCost.h"
#include "frame/LiveSettings.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Ogre
{
class ImGuiOverlay;
}
struct ImFont;
class InputHandler;

namespace Frame
{

// What one body shows in the panel.
struct BodyFigures
{
    int terminals = 0;
    int regions = 0;
    int pieces = 0;  // groups of terminals still joined by links
};

// What the panel asks of the program.
struct SettingsSource
{
    // The setting's current value on a body, or on the first body for kEveryBody.
    std::function<double(Setting, int body)> value;
    std::function<int()> bodyCount;
    std::function<BodyFigures(int body)> figures;
    // The body under the mouse pointer, or -1.
    std::function<int()> bodyUnderCursor;
    // Whether the engine has the settings of solver mode, fracture and collisions.
    bool hasFracture = true;
};

class SettingsPanel
{
public:
    static constexpr double kMessageSeconds = 4.0;

    // Creates the ImGui overlay and shows it (for the messages); the panel itself starts hidden.
    // Needs the overlay system and the initialised resource groups.
    SettingsPanel(SettingsChannel& channel, SettingsSource source, const FrameCost* cost);
    ~SettingsPanel();
    SettingsPanel(const SettingsPanel&) = delete;
    SettingsPanel& operator=(const SettingsPanel&) = delete;

    void Toggle() { mVisible = !mVisible; }
    bool IsVisible() const { return mVisible; }
    // Watching only (a replay): the panel takes no clicks and leaves the input handler as it is;
    // the changes come from the recording.
    void SetWatchOnly(bool watchOnly) { mWatchOnly = watchOnly; }

    // One frame's GUI, after the input handler's refresh and before the step: feeds ImGui the
    // mouse, draws the panel (when shown) and the messages, sends the changes clicked, and
    // releases the handler's left and right buttons while the pointer is over the panel.
    void Frame(InputHandler& input, bool paused);

    // Shows one line below the "Paused" label for kMessageSeconds.
    void ShowMessage(const std::string& text);

private:
    void DrawPanel();
    void DrawMessages(bool paused);
    // Sends a change to the chosen bodies and keeps its refusal for the panel.
    void Send(Setting setting, double value, bool everyBody = false);
    int TargetBody() const;
    // A number with - and + buttons that send value -/+ step.
    void Stepper(const char* label, Setting setting, double step, const char* format);
    void Switch(const char* label, Setting setting);

    Ogre::ImGuiOverlay* mOverlay = nullptr;  // owned by the overlay manager
    ImFont* mLabelFont = nullptr;             // null: the labels use the panel's font
    SettingsChannel& mChannel;
    SettingsSource mSource;
    const FrameCost* mCost;
    bool mVisible = false;
    bool mWatchOnly = false;
    bool mEveryBody = true;
    int mPickedBody = -1;           // the body last under the pointer, while "under the cursor"
    bool mReleasePending[3] = {};   // a press and release within one refresh: up in the next
    std::string mRefusal;
    std::string mMessage;
    std::int64_t mMessageUntil = 0;
};

}  // namespace Frame
