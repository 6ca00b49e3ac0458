// Runs the game with no window at a fixed 1/60 s step: as fast as it can for a number of frames,
// at the pace of the clock when it runs until stopped.
#pragma once

#include <cstdint>
#include <optional>

namespace mm {

class Game;
class InputSource;

inline constexpr float kFixedStep = 1.0f / 60.0f;

// Steps until `frames` have run (forever when not given) or a stop signal arrives. Once frame
// `announce` has run, prints "frame <announce> done" on standard output, so a test or a tool can wait
// for the game instead of for the clock.
void RunHeadless(Game& game, std::optional<int64_t> frames, InputSource* script,
                 std::optional<int64_t> announce = std::nullopt);

}  // namespace mm
