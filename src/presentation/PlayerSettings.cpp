/*
 * Keeps the switches as integers in the store and pushes them to the sound and haptics services.
 * Set must store before it calls Apply, which reads all the switches back from the store.
 */
#include "presentation/PlayerSettings.h"

#include "game/SaveKeys.h"
#include "platform/Services.h"

namespace mm {

std::string_view PlayerSettings::Key(Switch which) {
    switch (which) {
        case Switch::Sound:
            return keys::kSoundOn;
        case Switch::Music:
            return keys::kMusicOn;
        case Switch::Vibration:
            return keys::kVibrationOn;
    }
    // Reached only by a value outside the enum.
    return keys::kSoundOn;
}

bool PlayerSettings::IsOn(Switch which) {
    // A key never saved reads as 1, so a switch starts on.
    return Services::Get().store->GetInt(Key(which), 1) != 0;
}

void PlayerSettings::Set(Switch which, bool on) {
    Services::Get().store->SetInt(Key(which), on ? 1 : 0);
    Apply();
}

void PlayerSettings::Apply() {
    Services& s = Services::Get();
    s.sound->SetSoundOn(IsOn(Switch::Sound));
    s.sound->SetMusicOn(IsOn(Switch::Music));
    s.haptics->enabled = IsOn(Switch::Vibration);
}

}  // namespace mm
