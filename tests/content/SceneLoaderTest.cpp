/*
 * Loads small scenes from text and checks what reaches the objects, which message each fault
 * gives, and how the contract judges a scene that did load. These are two steps: text that names a
 * missing object fails in Load, while a well-formed scene that breaks a rule of one of its types
 * loads and is then refused by CheckSceneContract. Most tests own a SceneFile, whose registry must
 * know a type before text that uses it is loaded. The template tests check that clones, variants
 * and placed copies refer into their own trees. The last test takes the shipped scene through
 * Game.
 */
#include "content/SceneLoader.h"

#include <gtest/gtest.h>

#include "app/Game.h"
#include "content/SceneContract.h"
#include "platform/LegacyAnimation.h"
#include "support/SceneFixtures.h"
#include "support/TestWorld.h"

namespace mm::test {
namespace {

// Absorbs the rounding in computed values, such as a direction that comes from an angle or a
// channel that comes from a byte.
constexpr float kTolerance = 1e-5f;

// A world with the fixture types and two data assets, loading scene text as "test.json".
struct SceneFile {
    TestWorld world;
    // Each SceneFile has its own registry, so a type that one case adds is not there for the next.
    TypeRegistry types = FixtureTypes();
    // A Walker's prices field holds the address of this object and not a copy, so it must live as
    // long as the scene's walkers are used. The palette is a second asset of another type, which
    // lets a case tell a wrong type from an unknown name.
    PriceList prices;
    Palette palette;
    std::string error;

