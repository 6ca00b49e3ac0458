// A small world for the catch: a floor, one monster field (its spawner on plot 0 of a map), the
// character with its capture panel, missing-ball notice and throw clip, both ball stocks, the
// counters, the gained picture, the Bezier flight and a camera, stepped at 1/60 s.
#pragma once

#include <optional>
#include <string>

#include "economy/BezierTween.h"
#include "economy/CropCountersController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "economy/ObjectGainedController.h"
#include "flow/GameManager.h"
#include "game/SaveKeys.h"
#include "game/SceneNames.h"
#include "monsters/CaptureController.h"
#include "monsters/CreatureController.h"
#include "monsters/GrassController.h"
#include "monsters/MonsterSpawner.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/CapsuleCollider.h"
#include "platform/FloatingJoystick.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/RigidBody.h"
#include "player/MainCharacterController.h"
#include "presentation/RotatorController.h"
#include "presentation/TransformFollower.h"
#include "support/TestWorld.h"

namespace mm::test {

// The constructor reads these values once while it builds the world, so a change made afterwards
// has no effect. `plots` must be at least 1, because the field goes under child `plots - 1` of the
// map.
struct CatchSetup {
    bool tutorial = false;
    int level1 = 3;
    int level2 = 0;
    float creaturesLimit = 1;
    float spawnRate = 1;
    std::vector<int> kinds{0};  // the field's templates
    int plots = 1;              // plots on the map; the field stands on the last one
};

// The constructor builds and loads the whole scene; a test then drives it with Frame or StepUntil
// and looks at it through the pointers at the end. Several helpers find things by child index or
// by object name, so the order and the names used in the constructor are part of what they rely
// on.
struct CatchWorld : TestWorld {
    static constexpr float kFieldZ =
        3;  // every patch stands here, so walking north enters the one that shakes

