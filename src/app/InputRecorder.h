// Writes what a game is fed, frame by frame, as an input script (the format InputScript reads):
// the stick, the pointer, the screen size and scripted UI presses. Played back with `--script` and
// the same seed, a recording made at the fixed step gives the same game frame for frame; one made in
// a window gives the same input at the same game times.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace mm {

class Input;

class InputRecorder {
public:
    // Creates or truncates the file; nullptr with `error` set when it cannot be written.
    static std::unique_ptr<InputRecorder> Open(const std::string& path, uint64_t seed, std::string& error);

    // A UI press made without the pointer (a script's `button`), in the frame being fed.
    void Button(const std::string& path);
    // The input of the frame that ends at `time`, just before that frame's step.
    void Frame(double time, const Input& input);
    // Why the recording stopped short (a full disk), or empty while it is whole. A recording cut in
    // the middle of a line would replay as another game, so nothing is written after a failure.
    const std::string& Problem() const { return problem; }

    InputRecorder(std::ofstream out, std::string path) : out(std::move(out)), path(std::move(path)) {}

private:
    std::ofstream out;
    std::vector<std::string> buttons;
    std::optional<Vec2> stick;
    bool down = false;
    Vec2 pointer{0, 0};
    std::optional<Vec2> screen;
    std::string problem;
    std::string path;
    uintmax_t whole = 0;  // bytes of whole lines written
};

}  // namespace mm
