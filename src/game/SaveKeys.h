// Every key the game keeps in the saved-settings store, each with the class that writes it. Indexed
// keys are the fixed text followed at once by the index in plain decimal: "Plot3Remaining".
#pragma once

#include <string>
#include <string_view>

namespace mm::keys {

// Written by CoinNumberController; GameManager sets it to 0 for a new installation.
inline constexpr std::string_view kCoins = "Coins";
// Written by BallStock; GameManager sets level 2 to 0 for a new installation.
inline constexpr std::string_view kHyperballLvl1 = "HyperballLvl1";
inline constexpr std::string_view kHyperballLvl2 = "HyperballLvl2";
inline constexpr std::string_view kMonster = "Monster";              // + kind: carried monsters
inline constexpr std::string_view kMonsterCaught = "MonsterCaught";  // + kind: 1 once ever caught
inline constexpr std::string_view kPlot = "Plot";                    // + plot: 1 when unlocked
inline constexpr std::string_view kRemaining = "Remaining";          // "Plot" + plot + this: still owed
// Both written by GameManager.
inline constexpr std::string_view kTutorial = "Tutorial";  // 1 until the tutorial finishes
inline constexpr std::string_view kTutorialLvl2 = "TutorialLvl2Finished";
inline constexpr std::string_view kCompletedMeadow = "CompletedMeadow";  // 1 once celebrated
// The player's switches, 1 (or absent) for on.
inline constexpr std::string_view kSoundOn = "SoundOn";
inline constexpr std::string_view kMusicOn = "MusicOn";
inline constexpr std::string_view kVibrationOn = "VibrationOn";

// `text`, `index` in plain decimal, then `suffix`.
std::string IndexedKey(std::string_view text, int index, std::string_view suffix = {});

// "Monster<kind>": written by CropCountersController.
std::string Monster(int kind);
// "MonsterCaught<kind>": written by GameManager.
std::string MonsterCaught(int kind);
// "Plot<plot>": written by GameManager.
std::string Plot(int plot);
// "Plot<plot>Remaining": written by EmptyPlotController; GameManager sets it for a new installation.
std::string PlotRemaining(int plot);

}  // namespace mm::keys