    // The save values come first, then the templates, then the objects that look those templates
    // up by name, and last the load. A template created after its FindTemplate call would not be
    // there to find.
    explicit CatchWorld(CatchSetup setup = {}) {
        // With `tutorial` set the key is left unwritten rather than set to 1, as in a new
        // installation; a stored 0 means that the tutorial is over.
        if (!setup.tutorial)
            services.store->SetInt(keys::kTutorial, 0);
        // Both stocks are written even when they are 0. An absent level-1 key does not mean an
        // empty stock: BallsIn, for one, counts it as kStockWhenNew.
        services.store->SetInt(keys::kHyperballLvl1, setup.level1);
        services.store->SetInt(keys::kHyperballLvl2, setup.level2);
        // These numbers must agree with the layers given to the objects: 7 on the floor below and
        // 8 on the hero in BuildCharacter.
        scene.SetLayerName(6, "Monster");
        scene.SetLayerName(7, "Floor");
        scene.SetLayerName(8, "Player");

        GameObject& floor = scene.CreateObject("Floor");
        floor.layer = 7;
        floor.tag = "Floor";
        // The box is 1 high and centred at -0.5, so its top face lies at y = 0, where the grass
        // stands and just under the hero's start at 0.02.
        floor.localPosition = {0, -0.5f, 0};
        floor.AddBehaviour<BoxCollider>().size = {100, 1, 100};

        // One empty template serves for every effect, the spawner's leaves and the six on the
        // character, so a test cannot tell effects apart by name.
        GameObject& puff = scene.CreateTemplate("Puff");
        puff.name = "Puff";
        for (int level = 0; level < 2; ++level) {
            // BuildCharacter looks these templates up by name, and Balls() counts root objects
            // with the same names, so a rename has to be made in all three places.
            GameObject& ball = scene.CreateTemplate("Ball " + std::to_string(level));
            for (const char* part : {"Lid", "Base", "Glow"})
                scene.CreateObject(part, &ball);
        }
        // Every kind gets a template, not just those in `setup.kinds`, so that PlaceMonster can
        // put down a kind the field itself does not release.
        for (int kind = 0; kind < names::kKinds; ++kind)
            MonsterTemplate(kind);
        GameObject& gained = scene.CreateTemplate("Gained");
        gained.AddBehaviour<TransformFollower>();
        ObjectGainedController& reward = gained.AddBehaviour<ObjectGainedController>();
        for (int kind = 0; kind < names::kKinds; ++kind)
            reward.monsters.push_back({"monster" + std::to_string(kind)});
        scene.CreateObject("Picture", &gained).AddBehaviour<Image>();

        GameObject& eye = scene.CreateObject("Camera");
        eye.tag = "MainCamera";
        eye.localPosition = {0, 17, -15};
        eye.AddBehaviour<Camera>();
        scene.CreateObject("Bezier").AddBehaviour<BezierTween>();

        level1 = &scene.CreateObject("Balls").AddBehaviour<HyperballController>();
        level2 = &scene.CreateObject("Balls Lvl2").AddBehaviour<Hyperball2Controller>();
        GameObject& panel = scene.CreateObject("Counters");
        for (int kind = 0; kind < names::kKinds; ++kind) {
            GameObject& row = scene.CreateObject("Kind " + std::to_string(kind), &panel);
            // Rows go down by 80 for each kind: kind 0 is at 1800, kind 1 at 1720, kind 2 at 1640.
            row.localPosition = {40, 1800.0f - 80 * static_cast<float>(kind), 0};
            scene.CreateObject("Portrait", &row);
            scene.CreateObject("Count", &row);
        }
        counters = &panel.AddBehaviour<CropCountersController>();

        GameObject& map = scene.CreateObject("Map");
        for (int n = 0; n < setup.plots; ++n)
            scene.CreateObject("Plot " + std::to_string(n), &map);
        // With `plots` = 3 the children are Plot 0 to Plot 2 and the meadow goes under Plot 2.
        GameObject& meadow = scene.CreateObject("Meadow", map.Child(setup.plots - 1));
        field = &scene.CreateObject("Field", &meadow);
        // The order of the field's children matters: 0 is this object, 1 and 2 are the rows, 3 is
        // Wander To, and released monsters follow from 4 on. Shaking and ShakingCount use the row
        // indexes and Monsters starts at 4, so a new child must not be put in between.
        GameObject& from = scene.CreateObject("Wander From", field);
        scene.CreateObject("Corner", &from).localPosition = {-3, 0, 2};
        // Counting from 1 makes the row number equal to the row's child index in the field.
        for (int row = 1; row <= 2; ++row) {
            GameObject& r = scene.CreateObject("Row " + std::to_string(row), field);
            for (int p = 0; p < 5; ++p) {
                GameObject& patch = scene.CreateObject("Grass " + std::to_string(p), &r);
                // In row 1, patches 1 to 4 stand at x = -0.15 to 0.15; in row 2, at 0.35 to 0.65.
                // Their boxes are 1 wide, so neighbours overlap and one walk north can enter
                // several of them.
                patch.localPosition = {0.1f * static_cast<float>(p + 5 * row) - 0.75f, 0, kFieldZ};
                // The first patch of each row stays bare, with no collider and no GrassController.
                // That is why the searches below start at patch 1: they use the controller without
                // checking that there is one.
                if (p == 0)
                    continue;
                BoxCollider& box = patch.AddBehaviour<BoxCollider>();
                box.size = {1, 1, 1};
                box.center = {0, 0.5f, 0};
                // A trigger reports the hero's entry without blocking the walk.
                box.isTrigger = true;
                patch.AddBehaviour<GrassController>();
            }
        }
        GameObject& to = scene.CreateObject("Wander To", field);
        // Together with the corner under Wander From this marks out x from -3 to 3 and z from 2 to
        // 6, with the grass at z = 3 inside.
        scene.CreateObject("Corner", &to).localPosition = {3, 0, 6};
        spawner = &field->AddBehaviour<MonsterSpawner>();
        spawner->creaturesLimit = setup.creaturesLimit;
        spawner->spawnRate = setup.spawnRate;
        // A kind listed twice adds its template twice. Each one must be below kKinds, or no
        // template of that name was made.
        for (int kind : setup.kinds)
            spawner->creatureTemplates.push_back(scene.FindTemplate("Monster " + std::to_string(kind)));
        spawner->leavesVfx = scene.FindTemplate("Puff");

        manager = &scene.CreateObject("GameManager").AddBehaviour<GameManager>();
        manager->map = map;
        manager->gainedCanvas = scene.FindTemplate("Gained");
        kindPopUp = &scene.CreateObject("New Kind");
        kindPopUp->SetActive(false);
        scene.CreateObject("Backdrop", kindPopUp).AddBehaviour<Image>();
        GameObject& popUpPanel = scene.CreateObject("Panel", kindPopUp);
        scene.CreateObject("Title", &popUpPanel);
        scene.CreateObject("Picture", &popUpPanel);
        GameObject& entries = scene.CreateObject("Entries", &popUpPanel);
        // One entry per kind, in kind order, so an entry's child index is its kind.
        for (int kind = 0; kind < names::kKinds; ++kind)
            scene.CreateObject("Kind " + std::to_string(kind), &entries);
        manager->creaturesPopUp = *kindPopUp;

        stick = &scene.CreateObject("Joystick").AddBehaviour<FloatingJoystick>();
        buttons = &scene.CreateObject("Buttons");
        buttons->SetActive(false);
        captureButton = &scene.CreateObject("Capture", buttons);
        captureButton->AddBehaviour<Image>();
        scene.CreateObject("Hint", captureButton);
        notice = &scene.CreateObject("Missing Ball");
        notice->SetActive(false);
        scene.CreateObject("Ball", &scene.CreateObject("Panel", notice)).AddBehaviour<Image>();
        // This must come after the stick, the buttons and the notice, which it dereferences, and
        // before the binding below, which needs `character`.
        BuildCharacter();
        // The method is bound by its name as text, so renaming TryCaptureMonster means changing
        // this string too.
        captureButton->AddBehaviour<Button>().onClick.push_back(OperationBinding::Bind(
            character->Object(), TypeOf<MainCharacterController>(), "TryCaptureMonster"));
        // The load waits until every reference above is assigned, and the meadow is switched on
        // only afterwards, so that the load cannot shut it again.
        scene.Load();
        // A later plot starts shut during the tutorial; its field is shown as if it had been bought.
        meadow.SetActive(true);
    }

