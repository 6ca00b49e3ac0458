/*
 * Plays short hand-built clips in a simulated scene and checks which clip or state is current,
 * when clip events arrive and where the moved parts end up. Clips, states and the default clip are
 * filled in before the scene loads; a test then sends triggers or calls Play, advances game time
 * and reads the result. Events reach a recording behaviour as timestamps, while motion is read
 * from the local transforms of the parts that clips name.
 */
#include <gtest/gtest.h>

#include "support/TestWorld.h"
#include "platform/Animator.h"
#include "platform/LegacyAnimation.h"

namespace mm::test {
namespace {

// Stands for the character: hears the throw clip's event.
class Thrower : public BehaviourOf<Thrower> {
public:
    std::vector<double> throws;  // game time of each call
    // Binds the text "ThrowBall" to the method. The clip event below carries only that text, so
    // the two spellings have to match.
    static void Describe(TypeBuilder<Thrower>& b) {
        b.Name("Thrower").Operation("ThrowBall", &Thrower::ThrowBall);
    }
    void ThrowBall() { throws.push_back(GetScene().Time()); }
};

// Has no motions, so it takes up time without moving any part.
Clip Still(std::string name, float length, bool loop) {
    Clip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    return c;
}

Clip Swinging(std::string name, float length, bool loop, std::string part, float degrees) {
    Clip c = Still(std::move(name), length, loop);
    ClipMotion m;
    m.part = std::move(part);
    m.kind = MotionKind::Swing;
    m.axis = kRight;
    m.amount = degrees;
    m.cycles = 0.5f;  // one swing out and back over the clip
    c.motions.push_back(m);
    return c;
}

// A body with an arm; idle holds still, the throw swings the arm and lets go half-way.
struct Hero {
    // The pointers below refer to objects made in this world, so they are valid only while it
    // lives.
    TestWorld w;
    GameObject* body;
    GameObject* arm;
    Animator* animator;
    Thrower* thrower;

    Hero() {
        body = &w.scene.CreateObject("Hero");
        arm = &w.scene.CreateObject("Arm", body);
        // A height other than zero lets a test tell a restored position from one that was reset to
        // the origin.
        arm->localPosition = {0.4f, 1, 0};
        animator = &body->AddBehaviour<Animator>();
        thrower = &body->AddBehaviour<Thrower>();
        Clip idle = Still("Idle", 1, true);
        Clip walk = Swinging("Walk", 0.5f, true, "Arm", 30);
        Clip throwing = Swinging("Throw", 0.5f, false, "Arm", 90);
        throwing.events.push_back({0.25f, "ThrowBall"});
        animator->clips = {idle, walk, throwing};
        // The second entry of a row is its clip and the last the state that follows it: Catch
        // plays Throw, then goes to Idle. State and trigger share one word in each row. The first
        // row is the starting state.
        animator->states = {
            {"Idle", "Idle", "Idle", ""}, {"Move", "Walk", "Move", ""}, {"Catch", "Throw", "Catch", "Idle"}};
        w.scene.Load();
    }
};

TEST(Animator, StartsInItsFirstState) {
    Hero h;
    h.w.Step();
    EXPECT_EQ(h.animator->CurrentState(), "Idle");
}

TEST(Animator, ATriggerPlaysItsClipAndTheEventFiresOnceAtItsTime) {
    struct Case {
        const char* what;
        int triggersInFrame;
    };
    for (Case c : {Case{"one trigger", 1}, {"the trigger twice in one frame", 2}, {"three times", 3}}) {
        Hero h;
        h.w.Step();
        for (int i = 0; i < c.triggersInFrame; ++i)
            h.animator->SetTrigger("Catch");
        // Read before the step that takes the trigger, which is why the expected delay below
        // includes one extra kDt.
        const double sent = h.w.scene.Time();
        h.w.Step();
        EXPECT_EQ(h.animator->CurrentState(), "Catch") << c.what;
        // At most kDt + 0.2 s, about 0.217 s, of the clip has played by now, short of the event at
        // 0.25 s.
        h.w.Run(0.2);
        EXPECT_TRUE(h.thrower->throws.empty()) << c.what << ": not before its time";
        h.w.Run(1.0);
        ASSERT_EQ(h.thrower->throws.size(), 1u) << c.what;
        // Taken at the next step, then 0.25 s into the clip, to within a frame.
        EXPECT_NEAR(h.thrower->throws[0] - sent, kDt + 0.25, kDt + 1e-6) << c.what;
        EXPECT_EQ(h.animator->CurrentState(), "Idle") << c.what << ": back after the clip";
    }
}

TEST(Animator, AnUnknownTriggerDoesNothing) {
    Hero h;
    // Leaves the first state beforehand, so an unknown trigger that fell back to Idle would show.
    h.animator->SetTrigger("Move");
    h.w.Step();
    h.animator->SetTrigger("Dance");
    h.w.Step();
    EXPECT_EQ(h.animator->CurrentState(), "Move");
}

TEST(Animator, TriggersOfOneFrameApplyInTheOrderSent) {
    Hero h;
    h.animator->SetTrigger("Catch");
    // Both triggers are taken in the same step. Idle comes last and wins, so the throw is cut off
    // before its event at 0.25 s.
    h.animator->SetTrigger("Idle");
    h.w.Step();
    EXPECT_EQ(h.animator->CurrentState(), "Idle");
    h.w.Run(1);
    EXPECT_TRUE(h.thrower->throws.empty()) << "the throw was left before it let go";
}

TEST(Animator, ATriggerAgainRestartsTheClip) {
    // A second throw before the first let go still lets go once, at its own time.
    Hero h;
    h.animator->SetTrigger("Catch");
    h.w.Run(0.1);
    h.animator->SetTrigger("Catch");
    // Long enough for the restarted 0.5 s clip to finish, so a second event from the abandoned
    // first throw would be counted too.
    h.w.Run(1);
    EXPECT_EQ(h.thrower->throws.size(), 1u);
}

TEST(Animator, ClipsMoveThePartsAndGiveThemBack) {
    Hero h;
    const Quat rest = h.arm->localRotation;
    h.animator->SetTrigger("Catch");
    // The swing peaks at 90 degrees here; asking only for more than 45 leaves room for the step in
    // which the trigger is taken.
    h.w.Run(0.25);
    EXPECT_GT(std::abs(h.arm->LocalEulerAngles().x - 0), 45) << "the arm swings";
    // Something else turns the arm meanwhile; the clip's offset comes off, that turn stays.
    const Quat extra = glm::angleAxis(glm::radians(20.0f), kUp);
    // Multiplied from the left, about another axis than the swing. The two turns don't commute, so
    // the expected result comes out only if the clip's offset is removed from the right.
    h.arm->localRotation = extra * h.arm->localRotation;
    h.w.Run(0.5);
    EXPECT_EQ(h.animator->CurrentState(), "Idle");
    const Quat expected = extra * rest;
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(h.arm->localRotation, expected)), 1, 1e-4f);
    EXPECT_NEAR(h.arm->localPosition.y, 1, 1e-5f);
}

