// One anchor of the scene's layout: an object the code reaches others from by child index (the map,
// a plot, a field, a ball, a pop-up, a control of the HUD), the child paths it walks and what each
// child must carry. The table of them is SceneLayout.h; one checker reads every anchor, and its
// messages are built from the same numbers the code walks.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "platform/GameObject.h"

namespace mm::layout {

// A path step onto each child in turn ("*" in the printed table).
inline constexpr int kEvery = -1;

// Child indices from the anchor down; empty for the anchor itself.
struct Path {
    std::array<int, 4> steps{};
    int size = 0;

    constexpr Path() = default;
    constexpr Path(std::initializer_list<int> s) {
        for (int step : s)
            steps[size++] = step;
    }
    template <size_t N>
    constexpr Path(const std::array<int, N>& s) {
        static_assert(N <= 4);
        for (int step : s)
            steps[size++] = step;
    }
    std::span<const int> Steps() const { return {steps.data(), static_cast<size_t>(size)}; }
};

enum class ColliderKind { None, Any, Trigger };

// What one child (or `count` siblings from the path's last index on) must be.
struct Child {
    std::string_view role;  // "the selling area", for messages
    Path path{};
    int count = 1;
    std::array<std::string_view, 2> behaviours{};  // behaviour types it carries
    std::string_view tag{};
    std::string_view layer{};  // by name
    std::string_view name{};
    int children = 0;  // at least this many children of its own
    ColliderKind collider = ColliderKind::None;
};

// Where the code finds an anchor: the object (or each template or object of the list) in each of
// `fields` of every behaviour `carrier`, the carrier's own object when `fields` is empty; with
// `fromChild` set, each child of that object from that index on. With `whenChild` set the anchor
// holds only where that child is named `whenNamed` (or, with `whenNot`, is not). A field left empty
// is a fault unless the anchor is `optional`.
struct Anchor {
    std::string_view name;
    std::string_view carrier;
    std::array<std::string_view, 3> fields{};
    int fromChild = -1;
    int whenChild = -1;
    std::string_view whenNamed{};
    bool whenNot = false;
    bool optional = false;
    std::span<const Child> children;

    bool Applies(const GameObject& anchor) const;
    // Empty when every child is as stated, else the first fault: the anchor's path, the child's role
    // and indices, and what is wrong.
    std::string Check(const GameObject& anchor) const;
};

}  // namespace mm::layout