    bool Load(std::string_view text) {
        // The loader lasts for this one call, while the objects it makes stay in the world's
        // scene. The file name given here is what the expected messages start with.
        SceneLoader loader(world.scene, types, {{"Prices", &prices}, {"Palette", &palette}});
        return loader.LoadText(text, "test.json", error);
    }
    GameObject& At(std::string_view path) {
        GameObject* o = world.scene.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
};

// The sections every case below shares.
std::string WithHeader(std::string_view objects, std::string_view templates = "[]") {
    // Both arguments are pasted in as they are, so each must be a whole JSON array. The numbers
    // matter to the tests: Monster is 6, Floor 7 and Player 8, and only the pair of 6 and 8 is set
    // to ignore each other.
    return R"({
  "layers": {"Default": 0, "Monster": 6, "Floor": 7, "Player": 8},
  "ignoreCollisions": [["Monster", "Player"]],
  "tags": ["Player", "Floor"],
  "materials": {"Grass": "#336699", "Sand": [1, 0.5, 0]},
  "templates": )" +
           std::string(templates) + R"(,
  "objects": )" +
           std::string(objects) + "}";
}

// One Walker carries a value of nearly every sort at once, including paths to objects that stand
// elsewhere in the same text. Paths such as Map/Plot 2 start at the scene's root, and a single dot
// means the object that carries the behaviour.
TEST(SceneFile, EveryKindOfValueLands) {
    SceneFile f;
    ASSERT_TRUE(f.Load(WithHeader(R"([
      {"name": "Map", "tag": "Floor", "layer": "Floor", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "scale": [2, 2, 2],
       "children": [
         {"name": "Plot 1", "active": false},
         {"name": "Plot 2", "behaviours": [{"type": "Marker"}]}
       ]},
      {"name": "Hero", "tag": "Player", "layer": "Player", "behaviours": [
        {"type": "Walker", "enabled": false, "fields": {
          "speed": 4.5, "steps": -3, "brave": true, "label": "Hi", "size": [1, 2], "heading": [0, 0, 1],
          "tint": "#ff000080", "mood": "Grumpy", "icon": "ball", "look": "Sand",
          "target": "Map/Plot 1", "spawn": "Coin", "marker": "Map/Plot 2", "buddy": ".", "prices": "Prices",
          "onPress": {"object": ".", "behaviour": "Walker", "operation": "Count", "argument": 7},
          "rows": [1, 2, 3], "stops": ["Map", "Map/Plot 2"], "moods": ["Calm", "Cheerful"],
          "legs": [{"name": "left", "foot": "Map/Plot 2", "joints": [1, 2]}, {"name": "right"}]}}]}
    ])",
                                  R"([{"name": "Coin"}])")))
        << f.error;
    const Scene& scene = f.world.scene;
    EXPECT_EQ(scene.LayerFromName("Floor"), 7);
    // The pair is written once, as Monster and Player, but must hold whichever layer is asked
    // about first. Layers 6 and 7 are not listed and so still collide.
    EXPECT_FALSE(scene.LayersCollide(6, 8));
    EXPECT_FALSE(scene.LayersCollide(8, 6));
    EXPECT_TRUE(scene.LayersCollide(6, 7));

    GameObject& map = f.At("Map");
    EXPECT_EQ(map.tag, "Floor");
    EXPECT_EQ(map.layer, 7);
    EXPECT_NEAR(glm::distance(map.localPosition, Vec3(1, 2, 3)), 0, kTolerance);
    // A turn of 90 about the y axis takes forward to right, which pins down both that angles are
    // in degrees and which way they turn.
    EXPECT_NEAR(glm::distance(map.Forward(), kRight), 0, kTolerance);
    EXPECT_NEAR(glm::distance(map.localScale, Vec3(2)), 0, kTolerance);
    ASSERT_EQ(map.ChildCount(), 2);
    EXPECT_EQ(map.Child(0)->name, "Plot 1");
    EXPECT_FALSE(map.Child(0)->ActiveSelf());
    // Plot 2 has no active key, so this checks the default.
    EXPECT_TRUE(map.Child(1)->ActiveSelf());

    GameObject& hero = f.At("Hero");
    auto* w = hero.GetBehaviour<Walker>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Enabled());
    EXPECT_FLOAT_EQ(w->speed, 4.5f);
    EXPECT_EQ(w->steps, -3);
    EXPECT_TRUE(w->brave);
    EXPECT_EQ(w->label, "Hi");
    EXPECT_EQ(w->size, Vec2(1, 2));
    EXPECT_EQ(w->heading, Vec3(0, 0, 1));
    EXPECT_NEAR(w->tint.r, 1, kTolerance);
    EXPECT_NEAR(w->tint.g, 0, kTolerance);
    // The last two digits of #ff000080 are the alpha: hexadecimal 80 is 128, and 128 / 255 is
    // about 0.502.
    EXPECT_NEAR(w->tint.a, 128 / 255.0f, kTolerance);
    EXPECT_EQ(w->mood, Mood::Grumpy);
    EXPECT_EQ(w->icon.name, "ball");
    // Sand is written with three channels, so its alpha must come out as 1. The field gets the
    // material's name along with its colour.
    EXPECT_EQ(w->look, (Material{"Sand", Color{1, 0.5f, 0, 1}}));
    // Plot 1 is inactive, so a path must find objects whether or not they are active.
    EXPECT_EQ(w->target.Get(), map.Child(0));
    EXPECT_EQ(w->spawn.root.Get(), f.world.scene.FindTemplate("Coin").root.Get());
    // The path names an object, but the field holds a behaviour, so the loader has to pick the
    // Marker on that object.
    EXPECT_EQ(w->marker.Get(), map.Child(1)->GetBehaviour<Marker>());
    EXPECT_EQ(w->buddy.Get(), w);
    EXPECT_EQ(w->prices, &f.prices);
    EXPECT_EQ(w->rows, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(w->stops.size(), 2u);
    EXPECT_EQ(w->stops[1].Get(), map.Child(1));
    EXPECT_EQ(w->moods, (std::vector<Mood>{Mood::Calm, Mood::Cheerful}));
    ASSERT_EQ(w->legs.size(), 2u);
    EXPECT_EQ(w->legs[0].name, "left");
    EXPECT_EQ(w->legs[0].foot.Get(), map.Child(1));
    EXPECT_EQ(w->legs[0].joints, (std::vector<int>{1, 2}));
    // The second leg gives only its name, and a reference left out stays empty without failing the
    // load.
    EXPECT_FALSE(w->legs[1].foot);

    // The call goes to the Walker itself with the argument from the text, 7. It must arrive even
    // though this Walker was loaded disabled.
    EXPECT_TRUE(w->onPress.Invoke());
    EXPECT_EQ(w->counted, 7);
}

