#pragma once
// The settings a user may change while a program runs, as values that can be applied, refused,
// recorded and played back. The settings panel sends changes through a SettingsChannel; the
// program applies them; a session recording listens to the channel and a replay sends the
// recorded changes through the same channel, so a replay applies exactly what the user did.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Frame
{

enum class Setting : int32_t
{
    NeighborhoodWidth = 0,  // the region half-width (the filter width in the testbed)
    SolverMode,             // 0 averaged gradient, 1 least squares
    Fracturing,             // 0 off, 1 on
    RestLengthMultMin,      // fracture: shortest a link may be, in rest lengths
    RestLengthMultMax,      // fracture: longest a link may be, in rest lengths
    AngleDifMax,            // fracture: largest bend of a link
    Collisions,             // terminal collisions: 0 off, 1 on
    Gravity,                // downward pull per step
    StepsPerFrame,          // physics steps taken in a frame that steps
    SlowMotion,             // a step every k frames (1 = every frame)
    Paused,                 // 0 running, 1 paused
    SingleStep,             // one step while paused (the value is ignored)
    Count
};

// A change of one setting for every body (body = kEveryBody) or for the body of that index in
// the program's own order of bodies.
struct SettingChange
{
    static constexpr int32_t kEveryBody = -1;
    Setting setting = Setting::Count;
    int32_t body = kEveryBody;
    double value = 0.0;
    // Made by a key of the frame's input: a recording leaves it out, because the recorded input
    // makes it again when the session is played back.
    bool fromInput = false;
};

// The name a recording and the panel use for a setting ("NeighborhoodWidth", ...); an empty
// string for Setting::Count and values outside the enumeration.
const char* SettingName(Setting setting);
// The setting of that name; false when no setting has it.
bool SettingFromName(const std::string& name, Setting* setting);

// Prints one line for a change a program was sent: "Setting NeighborhoodWidth = 1 for every
// body", or the same line ending " refused: " and the refusal.
void PrintSettingChange(const SettingChange& change, const std::string& refusal);

// Where changes go: the program applies each one and says why it refused it; the listeners
// (a recording) hear of every change that was applied, in order.
class SettingsChannel
{
public:
    // Applies the change and returns an empty string, or leaves everything as it was and
    // returns the reason the change was refused ("width 12 is outside 0..11").
    using Applier = std::function<std::string(const SettingChange&)>;
    using Listener = std::function<void(const SettingChange&)>;

    explicit SettingsChannel(Applier applier) : mApplier(std::move(applier)) {}

    // Applies the change; on success tells every listener. Returns the refusal, or "".
    std::string Send(const SettingChange& change)
    {
        std::string refusal = mApplier ? mApplier(change) : std::string("nothing applies settings");
        if (refusal.empty())
            for (const Listener& listener : mListeners)
                listener(change);
        return refusal;
    }
    // Sends a change for every body; a change a key made says so, for a recording.
    std::string SendToEveryBody(Setting setting, double value, bool fromInput = false)
    {
        SettingChange change;
        change.setting = setting;
        change.value = value;
        change.fromInput = fromInput;
        return Send(change);
    }
    void AddListener(Listener listener) { mListeners.push_back(std::move(listener)); }

private:
    Applier mApplier;
    std::vector<Listener> mListeners;
};

}  // namespace Frame