TEST(Animator, AClonePlaysOnItsOwnParts) {
    TestWorld w;
    GameObject& root = w.scene.CreateTemplate("Monster");
    GameObject& body = w.scene.CreateObject("Body", &root);
    auto& a = root.AddBehaviour<Animator>();
    a.clips = {Swinging("Hop", 1, true, "Body", 40)};
    a.states = {{"Walk", "Hop", "Walk", ""}};
    w.scene.Load();
    GameObject& clone = w.scene.Instantiate(w.scene.FindTemplate("Monster"));
    w.Run(0.5);
    EXPECT_GT(std::abs(glm::angle(clone.Child(0)->localRotation)), 0.1f);
    EXPECT_NEAR(glm::angle(body.localRotation), 0, 1e-6f) << "the template stays as it is";
}

// The hop rises by 1 and lasts 0.6 s, so its top is at 0.3 s. It moves the same part as the run's
// swing, which lets a test see whether one clip's offset is gone once another plays.
struct Companion {
    TestWorld w;
    GameObject* root;
    GameObject* model;
    LegacyAnimation* animation;
    Companion() {
        root = &w.scene.CreateObject("Follower");
        model = &w.scene.CreateObject("Model", root);
        animation = &root->AddBehaviour<LegacyAnimation>();
        Clip jump = Still("JumpLegacy", 0.6f, false);
        ClipMotion hop;
        hop.part = "Model";
        hop.kind = MotionKind::Jump;
        hop.amount = 1;
        jump.motions.push_back(hop);
        animation->clips = {Still("IdleLegacy", 1, true), Swinging("RunLegacy", 0.4f, true, "Model", 10),
                            jump};
        animation->defaultClip = "IdleLegacy";
        w.scene.Load();
    }
};

TEST(LegacyAnimation, PlaysAClipByName) {
    Companion c;
    c.w.Step();
    EXPECT_TRUE(c.animation->IsPlaying("IdleLegacy")) << "the default clip plays from the start";
    EXPECT_TRUE(c.animation->Play("JumpLegacy"));
    c.w.Run(0.3);
    EXPECT_TRUE(c.animation->IsPlaying("JumpLegacy"));
    EXPECT_NEAR(c.model->localPosition.y, 1, 0.02f) << "top of the hop half-way";
    // 0.8 s in total, past the 0.6 s hop. Playing() still names the finished clip, so only
    // IsPlaying() tells that it has ended.
    c.w.Run(0.5);
    EXPECT_FALSE(c.animation->IsPlaying()) << "a clip that does not loop ends";
    EXPECT_EQ(c.animation->Playing(), "JumpLegacy");
    EXPECT_NEAR(c.model->localPosition.y, 0, 1e-5f) << "and lands";
}

TEST(LegacyAnimation, AnUnknownClipIsRefusedAndTheCurrentOneGoesOn) {
    Companion c;
    c.animation->Play("RunLegacy");
    EXPECT_FALSE(c.animation->Play("Dance"));
    // A step after the refusal shows that neither the unknown name nor the default clip replaced
    // the run.
    c.w.Step();
    EXPECT_TRUE(c.animation->IsPlaying("RunLegacy"));
}

TEST(LegacyAnimation, PlayingAgainRestartsAndLoopsKeepGoing) {
    Companion c;
    c.animation->Play("RunLegacy");
    // Five rounds of the 0.4 s clip.
    c.w.Run(2);
    EXPECT_TRUE(c.animation->IsPlaying("RunLegacy")) << "a looping clip does not end";
    c.animation->Play("JumpLegacy");
    c.w.Run(0.3);
    // Without a restart the hop would be 0.6 s in after the next run, at its end and back on the
    // ground, instead of at its top.
    c.animation->Play("JumpLegacy");
    c.w.Run(0.3);
    EXPECT_TRUE(c.animation->IsPlaying("JumpLegacy"));
    EXPECT_NEAR(c.model->localPosition.y, 1, 0.02f) << "half-way through the restarted hop";
    EXPECT_NEAR(glm::angle(c.model->localRotation), 0, 1e-4f) << "the run's swing came off";
}

}  // namespace
}  // namespace mm::test
