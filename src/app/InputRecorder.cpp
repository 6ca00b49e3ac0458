#include "app/InputRecorder.h"

#include <algorithm>
#include <cstdio>

#include "platform/Input.h"

namespace mm {

namespace {

// Nine digits bring a float back exactly; six decimals of a time land it in its own frame.
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

std::string Point(Vec2 p) {
    return Number(p.x) + " " + Number(p.y);
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::string& path, uint64_t seed,
                                                   std::string& error) {
    std::ofstream out(path, std::ios::trunc);
    out << "# recorded input; play it back with --script and --seed " << seed << "\n";
    if (!out.flush()) {
        error = path + ": cannot write the recording";
        return nullptr;
    }
    return std::make_unique<InputRecorder>(std::move(out));
}

void InputRecorder::Button(const std::string& object) {
    buttons.push_back(object);
}

void InputRecorder::Frame(double time, const Input& input) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.6f ", time);
    std::string lines;
    const auto line = [&](const std::string& event) {
        lines += stamp;
        lines += event;
        lines += '\n';
    };
    if (input.Stick() != stick) {
        stick = input.Stick();
        // The stick is read as a direction of at most unit length, so this keeps what it does.
        line(stick ? "stick " + Point(glm::clamp(*stick, Vec2(-1), Vec2(1))) : "stick off");
    }
    if (input.ScreenSize() != screen) {
        screen = input.ScreenSize();
        line("screen " + Point(*screen));
    }
    for (const auto& b : buttons)
        line("button " + b);
    buttons.clear();
    // A press or a release ends its frame when played back, so it comes last.
    const Vec2 at = input.PointerPosition();
    if (input.PointerDown() && !down) {
        line("press " + Point(at));
    } else if (down && at != pointer) {
        line("move " + Point(at));
    }
    if (!input.PointerDown() && down)
        line("release");
    if (input.PointerDown() || down)
        pointer = at;
    down = input.PointerDown();
    if (!lines.empty()) {
        // Flushed as it goes: a recording of a game that crashed is the way to play the crash again.
        out << lines;
        out.flush();
    }
}

}  // namespace mm
