/*
 * Follows an input script from its text to the Input that the game reads. Parse turns the text
 * into timed events or an error naming the line, Check looks up button paths in a scene, and
 * Apply, called once a frame with the current time, passes on the events that have come due.
 */
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "platform/Input.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

TEST(InputScriptParse, BadLinesNameTheFileTheLineAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"abc stick 0 1", "s.txt:1: expected a time in seconds, found \"abc\""},
        {"-1 release", "s.txt:1: expected a time of 0 seconds or more"},
        {"2 release\n1 release", "s.txt:2: times may not go back"},
        {"1", "s.txt:1: expected an event after the time"},
        {"1 stick 2 0", "s.txt:1: expected \"stick X Y\" with X and Y in [-1, 1]"},
        {"1 stick 0", "s.txt:1: expected \"stick X Y\""},
        {"1 press 10", "s.txt:1: expected \"press X Y\""},
        {"1 button", "s.txt:1: expected \"button PATH\""},
        {"1 screen 720 0", "s.txt:1: expected \"screen WIDTH HEIGHT\" in pixels"},
        {"# fine\n\n1 jump", "s.txt:3: unknown event \"jump\""},
        {"1 release now", "s.txt:1: unexpected \"now\" at the end of the line"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "s.txt", error)) << c.text;
        EXPECT_TRUE(error.starts_with(c.error)) << c.text << " gave: " << error;
    }
}

TEST(InputScriptParse, CommentsAndBlankLinesAreSkipped) {
    std::string error;
    auto script = InputScript::Parse("# start\n0 stick 0.5 -1  # walk\n\n3 stick off\n", "s", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->Events().size(), 2u);
    EXPECT_EQ(script->Events()[0].kind, InputScript::Event::Kind::Stick);
    EXPECT_FLOAT_EQ(script->Events()[0].value.y, -1);
    EXPECT_EQ(script->Events()[1].kind, InputScript::Event::Kind::StickOff);
}

TEST(InputScriptCheck, AButtonPathMustNameASceneObject) {
    TestWorld w;
    w.scene.CreateObject("Ball Shop", &w.scene.CreateObject("HUD"));
    std::string error;
    // The space inside the name stays, while those before the comment are dropped.
    auto good = InputScript::Parse("1 button HUD/Ball Shop   # names may hold spaces", "s", error);
    ASSERT_TRUE(good);
    EXPECT_EQ(good->Events()[0].path, "HUD/Ball Shop");
    EXPECT_TRUE(good->Check(w.scene, error));
    auto bad = InputScript::Parse("\n1 button HUD/Shed", "s", error);
    ASSERT_TRUE(bad);
    EXPECT_FALSE(bad->Check(w.scene, error));
    EXPECT_EQ(error, "s:2: no scene object at \"HUD/Shed\"");
}

TEST(InputScriptApply, APressAndItsReleaseInOneFrameStillTakeAFrameEach) {
    TestWorld w;
    Input& input = w.services.input;
    std::string error;
    // Press and release are both due by the first frame, at about 0.017 seconds. The release has
    // to wait for the second, or the game would never see the press.
    auto script =
        InputScript::Parse("0.01 press 10 20\n0.01 release\n0.5 stick 1 0\n1 stick off", "s", error);
    ASSERT_TRUE(script);
    script->Apply(1.0 / 60, input, w.scene);
    EXPECT_TRUE(input.PointerPressed());
    EXPECT_FLOAT_EQ(input.PointerPosition().x, 10);
    script->Apply(2.0 / 60, input, w.scene);
    EXPECT_TRUE(input.PointerReleased());
    EXPECT_FALSE(input.Stick());
    script->Apply(0.5, input, w.scene);
    ASSERT_TRUE(input.Stick());
    EXPECT_FLOAT_EQ(input.Stick()->x, 1);
    // A stick in use counts as a held pointer, though nothing is pressed.
    EXPECT_TRUE(input.PointerHeld());
    script->Apply(1.0, input, w.scene);
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_TRUE(input.PointerReleased()) << "letting the stick go is a release";
    // No event is due here; the release lasts a single frame.
    script->Apply(1.1, input, w.scene);
    EXPECT_FALSE(input.PointerReleased());
}

}  // namespace
}  // namespace mm::test
