/*
 * Maps settings to their names and back through one table indexed by the setting's number, so a
 * name written into a recording reads back as the same setting, and prints the outcome of a change
 * to standard output.
 */
#include "frame/LiveSettings.h"

#include <cstdio>

namespace Frame
{

namespace
{
// Stands in the order of the Setting enumeration; the assertion below catches a missing name but
// not two that are swapped.
const char* const kNames[] = {
    "NeighborhoodWidth", "SolverMode", "Fracturing", "RestLengthMultMin", "RestLengthMultMax", "AngleDifMax",
    "Collisions",        "Gravity",    "StepsPerFrame", "SlowMotion",    "Paused",            "SingleStep",
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(Setting::Count),
              "one name per setting");
}  // namespace

const char* SettingName(Setting setting)
{
    const int32_t index = static_cast<int32_t>(setting);
    if (index < 0 || index >= static_cast<int32_t>(Setting::Count))
        return "";
    return kNames[index];
}

// Matching is exact, case included; on false, *setting keeps its value.
bool SettingFromName(const std::string& name, Setting* setting)
{
    for (int32_t i = 0; i < static_cast<int32_t>(Setting::Count); ++i)
        if (name == kNames[i])
        {
            *setting = static_cast<Setting>(i);
            return true;
        }
    return false;
}

void PrintSettingChange(const SettingChange& change, const std::string& refusal)
{
    const std::string target =
        change.body == SettingChange::kEveryBody ? "for every body" : "for body " + std::to_string(change.body);
    if (refusal.empty())
        std::printf("Setting %s = %g %s\n", SettingName(change.setting), change.value, target.c_str());
    else
        std::printf("Setting %s = %g %s refused: %s\n", SettingName(change.setting), change.value, target.c_str(),
                    refusal.c_str());
}

}  // namespace Frame
