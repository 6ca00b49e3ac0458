// Reading the saved amounts the economy acts on (coins, monsters carried, ball stocks, what a plot
// still costs). A save edited by hand or written by a faulty build may hold any 32-bit value; acted
// on, a negative count stops other sales and a balance near the top wraps at the next sale. So a
// value out of its range is mended where it is read, saved mended, with one log line.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mm {

// No amount of the game comes near this; sums of a few of them still fit 32 bits.
inline constexpr int kMaxSavedAmount = 1'000'000'000;

// The value under `key` (`whenNew` when there is none). Out of 0..highest it becomes `mended`, or
// the nearest bound when none is given.
int ReadSavedAmount(std::string_view key, int whenNew, int highest = kMaxSavedAmount,
                    std::optional<int> mended = std::nullopt);

// a + b kept within 0..kMaxSavedAmount: what a count or balance becomes after a change.
int AddAmounts(int a, int b);

}  // namespace mm
