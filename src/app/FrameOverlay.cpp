/*
 * Keeps recent frame durations in a fixed ring and turns them, with counts the caller supplies,
 * into a dark box of text near the top left corner. Recording does not depend on whether the
 * overlay is shown, so its figures need no warm-up after a toggle.
 */
#include "app/FrameOverlay.h"

#include <algorithm>
#include <cstdio>

namespace mm {

void FrameOverlay::AddFrame(double seconds) {
    frames[next] = seconds;
    next = (next + 1) % frames.size();
    // Stops at the ring's size. Until then the written slots are 0 to filled - 1, which is the
    // range Draw reads; a sum and a maximum don't care where the oldest one sits.
    filled = std::min(filled + 1, frames.size());
}

void FrameOverlay::Draw(const Counts& counts, Vec2 size, DrawList& list) const {
    if (!shown)
        return;
    double sum = 0, worst = 0;
    for (size_t i = 0; i < filled; ++i) {
        sum += frames[i];
        worst = std::max(worst, frames[i]);
    }
    const double average = filled ? sum / static_cast<double>(filled) : 0;
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s\n%.1f ms (worst %.1f)  %.0f fps\nobjects %zu\nmeshes %d, culled %d\ndraw calls %d",
                  driver.substr(0, driver.find(" (")).c_str(), average * 1e3, worst * 1e3,
                  average > 0 ? 1 / average : 0.0, counts.objects, counts.meshesDrawn, counts.meshesCulled,
                  counts.drawCalls);
    // Sized against the phone's height so it reads the same in any window.
    const float unit = size.y / 960;
    const float line = 18 * unit, margin = 8 * unit;
    // Five lines to match the text above: at a height of 960 the box is 5 * 18 + 2 * 8 = 106
    // pixels high.
    const Vec2 box(size.x - 2 * margin, 5 * line + 2 * margin);
    UiRect background;
    background.center = {margin + box.x / 2, size.y - margin - box.y / 2};
    background.size = box;
    background.cornerRadius = 6 * unit;
    background.color = {0, 0, 0, 0.6f};
    list.Add(background);
    UiText label;
    label.text = text;
    label.position = {2 * margin, size.y - 2 * margin};
    label.size = line;
    label.color = {1, 1, 1, 1};
    label.horizontal = Align::Start;
    label.vertical = Align::End;
    list.Add(label);
}

}  // namespace mm
