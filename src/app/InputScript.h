// Timed input for headless runs and tests, one event per line:
//
//   # a comment
//   0.0  stick 0 1          hold the stick at (x, y), each in [-1, 1]
//   3.0  stick off          let it go
//   4.0  press 270 480      the pointer goes down at a screen point (pixels, origin bottom-left)
//   4.1  move 300 480
//   4.2  release
//   5.0  button HUD/Shop    a UI press on the object at that path
//   6.0  screen 720 1280    headless: the screen's size in pixels from now on (the window's, in one)
//   7.0  away 120           put away (as when the phone hides the game) for 120 of the runner's
//                           frames, 1/60 s each, in which game time stands still
//   8.0  quiet              wait, stepping nothing, until every sound already asked for has played
//                           out of the audio device (at once when there is none)
//
// Times are seconds of the game's clock (game time, and the time a pause menu stood open) and may
// not go back; an event applies in the first frame whose time has reached it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/InputSource.h"
#include "platform/Math.h"

namespace mm {

class InputScript : public InputSource {
public:
    struct Event {
        enum class Kind { Stick, StickOff, Press, Move, Release, Button, Screen, Away, Quiet } kind;
        double time = 0;
        Vec2 value{0, 0};
        std::string path;
        int line = 0;
    };

    // Reads a file; on error returns nullopt and sets `error` to "file:line: what was expected".
    static std::optional<InputScript> Load(const std::string& file, std::string& error);
    static std::optional<InputScript> Parse(const std::string& text, const std::string& file,
                                            std::string& error);

    // Every `button` path must name an object of the scene.
    bool Check(const Scene& scene, std::string& error) const;

    // Feeds the events due by `time` into the input and presses buttons of the scene.
    void Apply(double time, Input& input, Scene& scene) override;
    int64_t TakeAway() override { return std::exchange(awayFrames, 0); }
    bool TakeQuiet() override { return std::exchange(quiet, false); }

    const std::vector<Event>& Events() const { return events; }

    // Told of every UI press the script makes, with the object's path (a recording keeps them).
    std::function<void(const std::string& path)> onButton;

private:
    std::string file;
    std::vector<Event> events;
    size_t next = 0;
    bool pointerDown = false;
    Vec2 pointer{0, 0};
    int64_t awayFrames = 0;
    bool quiet = false;
};

}  // namespace mm
