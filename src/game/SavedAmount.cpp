/*
 * Brings amounts into range when they are read and when they change.
 */
#include "game/SavedAmount.h"

#include <algorithm>
#include <string>

#include "platform/Services.h"

namespace mm {

int ReadSavedAmount(std::string_view key, int whenNew, int highest, std::optional<int> mended) {
    Services& services = Services::Get();
    const int value = services.store->GetInt(key, whenNew);
    if (value >= 0 && value <= highest)
        return value;
    // A given `mended` is stored without clamping, so the caller must pass one in range.
    const int mend = mended.value_or(std::clamp(value, 0, highest));
    services.log.Warning("save: " + std::string(key) + " = " + std::to_string(value) + " is outside 0.." +
                         std::to_string(highest) + "; read as " + std::to_string(mend));
    services.store->SetInt(key, mend);
    return mend;
}

int AddAmounts(int a, int b) {
    // Added in 64 bits, so two large amounts reach the clamp instead of overflowing int.
    return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b, 0, kMaxSavedAmount));
}

}  // namespace mm
