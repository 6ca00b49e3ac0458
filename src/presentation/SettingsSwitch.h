// One switch of the settings panel: a pill that is green with its knob on the right while the
// player's setting is on, grey with the knob on the left while it is off. A press turns the setting
// over, saved at once; the pill shows the saved setting whenever it appears.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "presentation/PlayerSettings.h"

namespace mm {

class SettingsSwitch : public BehaviourOf<SettingsSwitch> {
public:
    static constexpr Color kOnColor{0.373f, 0.796f, 0.353f, 1};   // the shop's buy green
    static constexpr Color kOffColor{0.722f, 0.678f, 0.627f, 1};  // a warm grey
    static constexpr float kKnobTravel = 50;                      // canvas units either side

    PlayerSettings::Switch setting = PlayerSettings::Switch::Sound;
    ObjectRef knob;
    Ref<Text> label;  // "ON" or "OFF", on the side the knob has left

    static void Describe(TypeBuilder<SettingsSwitch>& t);

    void OnEnable() override { Show(); }

    void Toggle();
    void Show();
};

}  // namespace mm