// Every fault has to be refused with a message that starts with its place: line and column for
// broken syntax, otherwise the path of the value with array places counted from 0.
TEST(SceneFile, EachFaultGivesOneMessageWithItsPlace) {
    struct Case {
        std::string scene;
        std::string message;
    };
    const std::string walker = R"({"name": "Hero", "behaviours": [{"type": "Walker", "fields": )";
    // The walker text stops where the fields object belongs. After the caller's fields, the four
    // closing marks end the behaviour, the list of behaviours, Hero and the list of objects, in
    // that order.
    auto withFields = [&](std::string_view fields) {
        return WithHeader("[" + walker + std::string(fields) + "}]}]");
    };
    const Case cases[] = {
        {"{\n  \"objects\": [\n    {\"name\": \"A\",, }\n  ]\n}",
         "test.json:3:18: syntax error while parsing object key - unexpected ','"},
        {R"({"objects": [], "objcts": []})", "test.json: /objcts: unknown key \"objcts\"; expected one of:"},
        {R"({"layers": {"Floor": 32}, "objects": []})",
         "test.json: /layers/Floor: expected a layer number from 0 to 31, got 32"},
        {R"({"layers": {"Floor": 7, "Water": 7}, "objects": []})",
         "test.json: /layers/Water: layer 7 is already named \"Floor\""},
        {R"({"ignoreCollisions": [["Default", "Lava"]], "objects": []})",
         "test.json: /ignoreCollisions/0/1: no layer named \"Lava\" in /layers"},
        {R"({"templates": [{"name": "A"}, {"name": "A"}], "objects": []})",
         "test.json: /templates/1/name: a template named \"A\" is already at /templates/0"},
        {R"({"layers": {"Default": 0}})", "test.json: /: missing \"objects\""},
        {WithHeader(R"([{"name": "A", "behaviours": [{"type": "Flyer"}]}])"),
         "test.json: /objects/0/behaviours/0/type: unknown behaviour type \"Flyer\""},
        {WithHeader(R"([{"name": "A", "behaviours": [{"type": "Walker"}]}])"),
         "test.json: /objects/0/behaviours/0: missing required field \"speed\" of Walker"},
        {WithHeader(R"([{"name": "A/B"}])"),
         "test.json: /objects/0/name: expected a name without \"/\", got \"A/B\""},
        {WithHeader(R"([{"tag": "Player"}])"), "test.json: /objects/0: missing \"name\""},
        {WithHeader(R"([{"name": "A", "tag": "Playr"}])"),
         "test.json: /objects/0/tag: tag \"Playr\" is not declared in /tags"},
        {WithHeader(R"([{"name": "A", "layer": "Flor"}])"),
         "test.json: /objects/0/layer: no layer named \"Flor\" in /layers"},
        {WithHeader(R"([{"name": "A", "position": [1, 2]}])"),
         "test.json: /objects/0/position: expected an array of 3 numbers, got an array of 2"},
        {WithHeader(R"([{"name": "A", "children": [{"name": "B", "active": "yes"}]}])"),
         "test.json: /objects/0/children/0/active: expected true or false, got \"yes\""},
        {withFields(R"({"speed": "fast"})"),
         "test.json: /objects/0/behaviours/0/fields/speed: expected a number, got \"fast\""},
        {withFields(R"({"speed": 1, "sped": 2})"),
         "test.json: /objects/0/behaviours/0/fields/sped: unknown field \"sped\" of Walker; it has: speed,"},
        {withFields(R"({"speed": 1, "steps": 2.5})"),
         "test.json: /objects/0/behaviours/0/fields/steps: expected a whole number, got 2.5"},
        {withFields(R"({"speed": 1, "steps": 3000000000})"),
         "test.json: /objects/0/behaviours/0/fields/steps: expected a whole number that fits 32 bits"},
        {withFields(R"({"speed": 1, "rows": [1, 2]})"),
         "test.json: /objects/0/behaviours/0/fields/rows: expected an array of 3 values, got 2"},
        {withFields(R"({"speed": 1, "rows": [1, 2, "3"]})"),
         "test.json: /objects/0/behaviours/0/fields/rows/2: expected a whole number, got \"3\""},
        {withFields(R"({"speed": 1, "tint": "#ff00"})"),
         "test.json: /objects/0/behaviours/0/fields/tint: expected a colour"},
        {withFields(R"({"speed": 1, "tint": [1, 2, 0]})"),
         "test.json: /objects/0/behaviours/0/fields/tint/1: expected a channel in 0..1, got 2"},
        {withFields(R"({"speed": 1, "mood": "Sad"})"),
         "test.json: /objects/0/behaviours/0/fields/mood: expected one of: Calm, Cheerful, Grumpy, got "
         "\"Sad\""},
        {withFields(R"({"speed": 1, "look": "Mud"})"),
         "test.json: /objects/0/behaviours/0/fields/look: no material named \"Mud\" in /materials"},
        {withFields(R"({"speed": 1, "prices": "Costs"})"),
         "test.json: /objects/0/behaviours/0/fields/prices: no data asset named \"Costs\""},
        {withFields(R"({"speed": 1, "prices": "Palette"})"),
         "test.json: /objects/0/behaviours/0/fields/prices: data asset \"Palette\" is not of the type that"},
        {withFields(R"({"speed": 1, "target": "Map/Plot 9"})"),
         "test.json: /objects/0/behaviours/0/fields/target: no object at \"Map/Plot 9\": the scene has no "
         "child "
         "named \"Map\""},
        {withFields(R"({"speed": 1, "stops": ["Hero", "Hero/Hat"]})"),
         "test.json: /objects/0/behaviours/0/fields/stops/1: no object at \"Hero/Hat\": \"Hero\" has no "
         "child named "
         "\"Hat\""},
        {withFields(R"({"speed": 1, "target": "../.."})"),
         "test.json: /objects/0/behaviours/0/fields/target: \"../..\" climbs above the root of \"Hero\""},
        {WithHeader(R"([{"name": "Twin"}, {"name": "Twin"},
                        {"name": "A", "behaviours": [{"type": "Walker", "fields": {"speed": 1, "target": "Twin"}}]}])"),
         "test.json: /objects/2/behaviours/0/fields/target: \"Twin\" is ambiguous: the scene has 2 children "
         "named "
         "\"Twin\""},
        {withFields(R"({"speed": 1, "spawn": "Ghost"})"),
         "test.json: /objects/0/behaviours/0/fields/spawn: no template named \"Ghost\""},
        {withFields(R"({"speed": 1, "marker": "."})"),
         "test.json: /objects/0/behaviours/0/fields/marker: \"Hero\" has no Marker"},
        {withFields(R"({"speed": 1, "target": null, "marker": 3})"),
         "test.json: /objects/0/behaviours/0/fields/marker: expected a string, got 3"},
        {withFields(R"({"speed": 1, "onPress": {"object": ".", "behaviour": "Walker", "operation": "Fly"}})"),
         "test.json: /objects/0/behaviours/0/fields/onPress/operation: the call on \"Hero\" names an "
         "operation that Walker does not offer: \"Fly\"; it has: Jump, Count"},
        {withFields(R"({"speed": 1, "onPress": {"object": ".", "behaviour": "Walker", "operation": "Jump",
                                               "argument": 2}})"),
         "test.json: /objects/0/behaviours/0/fields/onPress/argument: Jump takes no argument"},
        {withFields(
             R"({"speed": 1, "onPress": {"object": ".", "behaviour": "Marker", "operation": "Jump"}})"),
         "test.json: /objects/0/behaviours/0/fields/onPress/operation: the call on \"Hero\" names an "
         "operation that Marker does not offer: \"Jump\""},
        {withFields(R"({"speed": 1, "onPress": {"object": ".", "behaviour": "Walker"}})"),
         "test.json: /objects/0/behaviours/0/fields/onPress: missing \"operation\""},
        {WithHeader(R"([{"name": "M", "behaviours": [{"type": "Marker"}]},
                        {"name": "A", "behaviours": [{"type": "Walker", "fields": {"speed": 1,
                         "onPress": {"object": "M", "behaviour": "Walker", "operation": "Jump"}}}]}])"),
         "test.json: /objects/1/behaviours/0/fields/onPress/object: \"M\" has no Walker"},
        {WithHeader(R"([{"template": "Loop"}])", R"([{"name": "Loop", "template": "Loop"}])"),
         "test.json: /templates/0/template: template \"Loop\" is based on itself"},
        {withFields(R"({"speed": 1, "legs": [{"name": "left", "knee": 1}]})"),
         "test.json: /objects/0/behaviours/0/fields/legs/0/knee: unknown field \"knee\"; expected one of: "},
        {withFields(R"({"speed": 1, "legs": [{"foot": "Nowhere"}]})"),
         "test.json: /objects/0/behaviours/0/fields/legs/0/foot: no object at \"Nowhere\""},
        {WithHeader(R"([{"template": "Nope"}])"),
         "test.json: /objects/0/template: no template named \"Nope\""},
        {WithHeader(R"([{"name": "A", "overrides": []}])"),
         "test.json: /objects/0/overrides: overrides need a \"template\" to change"},
        {WithHeader(R"([{"template": "T", "overrides": [{"path": "Leg"}]}])", R"([{"name": "T"}])"),
         "test.json: /objects/0/overrides/0/path: no object at \"./Leg\": \"T\" has no child named \"Leg\""},
        {WithHeader(R"([{"template": "T", "overrides": [{"path": "..", "tag": "Floor"}]}])",
                    R"([{"name": "T"}])"),
         "test.json: /objects/0/overrides/0/path: \"..\" climbs above the root of \"T\""},
        {WithHeader(
             R"([{"template": "T", "overrides": [{"path": ".", "behaviours": [{"type": "Walker"}]}]}])",
             R"([{"name": "T", "behaviours": [{"type": "Marker"}]}])"),
         "test.json: /objects/0/overrides/0/behaviours/0/type: \"T\" has no Walker to override"},
        {WithHeader(R"([{"template": "T", "overrides": [{"path": ".", "behaviours": [{"type": "Walker",
                        "fields": {"speed": true}}]}]}])",
                    R"([{"name": "T", "behaviours": [{"type": "Walker", "fields": {"speed": 1}}]}])"),
         "test.json: /objects/0/overrides/0/behaviours/0/fields/speed: expected a number, got true"},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, so that nothing left by one refused load can affect the
        // next.
        SceneFile f;
        EXPECT_FALSE(f.Load(c.scene)) << c.message;
        // Only the start is compared, so lists of accepted names may go on after the expected
        // text. The check below still covers the whole error.
        EXPECT_EQ(f.error.rfind(c.message, 0), 0u) << "got:      " << f.error << "\nexpected: " << c.message;
        // Holds for the first case too, whose scene text itself runs over several lines.
        EXPECT_EQ(f.error.find('\n'), std::string::npos) << f.error;
    }
}

