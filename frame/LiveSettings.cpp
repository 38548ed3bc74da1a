#include "frame/LiveSettings.h"

namespace Frame
{

namespace
{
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

}  // namespace Frame
