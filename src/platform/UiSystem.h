// The UI's part of every frame, before the behaviours' steps: lays out the canvases that are in
// play and hands the primary pointer to the element under it. The topmost element that takes the
// pointer gets the press: a button (clicked when the pointer is released over it again), the
// joystick, or a plain image, which only keeps the press from what lies below.
#pragma once

#include <vector>

#include "platform/Canvas.h"
#include "platform/SceneSystem.h"

namespace mm {

class Button;
class FloatingJoystick;

class UiSystem : public SceneSystem {
public:
    void Step(Scene& scene) override;

    // Places every element of the canvases in play for the current screen size.
    void Layout();
    // What a press at this screen point reaches; all empty when it reaches the world below the UI.
    struct Hit {
        GameObject* object = nullptr;  // the element hit
        Button* button = nullptr;
        FloatingJoystick* joystick = nullptr;
    };
    Hit HitTest(Vec2 point) const;

    // A press on an object: every live behaviour on it hears OnPointerClick. Pointer and script
    // presses both come through here.
    static void Click(GameObject& object);

    // Canvases join and leave as they are enabled and disabled.
    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    // In drawing order: lower sortOrder first.
    const std::vector<Canvas*>& Canvases() const;

private:
    void Dispatch();

    std::vector<Ref<Canvas>> canvases;
    mutable std::vector<Canvas*> ordered;  // Canvases(), kept to spare an allocation per frame
    Ref<Button> pressedButton;
    Ref<FloatingJoystick> joystick;
};

}  // namespace mm
