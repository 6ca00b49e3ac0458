// The root of a tree of UI elements. A screen canvas lays its tree out in pixels over the whole
// screen (its object is placed and scaled so that world positions below it are screen pixels);
// a world canvas is an object of the scene like any other, `size` units across. A screen canvas
// may keep to the screen's safe area, clear of notches and rounded corners (Input::SafeInsets).
#pragma once

#include "platform/Behaviour.h"
#include "platform/RectTransform.h"

namespace mm {

enum class RenderMode : int { Screen, World };
template <>
struct EnumNames<RenderMode> {
    static constexpr std::array names{"Screen", "World"};
};

// How a screen canvas scales its reference resolution to the screen: blended between the width
// and the height, or shrunk until the whole reference rectangle fits.
enum class ScreenMatchMode : int { MatchWidthOrHeight, Shrink };
template <>
struct EnumNames<ScreenMatchMode> {
    static constexpr std::array names{"MatchWidthOrHeight", "Shrink"};
};

class Canvas : public BehaviourOf<Canvas> {
public:
    RenderMode renderMode = RenderMode::Screen;
    // Screen canvases: the screen the layout was made for, and how far the scale follows the
    // width (0) or the height (1) of the real screen.
    Vec2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    bool safeArea = false;  // screen canvases: lay out inside the safe area instead of the whole screen
    int sortOrder = 0;      // higher draws later and takes the pointer first
    Vec2 size{100, 100};    // world canvases: the rectangle in canvas units

    static void Describe(TypeBuilder<Canvas>& b);

    void OnEnable() override;
    void OnDisable() override;

    // The pixels a screen canvas lays out over on a screen of this size, with the runner's insets.
    Rect Area(Vec2 screenSize) const;
    // Pixels per canvas unit on a screen of this size (1 for world canvases).
    float ScaleFactor(Vec2 screenSize) const;
    // The canvas rectangle in its own units, centred on its object.
    Vec2 Size(Vec2 screenSize) const;
    // Places a screen canvas over its area; world canvases stay where the scene put them.
    void Fit(Vec2 screenSize);
};

}  // namespace mm