    // The kind decides just the template's name, `myIndex` and `level`; body, ring and animator
    // states are the same for all. The layer is not set here, so PlaceMonster sets it on its copy.
    void MonsterTemplate(int kind) {
        GameObject& m = scene.CreateTemplate("Monster " + std::to_string(kind));
        m.tag = "Monster";
        GameObject& body = scene.CreateObject("Body", &m);
        body.AddBehaviour<MeshRenderer>().material = {"Fur", {0.5f, 0.8f, 0.3f, 1}};
        GameObject& end = scene.CreateObject("End Point", &m);
        end.localPosition = {0, -0.5f, 0};
        GameObject& marker = scene.CreateObject("Indicator", &m);
        marker.AddBehaviour<RotatorController>();
        // The ring: the dial (the capture image with its two ball icons, the right area), the arrow
        // and the hint; hidden until a ring mode shows it.
        GameObject& ring = scene.CreateObject("Ring", &m);
        ring.SetActive(false);
        GameObject& dial = scene.CreateObject("Dial", &ring);
        GameObject& image = scene.CreateObject("Capture", &dial);
        Image& capture = image.AddBehaviour<Image>();
        capture.SetFillAmount(0);
        for (const char* icon : {"Ball 1", "Ball 2"})
            scene.CreateObject(icon, &image);
        Image& arc = scene.CreateObject("Right Area", &dial).AddBehaviour<Image>();
        arc.SetFillAmount(0.25f);
        scene.CreateObject("Arrow", &ring);
        scene.CreateObject("Hint", &ring);
        Animator& animator = m.AddBehaviour<Animator>();
        animator.states = {{"Idle", "", "Idle", ""}, {"Walk", "", "Walk", ""}, {"Action", "", "Action", ""}};
        CreatureController& creature = m.AddBehaviour<CreatureController>();
        creature.myIndex = kind;
        // Kinds from kFirstTier2Kind up are level 2, and the kind just below it is still level 1.
        creature.level = kind >= names::kFirstTier2Kind ? 2 : 1;
        creature.endPoint = end;
        creature.indicator = marker;
        creature.captureSprite = capture;
        creature.whiteMat = {"White", {1, 1, 1, 1}};
        // The judge sits on the capture image, not on the monster's root, so the two are linked by
        // hand in both directions: `captureSprite` above and `creature` here.
        CaptureController& judge = image.AddBehaviour<CaptureController>();
        judge.creature = creature;
        judge.duration = 1.5f;
    }

