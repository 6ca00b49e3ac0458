/*
 * Turns a text script into a list of timed events and plays them into the game's input. Parse
 * checks every line before anything runs and rejects the whole script at the first mistake, so
 * Apply can trust the order of times and the range of values. Apply is called once per frame and
 * walks forward through the list; its position and the pointer's state last from call to call, so
 * one script object plays through once.
 */
#include "app/InputScript.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "app/Printable.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "platform/UiSystem.h"

namespace mm {

std::optional<InputScript> InputScript::Load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file, error);
}

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& file,
                                              std::string& error) {
    InputScript script;
    script.file = file;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double last = 0;
    // Returns nullopt so that a caller can set the error and leave in one statement. It reads
    // `number` by reference, so the message names the line being parsed.
    auto fail = [&](const std::string& what) {
        error = Printable(file + ":" + std::to_string(number) + ": " + what);
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        // Cuts at the first # wherever it stands, so an object path holding one can't be written
        // in a script.
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string timeWord;
        if (!(words >> timeWord))
            continue;
        Event e;
        e.line = number;
        try {
            size_t used = 0;
            e.time = std::stod(timeWord, &used);
            // stod stops quietly at the first character it can't use: "1.5s" would pass as 1.5,
            // but with 3 of 4 characters used it is refused.
            if (used != timeWord.size())
                throw std::invalid_argument(timeWord);
        } catch (const std::exception&) {
            return fail("expected a time in seconds, found \"" + timeWord + "\"");
        }
        // stod also accepts "inf" and "nan". A NaN makes both this comparison and the next one
        // false, so it has to be caught by isfinite.
        if (!std::isfinite(e.time) || e.time < 0)
            return fail("expected a time of 0 seconds or more");
        // Equal times are allowed; such events keep the order of their lines.
        if (e.time < last)
            return fail("times may not go back (" + timeWord + " after " + std::to_string(last) + ")");
        last = e.time;
        std::string verb;
        if (!(words >> verb))
            return fail(
                "expected an event after the time: stick, press, move, release, button, screen, away or "
                "quiet");
        // Reads two numbers into the event. A limit of 0 means the values are unbounded; otherwise
        // both must lie within plus or minus the limit.
        auto point = [&](float limit) -> bool {
            if (!(words >> e.value.x >> e.value.y))
                return false;
            return limit <= 0 || (std::abs(e.value.x) <= limit && std::abs(e.value.y) <= limit);
        };
        if (verb == "stick") {
            std::string first;
            std::streampos at = words.tellg();
            if (words >> first && first == "off") {
                e.kind = Event::Kind::StickOff;
            } else {
                // The word wasn't "off", so it should be X: in "stick 0 1" it took the "0". Go
                // back to before it and read it as a number. A failed read would block the seek,
                // hence the clear.
                words.clear();
                words.seekg(at);
                e.kind = Event::Kind::Stick;
                if (!point(1.0f))
                    return fail("expected \"stick X Y\" with X and Y in [-1, 1], or \"stick off\"");
            }
        } else if (verb == "press" || verb == "move") {
            e.kind = verb == "press" ? Event::Kind::Press : Event::Kind::Move;
            if (!point(0))
                return fail("expected \"" + verb + " X Y\" with a screen point in pixels");
        } else if (verb == "screen") {
            e.kind = Event::Kind::Screen;
            if (!point(0) || !(e.value.x >= 1 && e.value.y >= 1 && e.value.x <= 65536 && e.value.y <= 65536))
                return fail("expected \"screen WIDTH HEIGHT\" in pixels, each from 1 to 65536");
        } else if (verb == "away") {
            // The count is kept in a float, which holds every whole number up to 16777216 exactly,
            // so the limit of 10000000 loses nothing.
            e.kind = Event::Kind::Away;
            if (!(words >> e.value.x) || e.value.x < 1 || e.value.x > 1e7f ||
                e.value.x != std::floor(e.value.x))
                return fail("expected \"away FRAMES\" with a whole number of frames from 1 to 10000000");
        } else if (verb == "quiet") {
            e.kind = Event::Kind::Quiet;
        } else if (verb == "release") {
            e.kind = Event::Kind::Release;
        } else if (verb == "button") {
            e.kind = Event::Kind::Button;
            // The rest of the line: object names may hold spaces ("Map/Plot 1").
            std::getline(words >> std::ws, e.path);
            // Drops the blanks left in front of a cut comment: "button HUD/Shop # open" must give
            // "HUD/Shop", or the lookup would fail.
            while (!e.path.empty() && std::isspace(static_cast<unsigned char>(e.path.back())))
                e.path.pop_back();
            if (e.path.empty())
                return fail("expected \"button PATH\" naming a scene object");
        } else {
            return fail("unknown event \"" + verb +
                        "\": expected stick, press, move, release, button, screen, away or quiet");
        }
        std::string extra;
        if (words >> extra)
            return fail("unexpected \"" + extra + "\" at the end of the line");
        script.events.push_back(std::move(e));
    }
    return script;
}

// Looks paths up in the scene as it is now. Apply looks them up again when the event is due and
// passes over an object that is gone by then.
bool InputScript::Check(const Scene& scene, std::string& error) const {
    for (const auto& e : events)
        if (e.kind == Event::Kind::Button && !scene.Find(e.path)) {
            error =
                Printable(file + ":" + std::to_string(e.line) + ": no scene object at \"" + e.path + "\"");
            return false;
        }
    return true;
}

void InputScript::Apply(double time, Input& input, Scene& scene) {
    // Recorded times have six decimals and may be rounded up: 1/60 s is written as 0.016667, about
    // 0.0000003 s late. Without the slack that event would slip to the next frame.
    constexpr double kTolerance = 1e-6;
    while (next < events.size() && events[next].time <= time + kTolerance) {
        const Event& e = events[next++];
        switch (e.kind) {
            case Event::Kind::Stick:
                input.SetStick(e.value);
                break;
            case Event::Kind::StickOff:
                input.SetStick(std::nullopt);
                break;
            case Event::Kind::Press:
                pointerDown = true;
                pointer = e.value;
                break;
            case Event::Kind::Move:
                pointer = e.value;
                break;
            case Event::Kind::Release:
                pointerDown = false;
                break;
            case Event::Kind::Button:
                if (GameObject* o = scene.Find(e.path)) {
                    // Told before the click, and not at all when the object isn't found, so a
                    // listener hears of presses that are really made.
                    if (onButton)
                        onButton(e.path);
                    UiSystem::Click(*o);
                }
                break;
            case Event::Kind::Screen:
                input.SetScreenSize(e.value);
                break;
            case Event::Kind::Away:
                // Held until the runner takes it, which also resets it to 0. Two of these due in
                // one call don't add up; the later one counts.
                awayFrames = static_cast<int64_t>(e.value.x);
                break;
            case Event::Kind::Quiet:
                quiet = true;
                break;
        }
        // Each press and release gets a frame of its own, so none is lost.
        if (e.kind == Event::Kind::Press || e.kind == Event::Kind::Release)
            break;
    }
    // Set on every call, even with no event due, so a press holds until its release. With a press
    // and a release both at 4.0, the loop stops after the press and the release goes out on the
    // next call.
    input.SetPointer(pointerDown, pointer);
}

}  // namespace mm
