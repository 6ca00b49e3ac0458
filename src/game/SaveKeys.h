// Every key the game keeps in the saved-settings store. Indexed keys are the fixed text followed at
// once by the index in plain decimal: IndexedKey("Plot", 3, "Remaining") is "Plot3Remaining".
#pragma once

#include <string>
#include <string_view>

namespace mm::keys {

inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kHyperballLvl1 = "HyperballLvl1";
inline constexpr std::string_view kHyperballLvl2 = "HyperballLvl2";
inline constexpr std::string_view kMonster = "Monster";              // + kind: carried monsters
inline constexpr std::string_view kMonsterCaught = "MonsterCaught";  // + kind: 1 once ever caught
inline constexpr std::string_view kPlot = "Plot";                    // + plot: 1 when unlocked
inline constexpr std::string_view kRemaining = "Remaining";          // "Plot" + plot + this: still owed
inline constexpr std::string_view kTutorial = "Tutorial";            // 1 until the tutorial finishes
inline constexpr std::string_view kTutorialLvl2 = "TutorialLvl2Finished";
// The player's switches, 1 (or absent) for on.
inline constexpr std::string_view kSoundOn = "SoundOn";
inline constexpr std::string_view kMusicOn = "MusicOn";
inline constexpr std::string_view kVibrationOn = "VibrationOn";

inline std::string IndexedKey(std::string_view text, int index, std::string_view suffix = {}) {
    std::string key(text);
    key += std::to_string(index);
    key += suffix;
    return key;
}

}  // namespace mm::keys
