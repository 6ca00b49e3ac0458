// [SECTION] single objects
// [SECTION] a paused world
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/RigidBody.h"
#include "platform/SphereCollider.h"
#include "platform/Tween.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// Records every life-cycle step it gets into a shared journal.
class Probe : public BehaviourOf<Probe> {
public:
    // May stay null, in which case nothing is recorded. Clones carry over this pointer and the
    // label, so a clone reports into the template's journal under the template's label.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    ObjectRef link;  // a reference that clones must remap
    Ref<Probe> peer;

    // Both references are declared as fields here; the clone test relies on them being redirected
    // to the clone's own parts.
    static void Describe(TypeBuilder<Probe>& t) {
        t.Name("Probe").Field("link", &Probe::link).Field("peer", &Probe::peer);
    }
    void Note(const std::string& what) {
        if (journal)
            journal->push_back(label + ":" + what);
    }
    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnFrame() override { Note("frame"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

// No per-frame step: it must not be walked every frame.
class Quiet : public BehaviourOf<Quiet> {};

// The journal is attached only after AddBehaviour returns, so earlier steps would go unrecorded.
// The tests therefore call this before Load, which is when the creation steps run. The journal
// must outlive the probe.
Probe& AddProbe(GameObject& o, std::vector<std::string>& journal, std::string label) {
    Probe& p = o.AddBehaviour<Probe>();
    p.journal = &journal;
    p.label = std::move(label);
    return p;
}

TEST(SceneLoad, EveryCreationStepRunsBeforeAnyStartStep) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    TestWorld w;
    GameObject& a = w.scene.CreateObject("a");
    GameObject& b = w.scene.CreateObject("b", &a);
    GameObject& c = w.scene.CreateObject("c");
    AddProbe(a, j, "a");
    AddProbe(b, j, "b");
    AddProbe(c, j, "c");
    w.scene.Load();
    // Three probes report three steps each during Load: create, enable and start. No frame step is
    // among them. The loops check the first three and last three entries; substr(2) cuts off the
    // one-letter label and the colon.
    ASSERT_EQ(j.size(), 9u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(j[i].substr(2), "create") << j[i];
    for (int i = 6; i < 9; ++i)
        EXPECT_EQ(j[i].substr(2), "start") << j[i];
}

TEST(SceneLoad, StartFirstTypesStartBeforeOthers) {
    struct First : BehaviourOf<First> {
        std::vector<std::string>* journal;
        static void Describe(TypeBuilder<First>& t) { t.Name("First").StartFirst(); }
        void OnStart() override { journal->push_back("first"); }
    };
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    TestWorld w;
    AddProbe(w.scene.CreateObject("a"), j, "a");
    // This object is made after "a", so creation order alone would start "a" first; only
    // StartFirst can put this one ahead.
    w.scene.CreateObject("b").AddBehaviour<First>().journal = &j;
    w.scene.Load();
    std::vector<std::string> starts;
    // Drops the create and enable entries, leaving just the order of the start steps.
    for (auto& s : j)
        if (s.ends_with("start") || s == "first")
            starts.push_back(s);
    EXPECT_EQ(starts, (std::vector<std::string>{"first", "a:start"}));
}

TEST(SceneLoad, InactiveObjectsAreCreatedButStartWhenFirstActive) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    TestWorld w;
    GameObject& panel = w.scene.CreateObject("panel");
    panel.SetActive(false);
    AddProbe(panel, j, "p");
    w.scene.Load();
    // An inactive object gets its creation step at load, but neither enable nor start.
    EXPECT_EQ(j, (std::vector<std::string>{"p:create"}));
    w.Step();
    panel.SetActive(true);
    w.Step();
    // The step taken while inactive left no entry. After activation, enable comes first, and start
    // still precedes the first frame step.
    EXPECT_EQ(j, (std::vector<std::string>{"p:create", "p:enable", "p:start", "p:frame"}));
}

TEST(SceneFrame, ClonesAreCreatedAtOnceAndStartBeforeTheirFirstFrame) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    TestWorld w;
    GameObject& t = w.scene.CreateTemplate("coin");
    AddProbe(t, j, "t");
    w.scene.Load();
    EXPECT_TRUE(j.empty()) << "a template is not in play";
    GameObject& clone = w.scene.Instantiate(TemplateRef{ObjectRef(t)});
    // These entries come from the clone, under the copied label "t". Both are there before
    // Instantiate returns, while start waits for the next step.
    EXPECT_EQ(j, (std::vector<std::string>{"t:create", "t:enable"}));
    w.Step();
    EXPECT_EQ(j, (std::vector<std::string>{"t:create", "t:enable", "t:start", "t:frame"}));
    EXPECT_TRUE(clone.ActiveInHierarchy());
}

TEST(SceneFrame, DestructionWaitsForTheEndOfTheFrame) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    TestWorld w;
    GameObject& a = w.scene.CreateObject("a");
    GameObject& child = w.scene.CreateObject("child", &a);
    AddProbe(child, j, "c");
    w.scene.Load();
    // Handles are taken before the destruction because the plain references a and child must not
    // be used once the objects are gone.
    ObjectRef ra(a), rc(child);
    w.scene.Destroy(a);
    EXPECT_TRUE(ra) << "still readable until the destruction stage";
    w.Step();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc) << "children go with their parent";
    EXPECT_EQ(j.back(), "c:destroy");
    EXPECT_EQ(w.scene.ObjectCount(), 0u);
}

