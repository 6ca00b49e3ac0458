// The UI's pictures of monsters and balls, drawn from the scene's own models: each kind's template
// ("Monster 3") and each ball's ("Ball Lvl1"), seen from three-quarters in front and lit as the
// world is. A sprite shows one by naming it with "portrait": "monster3 portrait", "ball1 portrait".
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "render/DrawList.h"

namespace mm {

class Scene;

// The views to bake, in picture order: the kinds, then the ball levels. A template the scene lacks
// gives an empty view, so the pictures keep their places.
std::vector<DrawList> PortraitViews(const Scene& scene);

// The picture a sprite names, or nothing when it names none.
std::optional<int> PortraitIndex(std::string_view sprite);

}  // namespace mm