// A monster-like template: its behaviour refers into its own tree and out to the scene.
const char* kCreatureTemplates = R"([
  {"name": "Creature", "tag": "Player",
   "behaviours": [{"type": "Walker", "fields": {"speed": 2, "steps": 5, "label": "base", "rows": [1, 1, 1],
     "target": "./Body/Eye", "marker": "Home", "stops": ["./Body", "./Body/Eye"],
     "onPress": {"object": "./Body", "behaviour": "Walker", "operation": "Jump"}}}],
   "children": [
     {"name": "Body", "behaviours": [{"type": "Walker", "fields": {"speed": 1, "buddy": ".."}}],
      "children": [{"name": "Eye"}, {"name": "Nose"}]}
   ]},
  {"name": "Grumpy Creature", "template": "Creature", "scale": [2, 2, 2],
   "overrides": [
     {"path": ".", "behaviours": [{"type": "Walker", "fields": {"steps": 9, "target": "./Body/Nose",
                                                   "stops": [".", "./Body/Nose", "."]}}]},
     {"path": "Body/Eye", "active": false}
   ]}
])";

TEST(SceneFile, ACloneOfATemplatePointsIntoItself) {
    SceneFile f;
    ASSERT_TRUE(
        f.Load(WithHeader(R"([{"name": "Home", "behaviours": [{"type": "Marker"}]}])", kCreatureTemplates)))
        << f.error;
    f.world.scene.Load();
    Scene& scene = f.world.scene;
    // Two clones are made before either is checked, so a reference that led into the other clone
    // would show.
    GameObject& a = scene.Instantiate(scene.FindTemplate("Creature"));
    GameObject& b = scene.Instantiate(scene.FindTemplate("Creature"));
    for (GameObject* clone : {&a, &b}) {
        auto* w = clone->GetBehaviour<Walker>();
        GameObject* body = clone->Find("Body");
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(w->target.Get(), clone->Find("Body/Eye"));
        EXPECT_EQ(w->stops[0].Get(), body);
        EXPECT_EQ(w->stops[1].Get(), clone->Find("Body/Eye"));
        // The template gives Body's buddy as two dots, its parent, so in each clone it must be the
        // Walker at that clone's root.
        EXPECT_EQ(body->GetBehaviour<Walker>()->buddy.Get(), w);
        EXPECT_EQ(w->marker.Get(), f.At("Home").GetBehaviour<Marker>())
            << "a reference out of the template stays";
        // A bound operation calls into this clone, not the template or the other clone.
        EXPECT_TRUE(w->onPress.Invoke());
        // Each body is expected to have been called once. If b's call had gone to a's body, the
        // count on b's own body would still be 0 here.
        EXPECT_EQ(body->GetBehaviour<Walker>()->jumps, 1);
    }
    // The Walker at the root outlives the Body that its call is bound to. One step after Body is
    // destroyed, Invoke must return false and not reach for the dead object.
    scene.Destroy(*a.Find("Body"));
    f.world.Step();
    EXPECT_FALSE(a.GetBehaviour<Walker>()->onPress.Invoke()) << "the bound object is gone";
}