TEST(SceneFrame, DestroyAfterADelay) {
    struct Case {
        float delay;
        int framesAlive;  // frames after which it is still there
    };
    // At 60 frames a second, 0.5 s is 30 frames: the object is still there after 29 and gone after
    // one more. A delay of 1/60 s is gone after the very first step, so no frames are run before
    // the first check.
    for (const Case c : {Case{0.5f, 29}, Case{1.0f / 60.0f, 0}, Case{2.0f, 119}}) {
        TestWorld w;
        GameObject& o = w.scene.CreateObject("o");
        w.scene.Load();
        ObjectRef r(o);
        w.scene.Destroy(o, c.delay);
        w.Step(c.framesAlive);
        EXPECT_TRUE(r) << "delay " << c.delay;
        w.Step();
        EXPECT_FALSE(r) << "delay " << c.delay;
    }
}

TEST(SceneHandles, ReadEmptyAfterDestructionEvenWhenTheSlotIsReused) {
    TestWorld w;
    GameObject& a = w.scene.CreateObject("a");
    Probe& p = a.AddBehaviour<Probe>();
    w.scene.Load();
    ObjectRef ra(a);
    Ref<Probe> rp(p);
    w.scene.Destroy(a);
    w.Step();
    GameObject& b = w.scene.CreateObject("b");  // takes the freed slot
    // Makes sure the slot really was reused. Otherwise the checks below would not show that an old
    // handle can tell the new occupant from the one it was made for.
    EXPECT_EQ(b.Id().index, ra.Id().index);
    EXPECT_FALSE(ra);
    EXPECT_EQ(ra.Get(), nullptr);
    EXPECT_FALSE(rp);
    EXPECT_EQ(rp.Get(), nullptr);
}

// Reaching through an empty reference is the caller's mistake: it stops there, naming it, instead of
// passing a null pointer on.
TEST(SceneHandles, ReachingThroughAnEmptyReferenceStops) {
#ifdef NDEBUG
    GTEST_SKIP() << "asserts are compiled out";
#else
    // This style runs the test binary again for each death check instead of only forking the
    // running process, which matters if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestWorld w;
    GameObject& a = w.scene.CreateObject("a");
    a.AddBehaviour<Probe>();
    w.scene.Load();
    ObjectRef ra(a);
    Ref<Probe> rp(*a.GetBehaviour<Probe>());
    w.scene.Destroy(a);
    w.Step();
    // Each of these statements runs in a child process, so the parent survives to the next check.
    // The text is matched against what the child prints to its error output.
    EXPECT_DEATH(ra->SetActive(false), "the object is gone");
    EXPECT_DEATH(rp->Note("x"), "the behaviour is gone");
    EXPECT_DEATH(ObjectRef()->SetActive(false), "the object is gone");
#endif
}

