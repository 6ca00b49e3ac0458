#include "app/InputRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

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
    const std::string header =
        "# recorded input; play it back with --script and --seed " + std::to_string(seed) + "\n";
    out << header;
    if (!out.flush()) {
        error = path + ": cannot write the recording (" + std::strerror(errno) + ")";
        return nullptr;
    }
    auto recorder = std::make_unique<InputRecorder>(std::move(out), path);
    recorder->whole = header.size();
    return recorder;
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
    if (!lines.empty() && problem.empty()) {
        // Flushed as it goes: a recording of a game that crashed is the way to play the crash again.
        out << lines;
        if (out.flush()) {
            whole += lines.size();
        } else {
            problem = path + ": cannot write the recording (" + std::strerror(errno) + "); it stops before " +
                      std::string(stamp, std::strlen(stamp) - 1) + " s";
            // Only whole lines stay: a number cut short would play as another.
            std::error_code ignored;
            std::filesystem::resize_file(path, whole, ignored);
        }
    }
}

}  // namespace mm
