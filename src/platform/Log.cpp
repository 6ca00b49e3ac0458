#include "platform/Log.h"

#include <cstdio>

namespace mm {

void Log::Info(std::string_view text) {
    Add(Level::Info, text);
}
void Log::Warning(std::string_view text) {
    Add(Level::Warning, text);
}

bool Log::Contains(std::string_view text) const {
    for (const auto& l : lines)
        if (l.text == text)
            return true;
    return false;
}

void Log::Add(Level level, std::string_view text) {
    // A runaway loop of warnings must not eat the memory of a long session.
    constexpr size_t kMaxLines = 10000;
    if (lines.size() >= kMaxLines)
        lines.erase(lines.begin(), lines.begin() + kMaxLines / 2);
    lines.push_back({level, std::string(text)});
    if (echo)
        std::fprintf(stderr, "%s%.*s\n", level == Level::Warning ? "warning: " : "",
                     static_cast<int>(text.size()), text.data());
}

}  // namespace mm
