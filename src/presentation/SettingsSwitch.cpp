/*
 * Toggle stores the opposite of the saved setting, then Show reads it back and repaints the pill,
 * knob and label. The component holds no on/off state of its own.
 */
#include "presentation/SettingsSwitch.h"

#include "platform/RectTransform.h"

namespace mm {

void SettingsSwitch::Describe(TypeBuilder<SettingsSwitch>& t) {
    t.Name("SettingsSwitch")
        .Field("setting", &SettingsSwitch::setting)
        .Field("knob", &SettingsSwitch::knob)
        .Required()
        .Field("label", &SettingsSwitch::label)
        .Required()
        .Operation("Toggle", &SettingsSwitch::Toggle);
}

void SettingsSwitch::Toggle() {
    PlayerSettings::Set(setting, !PlayerSettings::IsOn(setting));
    Show();
}

void SettingsSwitch::Show() {
    const bool on = PlayerSettings::IsOn(setting);
    // A missing image, knob or label is skipped and the others still update.
    if (Image* pill = Object().GetBehaviour<Image>())
        pill->color = on ? kOnColor : kOffColor;
    if (GameObject* k = knob.Get())
        if (RectTransform* r = k->GetBehaviour<RectTransform>())
            r->anchoredPosition.x = on ? kKnobTravel : -kKnobTravel;
    if (Text* t = label.Get()) {
        t->SetText(on ? "ON" : "OFF");
        // Half the knob's travel, on the other side: with the knob at 50 the label sits at -25.
        if (RectTransform* r = t->Object().GetBehaviour<RectTransform>())
            r->anchoredPosition.x = on ? -kKnobTravel / 2 : kKnobTravel / 2;
    }
}

}  // namespace mm