TEST(SceneClone, ReferencesInsideTheTemplatePointAtTheClone) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    TestWorld w;
    GameObject& outside = w.scene.CreateObject("outside");
    GameObject& t = w.scene.CreateTemplate("monster");
    GameObject& part = w.scene.CreateObject("part", &t);
    Probe& partProbe = AddProbe(part, j, "part");
    Probe& rootProbe = AddProbe(t, j, "root");
    // Three kinds of reference are set up: to a child object inside the template, to a behaviour
    // inside it, and, from the part, to an object outside it. Cloning must redirect the first two
    // and leave the third alone.
    rootProbe.link = ObjectRef(part);
    rootProbe.peer = Ref<Probe>(partProbe);
    partProbe.link = ObjectRef(outside);
    w.scene.Load();

    GameObject& clone = w.scene.Instantiate(TemplateRef{ObjectRef(t)}, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    Probe* cr = clone.GetBehaviour<Probe>();
    GameObject* clonePart = clone.Child(0);
    // An assert rather than an expectation, because the lines below dereference both pointers.
    ASSERT_TRUE(cr && clonePart);
    EXPECT_EQ(cr->link.Get(), clonePart);
    EXPECT_EQ(cr->peer.Get(), clonePart->GetBehaviour<Probe>());
    EXPECT_EQ(clonePart->GetBehaviour<Probe>()->link.Get(), &outside) << "outside references stay";
    EXPECT_EQ(rootProbe.link.Get(), &part) << "the template is untouched";
    EXPECT_FALSE(clone.IsTemplate());
    EXPECT_EQ(clone.Position(), Vec3(1, 2, 3));
}

TEST(SceneTree, SiblingOrderAndFindByPath) {
    TestWorld w;
    GameObject& root = w.scene.CreateObject("map");
    GameObject& p0 = w.scene.CreateObject("plot0", &root);
    GameObject& p1 = w.scene.CreateObject("plot1", &root);
    GameObject& p2 = w.scene.CreateObject("plot2", &root);
    GameObject& bridge = w.scene.CreateObject("Bridge", &p1);
    // A path searched from the scene begins with the root's own name, whereas one searched from an
    // object begins with the names of its children.
    EXPECT_EQ(w.scene.Find("map/plot1/Bridge"), &bridge);
    EXPECT_EQ(w.scene.Find("map/plot3"), nullptr);
    EXPECT_EQ(w.scene.Find("map"), &root);
    EXPECT_EQ(root.Find("plot2"), &p2);

    // The order becomes plot2, plot0, plot1, which pushes plot1 from index 1 to 2.
    p2.SetSiblingIndex(0);
    EXPECT_EQ(root.Child(0), &p2);
    EXPECT_EQ(root.Child(1), &p0);
    EXPECT_EQ(p1.SiblingIndex(), 2);
    // An index past the end means the last place, so the order is plot0, plot1, plot2 again.
    // Reading a child past the end gives null instead.
    p2.SetSiblingIndex(99);
    EXPECT_EQ(root.Child(2), &p2);
    EXPECT_EQ(root.Child(3), nullptr);
}

TEST(SceneTree, ReparentingKeepsOrDropsTheWorldPose) {
    TestWorld w;
    GameObject& parent = w.scene.CreateObject("parent");
    parent.localPosition = {10, 0, 0};
    parent.SetEulerAngles({0, 90, 0});
    GameObject& o = w.scene.CreateObject("o");
    o.localPosition = {0, 0, 5};

    // With true the world pose is kept and the local one is recomputed, so the object stays at
    // (0,0,5) although its new parent is moved and turned.
    o.SetParent(&parent, true);
    EXPECT_NEAR(glm::distance(o.Position(), Vec3(0, 0, 5)), 0, 1e-4);
    // Leaving with the world pose kept makes the local position (0,0,5) again, with no turn.
    // Joining with false then keeps those local values and reads them in the parent's frame:
    // (10,0,0) + (5,0,0) = (15,0,0).
    o.SetParent(nullptr, true);
    o.SetParent(&parent, false);
    // (0,0,5) turned 90 degrees about Y points along +X.
    EXPECT_NEAR(glm::distance(o.Position(), Vec3(15, 0, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::distance(o.Forward(), Vec3(1, 0, 0)), 0, 1e-5);
}

TEST(SceneTree, DeactivatingAParentDisablesItsChildrenOnce) {
    std::vector<std::string> j;  // outlives the world, whose teardown still reports
    TestWorld w;
    GameObject& a = w.scene.CreateObject("a");
    GameObject& b = w.scene.CreateObject("b", &a);
    AddProbe(b, j, "b");
    w.scene.Load();
    // Drops the entries from loading so that only the changes below are compared.
    j.clear();
    b.SetActive(false);
    // The child is already off, so switching off its parent must not disable it a second time.
    a.SetActive(false);
    b.SetActive(true);  // still inside an inactive parent
    EXPECT_EQ(j, (std::vector<std::string>{"b:disable"}));
    // Only now are both the child's own flag and its parent active, so a single enable is
    // reported.
    a.SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"b:disable", "b:enable"}));
    EXPECT_TRUE(b.ActiveInHierarchy());
}

