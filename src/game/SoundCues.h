// The names of the sounds the game asks for, shared by every subsystem that makes one.
#pragma once

#include <string_view>

namespace mm::cues {
inline constexpr std::string_view kFootstep = "Footstep";
inline constexpr std::string_view kGrassShake = "GrassShake";
inline constexpr std::string_view kMonsterBurst = "MonsterBurst";
inline constexpr std::string_view kOffer = "Offer";
inline constexpr std::string_view kThrow = "Throw";
inline constexpr std::string_view kBallOpen = "BallOpen";
inline constexpr std::string_view kGotcha = "Gotcha";
inline constexpr std::string_view kEscape = "Escape";
inline constexpr std::string_view kCoinLand = "CoinLand";  // pitch steps rise through a burst
inline constexpr std::string_view kCoinCount = "CoinCount";
inline constexpr std::string_view kPurchase = "Purchase";
inline constexpr std::string_view kPlotPay = "PlotPay";
inline constexpr std::string_view kPlotOpen = "PlotOpen";
inline constexpr std::string_view kPopUpOpen = "PopUpOpen";
inline constexpr std::string_view kPopUpClose = "PopUpClose";
inline constexpr std::string_view kNewKind = "NewKind";
inline constexpr std::string_view kArrowTarget = "ArrowTarget";
inline constexpr std::string_view kMeadowMusic = "MeadowMusic";
inline constexpr int kCoinPitches = 12;  // the coin's pitch steps, a semitone apart
}  // namespace mm::cues
