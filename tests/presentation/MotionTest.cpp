// The small idle motions: spinners, bobbing, the shaker's punches, the drag-driven slider and the
// billboard that tilts toward the camera.
//
// [SECTION] RotatorUI
// [SECTION] RotatorController
// [SECTION] UIShakerController
// [SECTION] MovingPanelController
// [SECTION] CameraLooker
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/TestWorld.h"
#include "platform/Camera.h"
#include "platform/Slider.h"
#include "presentation/CameraLooker.h"
#include "presentation/MovingPanelController.h"
#include "presentation/RotatorController.h"
#include "presentation/RotatorUI.h"
#include "presentation/UIShakerController.h"

namespace mm::test {
namespace {

// 1 when two rotations are the same turn (q and −q included).
float Sameness(Quat a, Quat b) {
    // The dot product is the cosine of half the angle between the two rotations: 0.99 means about
    // 16 degrees apart, and 1 - 1e-6 about 0.16 degrees. The absolute value folds q and -q
    // together.
    return std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
}

// The angle in degrees of the turn from `from` to `to` about the object's own Z, signed.
float LocalZTurn(Quat from, Quat to) {
    // Multiplying by the inverse on the left expresses the turn in the axes of `from`. For a pure
    // Z turn, z and w are the sine and cosine of half the angle, so 90 degrees gives atan2(0.707,
    // 0.707) = 45, doubled. Any x or y part is dropped, and a quaternion of flipped sign comes out
    // 360 degrees off, so this suits small, known turns.
    const Quat d = glm::inverse(from) * to;
    return glm::degrees(2 * std::atan2(d.z, d.w));
}

// [SECTION] RotatorUI

TEST(RotatorUI, TurnsByFramesNotBySeconds) {
    // At a speed of 2, 45 frames make 90 degrees at each rate, though they last 2.25 s at 20
    // frames a second and 0.31 s at 144. A turn scaled by time would fail at least two of the
    // three.
    for (const float dt : {1.0f / 20, 1.0f / 60, 1.0f / 144}) {
        SCOPED_TRACE(dt);
        TestWorld w;
        GameObject& spinner = w.scene.CreateObject("Spinner");
        const Quat start = QuatFromEuler({0, 40, 0});
        spinner.localRotation = start;
        spinner.AddBehaviour<RotatorUI>().speed = 2;
        w.scene.Load();
        for (int i = 0; i < 45; ++i)
            w.scene.Step(dt);
        EXPECT_NEAR(LocalZTurn(start, spinner.localRotation), 90, 1e-2f);
        for (int i = 0; i < 45; ++i)
            w.scene.Step(dt);
        // At half a turn the signed angle may read as 180 or -180, so the rotations are compared
        // as a whole.
        EXPECT_GT(Sameness(spinner.localRotation, start * QuatFromEuler({0, 0, 180})), 1 - 1e-6f)
            << "half a turn about its own Z after 90 frames";
    }
}

// [SECTION] RotatorController

struct RotatorWorld : TestWorld {
    static constexpr float kStartHeight = 0.2f;
    RotatorWorld() : object(scene.CreateObject("Indicator")) {
        object.localPosition = {1, kStartHeight, 2};
        object.localRotation = start;
        rotator = &object.AddBehaviour<RotatorController>();
        scene.Load();
    }
    // The part of the object's turn since the start that is not about the world vertical.
    float OffVertical() const {
        // With the inverse on the right the turn is in world axes, where a turn about the vertical
        // has no x or z part. The start is tilted 20 degrees about X, so a spin about the object's
        // own Y axis would show up here.
        const Quat turn = object.Rotation() * glm::inverse(start);
        return std::abs(turn.x) + std::abs(turn.z);
    }
    const Quat start = QuatFromEuler({20, 0, 0});
    GameObject& object;
    RotatorController* rotator;
};

TEST(RotatorController, SpinsAboutTheVerticalAndBobsToItsHeightForever) {
    RotatorWorld w;
    // Both begin beyond the range of the bob, so the first frame replaces them.
    float lowest = 10, highest = -10;
    Quat midTurn = kNoRotation;
    for (int frame = 0; frame < 60 * 12; ++frame) {
        w.Step();
        ASSERT_LT(w.OffVertical(), 1e-4f) << "frame " << frame;
        lowest = std::min(lowest, w.object.localPosition.y);
        highest = std::max(highest, w.object.localPosition.y);
        if (frame == 100) {
            midTurn = w.object.Rotation();
            EXPECT_LT(Sameness(midTurn, w.start), 0.99f);
        }
        // 300 frames are 5 s, so frames 400 and 700 must show the rotation of frame 100 again. The
        // check at frame 100 that the object has left its start keeps a rotator that never turns
        // from passing.
        if (frame == 100 + 300 || frame == 100 + 600) {
            EXPECT_GT(Sameness(w.object.Rotation(), midTurn), 1 - 1e-6f)
                << "a turn every 5 s, frame " << frame;
        }
    }
    // The first two checks say that the bob reaches both ends, the next two that it does not
    // overshoot them.
    EXPECT_NEAR(lowest, RotatorWorld::kStartHeight, 1e-3f);
    EXPECT_NEAR(highest, RotatorController::kBobHeight, 1e-3f);
    EXPECT_GE(lowest, RotatorWorld::kStartHeight - 1e-5f);
    EXPECT_LE(highest, RotatorController::kBobHeight + 1e-5f);
    EXPECT_EQ(w.object.localPosition.x, 1);
    EXPECT_EQ(w.object.localPosition.z, 2);
}

TEST(RotatorController, KillStopsBothMotionsWhereTheyStand) {
    RotatorWorld w;
    w.Run(1.3);
    ASSERT_TRUE(w.rotator->Call("KillTHeTweens")) << "the capture reaches it by name";
    const Quat rotation = w.object.Rotation();
    const Vec3 position = w.object.localPosition;
    // Both motions must be caught away from their start, or standing still afterwards would prove
    // nothing.
    ASSERT_GT(position.y, RotatorWorld::kStartHeight + 0.1f) << "stopped mid-bob";
    ASSERT_LT(Sameness(rotation, w.start), 0.99f) << "stopped mid-turn";
    w.Run(3);
    // Compared exactly: once stopped, nothing may write to the object, not even by a rounding
    // error.
    EXPECT_EQ(w.object.Rotation(), rotation);
    EXPECT_EQ(w.object.localPosition, position);
}

// [SECTION] UIShakerController

TEST(UIShakerController, PunchesAlternateAndSettleBackOnTheStartRotation) {
    TestWorld w;
    GameObject& button = w.scene.CreateObject("Button");
    // The shaker sits on the button, but it is the child that turns.
    GameObject& face = w.scene.CreateObject("Face", &button);
    // Tilted by 5 degrees, so that settling back to no rotation instead of to the start would be
    // noticed.
    const Quat start = QuatFromEuler({0, 0, 5});
    face.localRotation = start;
    button.AddBehaviour<UIShakerController>();
    w.scene.Load();

    // Each punch is a run of frames away from the start; the pause between runs is 15 frames.
    struct Punch {
        int firstFrame;
        float firstSign;
    };
    std::vector<Punch> punches;
    // Far enough back that the first moved frame opens a punch, whichever frame it is.
    int lastMoved = -100;
    for (int frame = 0; frame < 60 * 9; ++frame) {
        w.Step();
        const float turn = LocalZTurn(start, face.localRotation);
        if (std::abs(turn) < 1e-3f) {
            EXPECT_GT(Sameness(face.localRotation, start), 1 - 1e-6f) << "frame " << frame;
            continue;
        }
        EXPECT_LE(std::abs(turn), UIShakerController::kPunchDegrees + 1e-3f);
        // A swing through the start angle may look at rest for a moment. Only a gap of more than
        // 10 frames begins a new punch, which the 15 frame pause exceeds.
        if (frame - lastMoved > 10)
            punches.push_back({frame, turn > 0 ? 1.0f : -1.0f});
        lastMoved = frame;
    }
    ASSERT_EQ(punches.size(), 12u) << "one punch every 0.75 s";
    for (size_t i = 0; i < punches.size(); ++i) {
        EXPECT_EQ(punches[i].firstSign, i % 2 ? -1 : 1) << "punch " << i;
        // A pause of 15 frames and then one punch every 45: the first frames are 15, 60, 105 and
        // so on up to 510, so twelve fit into the 540 frames. One frame of rounding is allowed.
        EXPECT_NEAR(punches[i].firstFrame, 15 + 45 * static_cast<int>(i), 1) << "punch " << i;
    }
}

// [SECTION] MovingPanelController

struct PanelWorld : TestWorld {
    PanelWorld() {
        GameObject& bar = scene.CreateObject("Bar");
        slider = &bar.AddBehaviour<Slider>();
        slider->minValue = 0;
        slider->maxValue = 10;
        slider->SetValue(5);
        auto& panel = scene.CreateObject("Panel").AddBehaviour<MovingPanelController>();
        panel.slider = Ref<Slider>(slider);
        // Units of slider value per pixel: 100 px move the value by 1.
        panel.sensitivity = 0.01f;
        scene.Load();
        Step();
    }
    void Frame(bool down, float y) {
        // Only y varies, since the vertical drag is what moves the slider.
        services.input.SetPointer(down, {200, y});
        Step();
    }
    Slider* slider;
};

TEST(MovingPanelController, EachDragMovesTheValueOnFromWhereTheLastLeftIt) {
    struct Drag {
        float from, to;
        float during;  // value once dragged to `to`
        float after;   // value after the release
    };
    // Screen y grows upward: dragging up lowers the value; the slider holds it within 0..10.
    const std::vector<Drag> drags = {
        {300, 400, 4, 4},  // 100 px up: one unit down from the value at the press
        {100, 400, 1, 1},  // from elsewhere on the screen, on from 4
        {500, 200, 4, 4},  // down raises
        {200, 900, 0, 0},  // held at the bottom of the range
        {600, 450, 1.5, 1.5},
    };
    // One world serves all the rows, so each drag starts from the value the last one left: 5, 4,
    // 1, 4, 0, 1.5. The fourth row would reach -3 and is held at 0, and the fifth gains its 1.5
    // from that 0, so nothing dragged past the end is remembered.
    PanelWorld w;
    for (size_t i = 0; i < drags.size(); ++i) {
        SCOPED_TRACE(i);
        const Drag& d = drags[i];
        const float before = w.slider->Value();
        w.Frame(true, d.from);
        EXPECT_NEAR(w.slider->Value(), before, 1e-5f) << "the press frame moves nothing";
        // Stopping halfway spreads the drag over two frames; the end value must depend on the
        // whole distance only.
        w.Frame(true, (d.from + d.to) / 2);
        w.Frame(true, d.to);
        EXPECT_NEAR(w.slider->Value(), d.during, 1e-4f);
        w.Frame(false, d.to);
        EXPECT_NEAR(w.slider->Value(), d.after, 1e-4f);
        w.Frame(false, d.to + 50);
        EXPECT_NEAR(w.slider->Value(), d.after, 1e-4f) << "a moving pointer that is up drags nothing";
    }
}

TEST(MovingPanelController, AKeyStickDoesNotReplayTheLastDrag) {
    PanelWorld w;
    w.Frame(true, 300);
    w.Frame(true, 400);
    w.Frame(false, 400);
    ASSERT_NEAR(w.slider->Value(), 4, 1e-4f);
    // The pointer is up and stays at the end of the last drag, so stick input alone must leave the
    // value at 4, both while it is held and after it is let go.
    w.services.input.SetStick(Vec2(0, 1));
    w.Frame(false, 400);
    w.Frame(false, 400);
    w.services.input.SetStick(std::nullopt);
    w.Frame(false, 400);
    EXPECT_NEAR(w.slider->Value(), 4, 1e-4f);
}

// [SECTION] CameraLooker

TEST(CameraLooker, TiltsByTheNegatedPitchWithNoYawOrRoll) {
    struct Case {
        Vec3 camera;
        Vec3 looker;
    };
    const std::vector<Case> cases = {
        {{0, 10, -10}, {0, 0, 0}},  // above and behind
        {{0, -3, 4}, {0, 0, 0}},    // below and ahead
        {{7, 2, 0}, {1, 2, 0}},     // level, off to the side
        {{-5, 8, 3}, {2, 1, -4}},   // above, off at an angle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camera.x << "," << c.camera.y << "," << c.camera.z);
        TestWorld w;
        GameObject& eye = w.scene.CreateObject("Eye");
        eye.tag = "MainCamera";
        eye.AddBehaviour<Camera>();
        eye.localPosition = c.camera;
        GameObject& sign = w.scene.CreateObject("Sign");
        sign.localPosition = c.looker;
        // A start turned on all three axes, so leftover yaw or roll would be seen.
        sign.localRotation = QuatFromEuler({10, 70, 30});
        sign.AddBehaviour<CameraLooker>();
        w.scene.Load();
        w.Step();

        const Vec3 d = c.camera - c.looker;
        // The camera's height over its level distance, positive when it is above. The four rows
        // give 45, about -36.9, 0 and about 35.3 degrees; in the last, the offset (-7, 7, 7) has a
        // level distance of 9.9.
        const float elevation = glm::degrees(std::atan2(d.y, std::hypot(d.x, d.z)));
        EXPECT_GT(Sameness(sign.Rotation(), QuatFromEuler({elevation, 0, 0})), 1 - 1e-5f)
            << "x tilt " << sign.EulerAngles().x << ", wanted " << elevation;
        // Only a turn about X leaves the right axis on the world's own.
        EXPECT_NEAR(glm::length(sign.Right() - kRight), 0, 1e-4f) << "no yaw and no roll";
    }
}

TEST(CameraLooker, StaysAsItIsWithoutAMainCamera) {
    TestWorld w;
    GameObject& sign = w.scene.CreateObject("Sign");
    const Quat start = QuatFromEuler({10, 70, 30});
    sign.localRotation = start;
    sign.AddBehaviour<CameraLooker>();
    w.scene.Load();
    w.Step(3);
    EXPECT_EQ(sign.Rotation(), start);
}

// The looker keeps the camera it found, but not past that camera's end.
TEST(CameraLooker, TurnsToTheMainCameraThatReplacesTheOneItFound) {
    TestWorld w;
    auto camera = [&w](Vec3 at) -> GameObject& {
        GameObject& eye = w.scene.CreateObject("Eye");
        eye.tag = "MainCamera";
        eye.AddBehaviour<Camera>();
        eye.localPosition = at;
        return eye;
    };
    GameObject& first = camera({0, 10, -10});
    GameObject& sign = w.scene.CreateObject("Sign");
    sign.AddBehaviour<CameraLooker>();
    w.scene.Load();
    w.Step();
    EXPECT_NEAR(sign.EulerAngles().x, 45, 1e-2f);
    // The old camera goes before the new one is made. The tilt must then fall from 45 to about
    // 16.7 degrees, which a looker still using the old position would not show.
    w.scene.Destroy(first);
    camera({0, 3, -10});
    w.Step(2);
    EXPECT_NEAR(sign.EulerAngles().x, glm::degrees(std::atan2(3.0f, 10.0f)), 1e-2f);
}

}  // namespace
}  // namespace mm::test