TEST(SceneTree, FindWithTagSkipsInactiveObjects) {
    TestWorld w;
    GameObject& a = w.scene.CreateObject("a");
    a.tag = "Player";
    EXPECT_EQ(w.scene.FindWithTag("Player"), &a);
    a.SetActive(false);
    EXPECT_EQ(w.scene.FindWithTag("Player"), nullptr);
}

TEST(SceneTree, EulerAnglesRoundTrip) {
    for (Vec3 e : {Vec3(0, 0, 0), Vec3(42.33f, 0, 0), Vec3(0, 270, 0), Vec3(10, 20, 30), Vec3(300, 45, 5)}) {
        const Vec3 back = EulerFromQuat(QuatFromEuler(e));
        const Quat a = QuatFromEuler(e), b = QuatFromEuler(back);
        // Rotations are compared instead of angles, because different angle triples can describe
        // the same turn. The absolute value is needed since q and -q are the same rotation, with a
        // dot product of -1.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5) << e.x << "," << e.y << "," << e.z;
    }
    // A positive yaw turns +Z toward +X.
    EXPECT_NEAR(glm::distance(QuatFromEuler({0, 90, 0}) * kForward, kRight), 0, 1e-5);
}

TEST(SceneFrame, OnlyBehavioursWithAFrameStepAreWalked) {
    EXPECT_TRUE(TypeOf<Probe>().hasFrameStep);
    EXPECT_FALSE(TypeOf<Quiet>().hasFrameStep);
}

// [SECTION] single objects

// A class with one live object, kept in `instance` from `M`; notes whether it was there yet.
template <InstanceMoment M>
class Lone : public BehaviourOf<Lone<M>> {
public:
    // Each value of M makes a class of its own with its own static, so the three moments tested
    // below do not share an instance.
    static inline Lone* instance = nullptr;
    bool heldAtCreation = false;
    bool heldAtStart = false;

    // Gives the type system the address of the static; nothing in this class assigns it, so all
    // the changes the tests see come from the scene.
    static void Describe(TypeBuilder<Lone>& t) { t.Name("Lone").Single(&instance, M); }
    void OnCreate() override { heldAtCreation = instance == this; }
    void OnStart() override { heldAtStart = instance == this; }
};

// Runs two objects of one class through their whole life. atCreation says whether the instance is
// already set inside OnCreate, beforeStart whether it is set once AddBehaviour has returned but no
// step has run.
template <InstanceMoment M>
void ExpectInstanceKept(bool atCreation, bool beforeStart) {
    using L = Lone<M>;
    TestWorld w;
    w.scene.Load();
    // The scene is already loaded, so OnCreate runs within AddBehaviour and its note can be read
    // on the next line.
    L& first = w.scene.CreateObject("first").AddBehaviour<L>();
    EXPECT_EQ(first.heldAtCreation, atCreation);
    EXPECT_EQ(L::instance == &first, beforeStart);
    w.Step();
    EXPECT_TRUE(first.heldAtStart);
    EXPECT_EQ(L::instance, &first);

    L& second = w.scene.CreateObject("second").AddBehaviour<L>();
    w.Step();
    EXPECT_EQ(L::instance, &first) << "a second live object leaves instance with the first";
    EXPECT_NE(w.services.log.Lines().back().text.find("second live Lone"), std::string::npos);

    // Destroying the object that does not hold the instance must leave it alone; only the holder's
    // own destruction resets it to null.
    w.scene.Destroy(second.Object());
    w.Step();
    EXPECT_EQ(L::instance, &first);
    w.scene.Destroy(first.Object());
    w.Step();
    EXPECT_EQ(L::instance, nullptr);
}

TEST(SceneSingles, InstanceIsSetAtItsMomentAndClearedAtDestruction) {
    {
        SCOPED_TRACE("at creation");
        ExpectInstanceKept<InstanceMoment::Creation>(true, true);
    }
    {
        SCOPED_TRACE("at the end of creation");
        // The middle case tells the two flags apart: OnCreate still sees no instance, yet it is
        // set by the time AddBehaviour returns.
        ExpectInstanceKept<InstanceMoment::EndOfCreation>(false, true);
    }
    {
        SCOPED_TRACE("when first started");
        ExpectInstanceKept<InstanceMoment::FirstStart>(false, false);
    }
}

TEST(SceneSingles, TheSceneGoingClearsInstance) {
    using L = Lone<InstanceMoment::Creation>;
    {
        TestWorld w;
        w.scene.CreateObject("only").AddBehaviour<L>();
        w.scene.Load();
        EXPECT_NE(L::instance, nullptr);
    }
    // No Destroy was called, so the world's teardown did the clearing. The static outlives the
    // world, and without this it would point at a dead object when the next world is made.
    EXPECT_EQ(L::instance, nullptr);
}