TEST(SceneFile, AVariantChangesOnlyWhatItNames) {
    SceneFile f;
    ASSERT_TRUE(
        f.Load(WithHeader(R"([{"name": "Home", "behaviours": [{"type": "Marker"}]}])", kCreatureTemplates)))
        << f.error;
    // The templates are inspected directly, without cloning them, so what is checked here is the
    // result of loading alone.
    GameObject* base = f.world.scene.FindTemplate("Creature").root.Get();
    GameObject* variant = f.world.scene.FindTemplate("Grumpy Creature").root.Get();
    ASSERT_NE(variant, nullptr);
    // If both names led to the same object, the checks below would compare the template with
    // itself.
    ASSERT_NE(base, variant);
    auto* bw = base->GetBehaviour<Walker>();
    auto* vw = variant->GetBehaviour<Walker>();
    // What the variant names.
    EXPECT_EQ(vw->steps, 9);
    // The override's path is read from the variant's root, so it must find the variant's Nose and
    // not the one in Creature.
    EXPECT_EQ(vw->target.Get(), variant->Find("Body/Nose"));
    // Creature lists two stops and the override lists three, so a count of 3 together with the
    // entries below shows that the old list has gone.
    ASSERT_EQ(vw->stops.size(), 3u) << "an overridden array is replaced, not merged";
    EXPECT_EQ(vw->stops[0].Get(), variant);
    EXPECT_EQ(vw->stops[1].Get(), variant->Find("Body/Nose"));
    EXPECT_FALSE(variant->Find("Body/Eye")->ActiveSelf());
    EXPECT_EQ(variant->localScale, Vec3(2));
    // What it leaves as the template has it, pointing into the variant's own tree.
    EXPECT_EQ(variant->tag, "Player");
    EXPECT_FLOAT_EQ(vw->speed, 2);
    EXPECT_EQ(vw->label, "base");
    EXPECT_EQ(vw->rows, (std::vector<int>{1, 1, 1}));
    // The variant never mentions this call. Its target must still have been moved from Creature's
    // Body to the variant's own.
    EXPECT_EQ(vw->onPress.object.Get(), variant->Find("Body"));
    EXPECT_EQ(variant->Find("Body")->GetBehaviour<Walker>()->buddy.Get(), vw);
    // The template itself is untouched.
    EXPECT_EQ(bw->steps, 5);
    // Overrides must be applied to a copy. Had they been written through to Creature, steps would
    // be 9 and the target would be Nose.
    EXPECT_EQ(bw->target.Get(), base->Find("Body/Eye"));
    EXPECT_EQ(bw->stops.size(), 2u);
    EXPECT_TRUE(base->Find("Body/Eye")->ActiveSelf());
    EXPECT_EQ(base->localScale, Vec3(1));
}

