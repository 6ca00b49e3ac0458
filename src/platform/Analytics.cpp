/*
 * Runs Open once, and keeps each event in memory before passing it to Record, whether or not
 * Initialize has run.
 */
#include "platform/Analytics.h"

#include <algorithm>

namespace mm {

void Analytics::Initialize() {
    if (initialized)
        return;
    initialized = true;
    Open();
}

void Analytics::Send(std::string_view event) {
    events.emplace_back(event);
    Record(event);
}

int Analytics::Count(std::string_view event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

}  // namespace mm
