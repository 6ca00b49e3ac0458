/*
 * Checks how pointer events that arrive at any moment become one state per frame. Down, Move and
 * Up are recorded as they come, and TakeFrame then hands out what Input is to see, spreading a
 * quick press and release over several frames so that neither is lost.
 */
#include <gtest/gtest.h>

#include "app/PointerTracker.h"
#include "platform/Input.h"

namespace mm::test {
namespace {

// Feeds each frame's events, then the frame's state into Input, as the windowed runner does.
struct Frames {
    PointerTracker tracker;
    Input input;
    void Next() {
        const PointerTracker::Frame frame = tracker.TakeFrame();
        input.SetPointer(frame.down, frame.position);
    }
};

TEST(PointerTracker, ATapWithinOneFrameIsAPressThenARelease) {
    Frames f;
    f.tracker.Down({10, 20});
    f.tracker.Up({12, 20});
    f.Next();
    EXPECT_TRUE(f.input.PointerPressed());
    EXPECT_EQ(f.input.PointerPosition(), Vec2(10, 20));
    // No new event came in; the release left over from the first frame is handed out now, at its
    // own position.
    f.Next();
    EXPECT_TRUE(f.input.PointerReleased());
    EXPECT_EQ(f.input.PointerPosition(), Vec2(12, 20));
    f.Next();
    EXPECT_FALSE(f.input.PointerHeld());
}

TEST(PointerTracker, AHoldAcrossFramesReleasesInTheFrameOfTheUp) {
    Frames f;
    f.tracker.Down({0, 0});
    f.Next();
    EXPECT_TRUE(f.input.PointerPressed());
    f.tracker.Move({5, 5});
    f.Next();
    EXPECT_TRUE(f.input.PointerHeld());
    EXPECT_FALSE(f.input.PointerPressed());
    f.tracker.Up({6, 6});
    f.Next();
    EXPECT_TRUE(f.input.PointerReleased());
}

TEST(PointerTracker, ADragWithinThePressFrameShowsItsStartThenWhereItWent) {
    Frames f;
    f.tracker.Down({180, 500});
    f.tracker.Move({180, 460});
    f.tracker.Move({180, 420});
    f.Next();
    EXPECT_TRUE(f.input.PointerPressed());
    EXPECT_EQ(f.input.PointerPosition(), Vec2(180, 500)) << "the joystick appears where the drag began";
    // The second frame goes straight to the latest position; the one in between, at 460, is not
    // shown.
    f.Next();
    EXPECT_TRUE(f.input.PointerHeld());
    EXPECT_EQ(f.input.PointerPosition(), Vec2(180, 420));
}

TEST(PointerTracker, ASecondPressInTheFrameOfAReleaseStaysDown) {
    Frames f;
    f.tracker.Down({0, 0});
    f.tracker.Up({0, 0});
    f.tracker.Down({3, 3});  // a double tap faster than a frame
    f.Next();
    // Two frames on, the pointer must be down at the second press. Ending on the queued release
    // would leave it up while the finger is still on the screen.
    f.Next();
    EXPECT_TRUE(f.input.PointerHeld());
    EXPECT_EQ(f.input.PointerPosition(), Vec2(3, 3));
}

}  // namespace
}  // namespace mm::test