// Three layers meet in Plot 1: Creature, the changes of Grumpy Creature, and the changes written
// where the copy is placed. The later layer wins where two name the same field, and the rest comes
// through from below.
TEST(SceneFile, APlacedCopyOfATemplateTakesItsOwnNameChildrenAndOverrides) {
    SceneFile f;
    ASSERT_TRUE(f.Load(WithHeader(R"([
      {"name": "Home", "behaviours": [{"type": "Marker"}]},
      {"name": "Map", "children": [
        {"template": "Grumpy Creature", "name": "Plot 1", "position": [5, 0, 0],
         "children": [{"name": "Bridge"}],
         "overrides": [{"path": "Body", "behaviours": [{"type": "Walker", "fields": {"speed": 7}}]}]}
      ]}
    ])",
                                  kCreatureTemplates)))
        << f.error;
    GameObject& plot = f.At("Map/Plot 1");
    // The copy comes from a template but stands in the scene, so it must count as an ordinary
    // object.
    EXPECT_FALSE(plot.IsTemplate());
    EXPECT_EQ(plot.localPosition, Vec3(5, 0, 0));
    // The copy's own children are added to those of the template and do not replace them: Body
    // stays child 0 and Bridge becomes child 1.
    ASSERT_EQ(plot.ChildCount(), 2);
    EXPECT_EQ(plot.Child(1)->name, "Bridge");
    EXPECT_EQ(plot.GetBehaviour<Walker>()->steps, 9) << "the variant's override holds in the copy";
    EXPECT_EQ(plot.GetBehaviour<Walker>()->target.Get(), plot.Find("Body/Nose"));
    // Body's speed is 1 in Creature, is left alone by the variant and is set to 7 by the placed
    // copy. The next check makes sure that the 7 did not reach back to Creature.
    EXPECT_FLOAT_EQ(plot.Find("Body")->GetBehaviour<Walker>()->speed, 7);
    EXPECT_FLOAT_EQ(f.world.scene.FindTemplate("Creature").root->Find("Body")->GetBehaviour<Walker>()->speed,
                    1);
}