// [SECTION] a paused world

// Counts its frame steps and the steps of a routine that waits a tenth of a second between them.
class Ticker : public BehaviourOf<Ticker> {
public:
    int frames = 0, ticks = 0;
    void OnStart() override { StartRoutine(Tick()); }
    void OnFrame() override { ++frames; }
    Routine Tick() {
        for (;;) {
            // Counts once when the routine starts and then every 6 frames, so the total shows
            // whether waits advance with game time.
            ++ticks;
            co_await Wait(0.1);
        }
    }
};

// Something of every kind that runs on game time: frame steps, a routine, a falling body, a tween,
// a timed destruction; and a menu whose own motion runs on the unpaused clock.
struct PausableWorld : TestWorld {
    PausableWorld()
        : ticker(scene.CreateObject("ticker").AddBehaviour<Ticker>()),
          ball(scene.CreateObject("ball")),
          mover(scene.CreateObject("mover")),
          menu(scene.CreateObject("menu")) {
        ball.localPosition = {0, 10, 0};
        ball.AddBehaviour<RigidBody>();
        ball.AddBehaviour<SphereCollider>().radius = 0.5f;
        GameObject& doomed = scene.CreateObject("doomed");
        scene.Load();
        // Both are set going after loading and are unfinished at frame 30, where the test pauses:
        // the tween takes 120 frames and the destruction is due after 60.
        TweenMove(mover, {6, 0, 0}, 2);
        scene.Destroy(doomed, 1);
        // The local variable hides the member of the same name, hence this->. A handle is kept
        // because the object goes away during the test, and Now() must still be able to ask about
        // it.
        this->doomed = ObjectRef(doomed);
    }
    // What the world's game time has done so far.
    std::vector<double> Now() const {
        // Everything becomes a number in one vector, so two worlds, or two moments of one world,
        // can be compared with a single exact equality.
        return {static_cast<double>(ticker.frames),
                static_cast<double>(ticker.ticks),
                ball.Position().y,
                mover.Position().x,
                doomed ? 1.0 : 0.0,
                scene.Time()};
    }
    Ticker& ticker;
    GameObject& ball;
    GameObject& mover;
    GameObject& menu;
    ObjectRef doomed;
};

TEST(ScenePause, APausedWorldStandsStillWhileItsMenuMovesAndGoesOnAsIfNeverPaused) {
    // Two identical worlds, of which only one is ever paused. The reference shows what the same
    // number of unpaused frames should lead to.
    PausableWorld paused, reference;
    paused.Step(30);
    reference.Step(30);
    // Asked between frames, as a press in the Input stage asks for the rest of its frame.
    paused.scene.PauseWorld(true);
    EXPECT_FALSE(paused.scene.WorldPaused()) << "from the next frame on";
    const std::vector<double> held = paused.Now();
    // Both worlds must agree before the pause, or the comparison after it would mean nothing.
    ASSERT_EQ(held, reference.Now());

    // The menu's tween is put on the unpaused clock. It needs 30 frames, so it finishes well
    // within the 90 paused ones.
    TweenScale(paused.menu, 2, 0.5f).SetUnpaused();
    for (int frame = 0; frame < 90; ++frame) {
        paused.Step();
        ASSERT_TRUE(paused.scene.WorldPaused());
        ASSERT_EQ(paused.Now(), held) << "paused frame " << frame;
    }
    EXPECT_EQ(paused.menu.localScale, Vec3(2)) << "the menu grew meanwhile";
    // Only the unpaused clock ran during the pause, so the two clocks differ by exactly the 90
    // paused frames, 1.5 s.
    EXPECT_NEAR(paused.scene.UnpausedTime() - paused.scene.Time(), 90 * kDt, 1e-6);

    paused.scene.PauseWorld(false);
    // With the 30 frames before the pause this makes 150 frames of game time, or 2.5 s, which
    // covers both the destruction at 1 s and the end of the 2 s tween. The reference is stepped
    // only in the unpaused stretches, so both worlds have the same game time at each comparison.
    for (int frame = 0; frame < 120; ++frame) {
        paused.Step();
        reference.Step();
        ASSERT_EQ(paused.Now(), reference.Now()) << "frame " << frame << " after the pause";
    }
    EXPECT_FALSE(paused.doomed) << "its timed destruction came, late by the pause";
}

}  // namespace
}  // namespace mm::test