    // Needs `stick`, `buttons` and `notice` to be set and the Ball and Puff templates to exist; it
    // sets `character`.
    void BuildCharacter() {
        GameObject& hero = scene.CreateObject("Hero");
        hero.tag = "Player";
        hero.layer = 8;
        hero.localPosition = {0, 0.02f, 0};
        RigidBody& body = hero.AddBehaviour<RigidBody>();
        // Without gravity and with rotation frozen, the hero keeps its starting height and does
        // not tip over when it touches something.
        body.SetUseGravity(false);
        body.SetFreezeRotation(true, true, true);
        hero.AddBehaviour<CapsuleCollider>().center = {0, 1, 0};
        Animator& animator = hero.AddBehaviour<Animator>();
        Clip throwClip;
        throwClip.name = "Throw";
        throwClip.length = 0.6f;
        // The event comes 0.25 s into a 0.6 s clip: at 1/60 s a frame, about 15 frames after the
        // throw starts and 21 before the clip ends. A test has to step that far before it looks
        // for a ball.
        throwClip.events.push_back({0.25f, "ThrowBall", 0});
        animator.clips.push_back(throwClip);
        // Catch is the one state that names a clip, and that name must match `throwClip.name`; it
        // also names Idle in its last field, which the others leave empty.
        animator.states = {{"Idle", "", "Idle", ""},
                           {"Move", "", "Move", ""},
                           {"Catch", "Throw", "Catch", "Idle"},
                           {"No", "", "No", ""},
                           {"Happy", "", "Happy", ""}};
        GameObject& hand = scene.CreateObject("Ball Spawn", &hero);
        hand.localPosition = {0.4f, 1.3f, 0.4f};
        character = &hero.AddBehaviour<MainCharacterController>();
        MainCharacterController& c = *character;
        c.floatingJoystick = *stick;
        c.speed = 6;
        // The three lists are filled in step, so entry n of each belongs to "Ball n". These
        // indexes are 0 and 1, while a creature's `level` is 1 or 2.
        for (int level = 0; level < 2; ++level) {
            c.hyperBalls.push_back(scene.FindTemplate("Ball " + std::to_string(level)));
            c.hyperBallsButtons.push_back({"button" + std::to_string(level)});
            c.hyperballSprites.push_back({"missing" + std::to_string(level)});
        }
        c.ballSpawn = hand;
        c.buttons = *buttons;
        c.missingCanvas = *notice;
        for (TemplateRef* effect : {&c.walkingVfx, &c.spawningVfx, &c.warningVfx, &c.catchingVfx,
                                    &c.catchExplosionVfx, &c.cheeringTextVfx})
            *effect = scene.FindTemplate("Puff");
    }