// A walker that insists on its target having two children.
class Picky : public BehaviourOf<Picky> {
public:
    // Not a required field, so text may leave it out. The template case below relies on that to
    // reach the rule with no target.
    ObjectRef target;
    // A rule returns an empty string when it holds, and otherwise the detail that the contract
    // puts at the end of its message, after the words "is broken". It has to test for a missing
    // target first, since the child count is read through that pointer.
    static void Describe(TypeBuilder<Picky>& t) {
        t.Name("Picky")
            .Field("target", &Picky::target)
            .Rule("the target has two children", [](const Picky& p) {
                const GameObject* o = p.target.Get();
                if (!o)
                    return std::string("no target");
                return o->ChildCount() == 2 ? std::string()
                                            : o->Path() + " has " + std::to_string(o->ChildCount());
            });
    }
};

// Loads `text` and checks the contract: it holds when `message` is empty, else breaks with it.
void ExpectContract(SceneFile& f, const std::string& text, const std::string& message) {
    // A failed load ends only this helper, not the test that called it, so a loop over cases goes
    // on to the next one.
    ASSERT_TRUE(f.Load(text)) << f.error;
    std::string error;
    EXPECT_EQ(CheckSceneContract(f.world.scene, error), message.empty()) << error;
    // Compares the whole text, unlike the loader's cases, so a contract that holds must also leave
    // the error empty.
    EXPECT_EQ(error, message);
}

TEST(SceneContract, ABrokenRuleIsNamedWithItsObject) {
    struct Case {
        std::string objects;
        std::string templates;
        std::string message;  // empty: the contract holds
    };
    // The second case puts the behaviour on a nested object, so the message must give the path Q/R
    // and not just the name R. The third has no objects in play at all: a rule is checked inside a
    // template even if nothing was made from it, and the message marks the path as a template's.
    const Case cases[] = {
        {R"([{"name": "P", "children": [{"name": "A"}, {"name": "B"}]},
             {"name": "Q", "behaviours": [{"type": "Picky", "fields": {"target": "P"}}]}])",
         "[]", ""},
        {R"([{"name": "P", "children": [{"name": "A"}]},
             {"name": "Q", "children": [{"name": "R", "behaviours": [{"type": "Picky", "fields": {"target": "P"}}]}]}])",
         "[]", "rule \"the target has two children\" of Picky on \"Q/R\" is broken: P has 1"},
        {"[]", R"([{"name": "T", "children": [{"name": "U", "behaviours": [{"type": "Picky"}]}]}])",
         "rule \"the target has two children\" of Picky on \"T/U\" (template) is broken: no target"},
    };
    for (const Case& c : cases) {
        SceneFile f;
        // Has to come before the load, because a type the registry does not know is refused as
        // unknown.
        f.types.Add(TypeOf<Picky>());
        ExpectContract(f, WithHeader(c.objects, c.templates), c.message);
    }
}

// Calls an operation of its own by name that it does not offer.
class Caller : public BehaviourOf<Caller> {
public:
    // Declares that the class will call Ring by name but describes no operation of that name,
    // which is exactly the mismatch the contract must report.
    static void Describe(TypeBuilder<Caller>& t) { t.Name("Caller").CallsLater("Ring"); }
};

