// The player's three switches (sound, music, vibration): kept in the store and applied to the
// runtime's services at start and whenever one changes.
#pragma once

#include <array>
#include <string_view>

#include "platform/BehaviourType.h"

namespace mm {

class PlayerSettings {
public:
    enum class Switch { Sound, Music, Vibration };

    static bool IsOn(Switch which);
    // Saves the switch and applies it at once.
    static void Set(Switch which, bool on);
    // Applies every saved switch: at start, before the first frame.
    static void Apply();

private:
    static std::string_view Key(Switch which);
};

template <>
struct EnumNames<PlayerSettings::Switch> {
    static constexpr std::array names{"Sound", "Music", "Vibration"};
};

}  // namespace mm
