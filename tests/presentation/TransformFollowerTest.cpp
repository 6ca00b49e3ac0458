/*
 * Checks that a follower takes its target's position plus an offset, keeps its own rotation, and
 * logs warnings once the target is destroyed. The target is set before the scene loads and then
 * moved by hand; a step later the follower's position is compared exactly.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include "presentation/TransformFollower.h"

namespace mm::test {
namespace {

// Level and full text must both match, so a reworded message counts as none.
int Warnings(const Log& log) {
    int n = 0;
    for (const auto& line : log.Lines())
        if (line.level == Log::Level::Warning && line.text == "Missing target ref !")
            ++n;
    return n;
}

TEST(TransformFollower, StaysWithItsTargetAndWarnsOnceItIsGone) {
    TestWorld w;
    GameObject& hero = w.scene.CreateObject("Hero");
    GameObject& rig = w.scene.CreateObject("Rig");
    rig.localRotation = QuatFromEuler({0, 30, 0});
    auto& follower = rig.AddBehaviour<TransformFollower>();
    follower.SetTarget(hero);
    w.scene.Load();
    hero.SetPosition({3, 0, 4});
    w.Step();
    EXPECT_EQ(rig.Position(), Vec3(3, 0, 4));
    EXPECT_NEAR(rig.EulerAngles().y, 30, 1e-3f) << "the rotation is not touched";
    EXPECT_EQ(Warnings(w.services.log), 0);

    w.scene.Destroy(hero);
    w.Step(3);
    EXPECT_EQ(rig.Position(), Vec3(3, 0, 4)) << "stays where it was";
    // Three steps ran; two warnings are enough, which leaves one frame of slack around the
    // destruction.
    EXPECT_GE(Warnings(w.services.log), 2) << "a warning every frame";
}

// The gained picture rides above the character by the offset its template gives.
TEST(TransformFollower, KeepsItsOffsetFromAMovingTarget) {
    TestWorld w;
    GameObject& hero = w.scene.CreateObject("Hero");
    GameObject& picture = w.scene.CreateObject("Picture");
    // This position must not survive: with the target at the origin the picture belongs at (0.5,
    // 3, -1).
    picture.localPosition = {0, 4, 0};
    auto& follower = picture.AddBehaviour<TransformFollower>();
    *static_cast<Vec3*>(TypeOf<TransformFollower>().FindField("offsetPosition")->Address(follower)) = {0.5f,
                                                                                                       3, -1};
    follower.SetTarget(hero);
    w.scene.Load();
    for (const Vec3 at : {Vec3(0, 0, 0), Vec3(2, 0, 5), Vec3(-3, 1, 2)}) {
        hero.SetPosition(at);
        w.Step();
        EXPECT_EQ(picture.Position(), at + Vec3(0.5f, 3, -1));
    }
}

}  // namespace
}  // namespace mm::test