TEST(SceneContract, AnOperationCalledByNameThatNoTypeOffersIsRefusedWithItsPlace) {
    struct Case {
        const char* name;
        std::string objects;
        std::string message;  // empty: the contract holds
    };
    const std::string walker = R"({"type": "Walker", "fields": {"speed": 1}})";
    // Places a Walker and an animation on the same object and puts the given operation into a clip
    // event halfway through a one-second clip. The event may call whatever a behaviour on that
    // object offers, so Jump is accepted because of the Walker next to it.
    auto animated = [&](const char* operation) {
        return R"([{"name": "P", "children": [{"name": "Hero", "behaviours": [)" + walker +
               R"(, {"type": "LegacyAnimation", "fields": {"clips": [{"name": "hop", "length": 1,
                   "events": [{"time": 0.5, "operation": ")" +
               operation + R"("}]}]}}]}]}])";
    };
    // The two refusals look in different places. A clip's event is looked up among the behaviours
    // of its object, while a delayed call is looked up on the class that declares it. The misspelt
    // Jmup loads without trouble, as the name is plain text until the contract checks it.
    const Case cases[] = {
        {"a clip event that its object offers", animated("Jump"), ""},
        {"a clip event that nothing offers", animated("Jmup"),
         "rule \"its clips' events call operations of its object\" of LegacyAnimation on \"P/Hero\" is "
         "broken: clip \"hop\" calls \"Jmup\", which no behaviour of its object offers"},
        {"a delayed call that the type does not offer",
         R"([{"name": "Bell", "behaviours": [{"type": "Caller"}]}])",
         "rule \"calls its operation \"Ring\" by name\" of Caller on \"Bell\" is broken: Caller has no "
         "operation \"Ring\""},
    };
    for (const Case& c : cases) {
        // The checks sit in a shared helper and so fail on the same lines for each case; the name
        // tells which case it was.
        SCOPED_TRACE(c.name);
        SceneFile f;
        f.types.Add(TypeOf<LegacyAnimation>());
        f.types.Add(TypeOf<Caller>());
        ExpectContract(f, WithHeader(c.objects), c.message);
    }
}

class Boss : public BehaviourOf<Boss> {
public:
    static inline Boss* instance = nullptr;
    // Single hands over the address of the instance pointer and so marks the class as one that may
    // have a single object in play.
    static void Describe(TypeBuilder<Boss>& t) { t.Name("Boss").Single(&instance); }
};

TEST(SceneContract, ASingleClassOnTwoObjectsInPlayIsRefused) {
    struct Case {
        const char* name;
        std::string objects;
        std::string templates;
        std::string message;  // empty: the contract holds
    };
    const std::string boss = R"({"type": "Boss"})";
    // A Boss inside a template does not count, so one there and one in play are accepted. An
    // inactive object does count: C is switched off and is still reported, by its path B/C, next
    // to A.
    const Case cases[] = {
        {"one in play, one in a template", R"([{"name": "A", "behaviours": [)" + boss + "]}]",
         R"([{"name": "T", "behaviours": [)" + boss + "]}]", ""},
        {"two in play",
         R"([{"name": "A", "behaviours": [)" + boss + R"(]}, {"name": "B", "children": [
             {"name": "C", "active": false, "behaviours": [)" +
             boss + "]}]}]",
         "[]", "Boss keeps its single live object in its instance, but \"A\" and \"B/C\" both carry one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFile f;
        f.types.Add(TypeOf<Boss>());
        ExpectContract(f, WithHeader(c.objects, c.templates), c.message);
    }
}

// Only builds the game and never begins it, so this covers the loading of the real scene and data
// files with the real types.
TEST(SceneFile, TheShippedSceneLoadsAndKeepsItsContract) {
    Options options;
    options.scenePath = DefaultScenePath();
    options.dataPath = DefaultDataPath();
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Build(error)) << error;
    const Scene& scene = game.GetScene();
    for (const char* layer : {"Floor", "Player"})
        EXPECT_GE(scene.LayerFromName(layer), 0) << layer;
    // Pins the number as well as the name, so giving Monster another layer number in the scene
    // file fails here.
    EXPECT_EQ(scene.LayerName(6), "Monster");
    EXPECT_NE(scene.FindWithTag("Floor"), nullptr);
}

}  // namespace
}  // namespace mm::test