    // One frame with the stick held at `axes`, or let go.
    void Frame(std::optional<Vec2> axes = std::nullopt) {
        // Both inputs are set afresh each frame, so a stick or pointer state that a test set
        // beforehand is lost here; a test that wants its own must call Step itself.
        services.input.SetStick(axes);
        services.input.SetPointer(false, {0, 0});
        Step();
    }
    // Frames until `done` holds, at most `limit`; false when it never did.
    template <class Done>
    bool StepUntil(Done done, int limit = 600, std::optional<Vec2> axes = std::nullopt) {
        // The check comes before each frame, so a condition that already holds costs no step. The
        // default limit of 600 frames is 10 s of game time.
        for (int n = 0; n < limit; ++n) {
            if (done())
                return true;
            Frame(axes);
        }
        // One more check after the last frame, so a condition first met by frame `limit` still
        // counts.
        return done();
    }

    // The field's patch that shakes, or nullptr.
    GrassController* Shaking() const {
        // Row 1 is searched before row 2 and the first match wins; use ShakingCount to find out
        // whether more than one shakes.
        for (int row = 1; row <= 2; ++row)
            for (int p = 1; p < 5; ++p)
                if (GrassController* g = field->Child(row)->Child(p)->GetBehaviour<GrassController>();
                    g->shaking)
                    return g;
        return nullptr;
    }
    int ShakingCount() const {
        int n = 0;
        // Each `shaking` flag adds 0 or 1, so the result runs from 0 to 8.
        for (int row = 1; row <= 2; ++row)
            for (int p = 1; p < 5; ++p)
                n += field->Child(row)->Child(p)->GetBehaviour<GrassController>()->shaking;
        return n;
    }
    // The monsters released by the field, in order.
    std::vector<GameObject*> Monsters() const {
        std::vector<GameObject*> out;
        // The first four children are the two wander objects and the two rows, so a field without
        // monsters gives an empty list.
        for (int c = 4; c < field->ChildCount(); ++c)
            out.push_back(field->Child(c));
        return out;
    }
    int RootsNamed(std::string_view name) const {
        int n = 0;
        // Empty references among the roots are skipped. The name must match in full and children
        // are not searched, so "Balls" and the hero's "Ball Spawn" do not count as balls.
        for (const ObjectRef& r : scene.Roots())
            n += r && r->name == name;
        return n;
    }
    // Counts ball objects present in the scene, not the stocks in the save.
    int Balls() const { return RootsNamed("Ball 0") + RootsNamed("Ball 1"); }
    // The carried count of `kind` that its counter row shows (a catch saved at the throw shows
    // when its picture comes).
    int Shown(int kind) const { return counters->cropsValue[kind]; }
    // A monster of `kind` put straight onto the field, counted as pending, at `at`.
    GameObject& PlaceMonster(int kind, Vec3 at) {
        GameObject& m =
            scene.Instantiate(scene.FindTemplate("Monster " + std::to_string(kind)), at, kNoRotation, field);
        m.layer = names::kMonsterLayer;
        // The spawner did not release this monster, so its count is raised by hand to stay in step
        // with the field.
        ++spawner->currentCreatures;
        // One frame passes before the monster is returned, with the input left as it was.
        Step();
        return m;
    }
    // Only the tag is filled in; the other fields of the contact keep their defaults.
    Contact Touch(std::string_view tag) const {
        Contact c;
        c.tag = tag;
        return c;
    }

    // These point at objects that belong to the scene, so they are not to be deleted. They have no
    // initial values: the constructor sets each one, and none may be read before its turn there.
    FloatingJoystick* stick;
    HyperballController* level1;
    Hyperball2Controller* level2;
    CropCountersController* counters;
    GameObject* field;
    MonsterSpawner* spawner;
    GameManager* manager;
    GameObject* buttons;
    GameObject* captureButton;
    GameObject* notice;
    GameObject* kindPopUp;
    MainCharacterController* character;
};

}  // namespace mm::test
