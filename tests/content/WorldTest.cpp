// The shipped world: its file is what the generator writes, it keeps every rule the code relies
// on, and it is a place a player can walk in without falling off it.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "content/SceneContract.h"
#include "economy/CoinParticleController.h"
#include "flow/EmptyPlotController.h"
#include "flow/GameManager.h"
#include "flow/ShowerByProximity.h"
#include "game/SaveKeys.h"
#include "game/SceneLayout.h"
#include "game/SceneNames.h"
#include "monsters/AlliesSpawner.h"
#include "monsters/AllyController.h"
#include "monsters/CaptureController.h"
#include "monsters/CreatureController.h"
#include "monsters/GrassController.h"
#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Button.h"
#include "platform/CapsuleCollider.h"
#include "platform/FloatingJoystick.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/RigidBody.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/SqliteStore.h"
#include "platform/Text.h"
#include "platform/UiSystem.h"
#include "player/FollowerController.h"
#include "player/MainCharacterController.h"
#include "support/GameProcess.h"
#include "support/HeadlessGame.h"
#include "support/SaveFile.h"
#include "support/ShippedScene.h"

namespace mm::test {
namespace {

// One frame at 60 a second. The frame counts in the tests convert by it: 90 steps are a second and
// a half of play, 600 are ten seconds.
constexpr float kStep = 1.0f / 60;

// Headless, with its save in a folder of its own.
// The shipped scene, built and checked, in play once Begin is called.
struct ShippedGame {
    // A constructor cannot hold the fatal ASSERT macros, so a failed build is recorded here and
    // the test body still runs. Building stands apart from Begin so that a test can inspect the
    // untouched scene, or prepare the save, before play starts.
    ShippedGame() { EXPECT_TRUE(game.Build(error)) << error; }
    void Begin() { EXPECT_TRUE(game.Begin(error)) << error; }
    GameObject& At(std::string_view path) {
        GameObject* o = game.GetScene().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Holds the stick at `axes` for `seconds`, then lets it go for a frame.
    void Walk(Vec2 axes, float seconds) {
        Input& input = game.GetServices().input;
        // The added half rounds to the nearest frame, where a bare cast could drop one to float
        // error: 3 seconds give 180 frames, 0.6 give 36. A negative time gives no frames, and the
        // stick is then only let go.
        for (int n = 0; n < static_cast<int>(seconds / kStep + 0.5f); ++n) {
            input.SetStick(axes);
            input.SetPointer(false, {0, 0});
            game.Step(kStep);
        }
        // No value means no stick at all, which is not the same as a stick held at the centre.
        // Walk({0, 0}, t) does the latter, and the tests use it to let time pass with the
        // character standing still.
        input.SetStick(std::nullopt);
        game.Step(kStep);
    }
    Vec3 Player() { return At("Player").Position(); }

    // The folder is declared before the game because the game's options take their path from it.
    // Members are destroyed in reverse, so the game is gone before the folder its save lies in.
    TempFolder dir;
    std::string error;
    Game game{HeadlessOptions(dir.path / "save.db")};
};

// Against the layout this build prints, as `tools/test` runs it.
TEST(World, TheSceneFileIsWhatItsGeneratorWritesAndKeepsTheLayout) {
    TempFolder dir;
    // The stream is a temporary, so it is flushed and closed at the end of this statement. A named
    // stream still open at the command below could leave the generator reading half a file.
    std::ofstream(dir.path / "layout.json") << layout::DescribeLayout();
    auto run = RunCommand("cd '" MM_SOURCE_DIR "' && python3 tools/make-scene --check --layout '" +
                          (dir.path / "layout.json").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// What ships is the scene as written, packed: never a stale or cut copy of it.
TEST(World, TheShippedSceneIsTheSceneAsWritten) {
    std::string error;
    const std::optional<std::string> shipped = ReadTextFile(DefaultScenePath(), error);
    ASSERT_TRUE(shipped) << error;
    // Both files are compared as whole strings, so a changed space or line end fails as surely as
    // a lost object.
    EXPECT_EQ(*shipped, ReadBytes(MM_SOURCE_DIR "/assets/scene.json"));
}

TEST(World, TheShippedSceneKeepsEveryRule) {
    // The scene is built but not begun, so the rules are checked on the objects as loaded, before
    // any frame of play could add, move or hide one.
    ShippedGame g;
    std::string error;
    EXPECT_TRUE(CheckSceneContract(g.game.GetScene(), error)) << error;
}

// The least world that keeps every rule the shipped one must keep: the map's starting plot with the
// tutorial's targets, plot 1 behind its bridge, plots 2 and 3 without one, and the character.
struct RuleWorld {
    RuleWorld() {
        scene.SetLayerName(1, "Player");
        scene.SetLayerName(2, "Floor");
        // The manager comes first, as in the shipped scene, so its rules are checked first.
        GameManager& manager = scene.CreateObject("GameManager").AddBehaviour<GameManager>();
        // The layout finds objects by child index, so the order of creation here matters. Start is
        // the map's child 0 and the plots are 1 to 3; within Start, Decor is 0, Meadow 1, Selling
        // 2 and Shop 3. The field is therefore child 0/1/0, as the faults below spell it. A new
        // child put in between would shift every later index.
        GameObject& map = scene.CreateObject("Map");
        GameObject& start = scene.CreateObject("Start", &map);
        scene.CreateObject("Decor", &start);
        scene.CreateObject("Field", &scene.CreateObject("Meadow", &start));
        // The last number of the area's path is its index in the row, so that many plain parts go
        // in front of it. For the selling area at 0/2/4, four parts take 0 to 3 and the area lands
        // on 4.
        Row(start, "Selling", names::kSellingArea.back(), "Selling Area").tag = "SellingArea";
        Row(start, "Shop", names::kBuyingArea.back(), "Buying Area").tag = "BuyingAreas";
        for (int n = 1; n <= 3; ++n)
            Plot(map, n);
        // One price for each of the 14 kinds. At 10 a monster of kind 0 just pays for plot 1,
        // whose threshold is also 10; raising either side of that balance alone is what the case
        // with 500 does.
        prices.monsterPrices.assign(14, 10);
        manager.map = map;
        manager.dB = &prices;
        // This has to come after the Selling row exists, since it looks the stall up by its path
        // and hangs the price display on it.
        SaleAndPanels(manager);

        GameObject& player = scene.CreateObject("Player");
        player.tag = "Player";
        player.layer = 1;
        player.AddBehaviour<RigidBody>();
        player.AddBehaviour<Animator>();
        player.AddBehaviour<CapsuleCollider>();
        MainCharacterController& hero = player.AddBehaviour<MainCharacterController>();
        hero.floatingJoystick = scene.CreateObject("Joystick").AddBehaviour<FloatingJoystick>();
        Capture(hero);
    }
    // The character's capture: both balls with their three parts, their pictures, the effects, the
    // hand, the capture panel and the missing-ball notice.
    void Capture(MainCharacterController& hero) {
        // Each ball adds one entry to all three lists, which keeps them the same length; the
        // capture rule fails once the buttons are one short. The parts are told apart by index,
        // and child 2, the Glow here, stands for the half shown on the way back.
        for (const char* name : {"Ball 1", "Ball 2"}) {
            GameObject& ball = scene.CreateTemplate(name);
            for (const char* part : {"Lid", "Base", "Glow"})
                scene.CreateObject(part, &ball);
            hero.hyperBalls.push_back(scene.FindTemplate(name));
            hero.hyperBallsButtons.push_back({name});
            hero.hyperballSprites.push_back({name});
        }
        scene.CreateTemplate("Effect");
        // The five effects may share one template, because the rule is satisfied as long as each
        // of them is set. The pointers let one loop fill the fields, and clearing any single one
        // afterwards leaves the other four alone.
        for (TemplateRef* effect : {&hero.warningVfx, &hero.spawningVfx, &hero.catchingVfx,
                                    &hero.catchExplosionVfx, &hero.cheeringTextVfx})
            *effect = scene.FindTemplate("Effect");
        hero.ballSpawn = scene.CreateObject("Hand", &hero.Object());
        GameObject& panel = scene.CreateObject("Buttons");
        GameObject& button = scene.CreateObject("Capture", &panel);
        button.AddBehaviour<Image>();
        button.AddBehaviour<Button>();
        scene.CreateObject("Hint", &button);
        hero.buttons = panel;
        GameObject& notice = scene.CreateObject("Missing Ball");
        // The inner call runs first: the panel is made under the notice, then the picture under
        // the panel. That gives the picture the place 0/0 that the notice's layout names.
        scene.CreateObject("Ball", &scene.CreateObject("Panel", &notice)).AddBehaviour<Image>();
        hero.missingCanvas = notice;
    }
    // The selling stall's price display, the coins and the three pop-up panels with the book button.
    void SaleAndPanels(GameManager& manager) {
        // The stall is the first plain part of the row and is fetched by index, as its siblings
        // are all called Part too. Counter and Awning then take 0 and 1, so the display becomes
        // its child 2 and sits at 0/2/0/2 from the map. Moving the display to the front puts the
        // Awning on that index, which has no ShowerByProximity.
        GameObject& stall = *scene.Find("Map/Start/Selling")->Child(0);
        scene.CreateObject("Counter", &stall);
        scene.CreateObject("Awning", &stall);
        GameObject& display = scene.CreateObject("Price Board", &stall);
        display.AddBehaviour<ShowerByProximity>();
        // The board is the display's child 0 and its rows are the board's child 1, after the
        // title, which makes the 0/1 of the price display's layout.
        GameObject& board = scene.CreateObject("Board", &display);
        scene.CreateObject("Title", &board);
        scene.CreateObject("Rows", &board);
        manager.coinSpawner = scene.CreateObject("Coin Spawner");
        GameObject& coin = scene.CreateTemplate("Coin");
        coin.AddBehaviour<RigidBody>();
        coin.AddBehaviour<BoxCollider>();
        coin.AddBehaviour<CoinParticleController>();
        manager.coinParticle = scene.FindTemplate("Coin");
        // Returns the panel, not the pop-up, so that callers can fill it; the pop-up itself is the
        // panel's parent. The backdrop is child 0 and the panel child 1. With the backdrop
        // detached, the panel moves up to 0, so the fault reads that the backdrop has no Image and
        // not that it is missing.
        auto popUp = [&](const char* name) -> GameObject& {
            GameObject& o = scene.CreateObject(name);
            scene.CreateObject("Backdrop", &o).AddBehaviour<Image>();
            return scene.CreateObject("Panel", &o);
        };
        manager.hyperballPopUp = popUp("Ball Shop").Parent();
        GameObject& kinds = popUp("New Kind");
        manager.creaturesPopUp = kinds.Parent();
        // Header and Close take the panel's places 0 and 1 so that the entries come at 2, which is
        // 1/2 counted from the pop-up.
        scene.CreateObject("Header", &kinds);
        scene.CreateObject("Close", &kinds);
        GameObject& entries = scene.CreateObject("Entries", &kinds);
        // One entry for each kind, as many as there are prices. The layout asks for at least 14,
        // so taking a single one away is already a fault.
        for (int k = 0; k < 14; ++k)
            scene.CreateObject("Kind", &entries);
        manager.monsterpedia = popUp("Collection").Parent();
        GameObject& button = scene.CreateObject("Book Button");
        scene.CreateObject("Badge", &button);
        manager.monsterpediaButton = button;
    }
    // `count` plain children, then one more named `last`.
    GameObject& Row(GameObject& parent, const char* name, int count, const char* last) {
        GameObject& row = scene.CreateObject(name, &parent);
        for (int i = 0; i < count; ++i)
            scene.CreateObject("Part", &row);
        return scene.CreateObject(last, &row);
    }
    void Plot(GameObject& map, int n) {
        GameObject& plot = scene.CreateObject("Plot " + std::to_string(n), &map);
        plot.AddBehaviour<MeshRenderer>();
        // Fences, Trees and Meadow are children 0 to 2 of each plot. What follows at 3 depends on
        // the bridge, so these three must stay in front and keep their number.
        for (const char* part : {"Fences", "Trees"})
            scene.CreateObject(part, &plot);
        GameObject& meadow = scene.CreateObject("Meadow", &plot);
        for (const char* part : {"Grass", "Flowers", "Field"})
            scene.CreateObject(part, &meadow);
        // The bridge takes child 3 and pushes the unlock object to 4; without one the unlock
        // object is 3. The name at 3 decides which layout applies: when plot 3's unlock object is
        // renamed Bridge, the plot is checked as one behind a bridge, and its child 4 is reported
        // missing.
        if (n == 1)
            scene.CreateObject("Bridge", &plot);
        GameObject& unlock = scene.CreateObject("For Sale", &plot);
        unlock.AddBehaviour<EmptyPlotController>().threshold = 10;
        // From the unlock object, Prices is 0, the marker 0/0, its coin 0/0/0 and its label 0/0/1.
        // Swapping the last two puts the coin where the label belongs, and the coin carries no
        // Text.
        GameObject& marker = scene.CreateObject("Marker", &scene.CreateObject("Prices", &unlock));
        scene.CreateObject("Coin", &marker);
        scene.CreateObject("Price", &marker).AddBehaviour<Text>();
    }
    GameObject& At(std::string_view path) {
        GameObject* o = scene.Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    Services services;  // outlives the scene
    // The manager is given the address of these prices, so they are declared before the scene and
    // destroyed after it.
    GameMegaDatabase prices;
    Scene scene;
};

TEST(World, EachBrokenAnchorOrRuleIsNamed) {
    // One way to break the world and the two pieces of the message it must produce. The pieces are
    // searched for within the error, so a fault may be given in part where its end does not
    // matter.
    struct Case {
        std::string rule;  // the layout's anchor, or the rule
        std::string fault;
        std::function<void(RuleWorld&)> breakIt;
    };
    const Case cases[] = {
        {"the map's layout", "Map: the starting plot and more has 1 children, not at least 2",
         [](RuleWorld& g) {
             // A detached child leaves the list and the next one moves up, so it is always index 1
             // that goes, until only the starting plot is left: 1 child where 2 are the least.
             GameObject& map = g.At("Map");
             while (map.ChildCount() > 1)
                 map.Child(1)->SetParent(nullptr);
         }},
        {"the map's layout",
         "Map: the selling area (child 0/2/4) is tagged \"Untagged\", not \"SellingArea\"",
         [](RuleWorld& g) { g.At("Map/Start/Selling/Selling Area").tag = "Untagged"; }},
        {"the map's layout", "Map: the buying area (child 0/3/13) is tagged",
         [](RuleWorld& g) { g.At("Map/Start/Shop/Buying Area").SetSiblingIndex(0); }},
        {"the map's layout", "Map: the starting field (child 0/1/0) is missing",
         [](RuleWorld& g) { g.At("Map/Start/Meadow/Field").SetParent(nullptr); }},
        {"the map's layout", "Map: plot 1's bridge (child 1/3) is named \"Boardwalk\", not \"Bridge\"",
         [](RuleWorld& g) { g.At("Map/Plot 1/Bridge").name = "Boardwalk"; }},
        {"the plot behind a bridge's layout", "Map/Plot 3: its unlock object (child 4) is missing",
         [](RuleWorld& g) { g.At("Map/Plot 3/For Sale").name = "Bridge"; }},
        {"the plot's layout", "Map/Plot 2: its unlock object (child 3) is missing",
         [](RuleWorld& g) { g.At("Map/Plot 2/For Sale").SetParent(nullptr); }},
        {"the plot's unlock object's layout", "Map/Plot 3/For Sale: its price markers (child 0) is missing",
         [](RuleWorld& g) { g.At("Map/Plot 3/For Sale/Prices").SetParent(nullptr); }},
        {"the plot's layout", "Map/Plot 3: its unlock object (child 3) has no EmptyPlotController",
         [](RuleWorld& g) {
             // The old unlock object is detached before the new one is created, so the new one
             // takes the same place 3. It is given its Prices child as well, which leaves the
             // absent behaviour as the only thing wrong with it.
             g.At("Map/Plot 3/For Sale").SetParent(nullptr);
             GameObject& bare = g.scene.CreateObject("For Sale", &g.At("Map/Plot 3"));
             g.scene.CreateObject("Prices", &bare);
         }},
        {"rule \"one kind-0 monster pays for plot 1\"", "plot 1 costs 500 but a monster of kind 0 sells for",
         [](RuleWorld& g) {
             // A kind-0 monster sells for 10 in this world, so a price of 500 puts plot 1 out of
             // reach of the first sale.
             g.At("Map/Plot 1/For Sale").GetBehaviour<EmptyPlotController>()->threshold = 500;
         }},
        {"the plot's unlock object's layout",
         "Map/Plot 2/For Sale: a price marker's label (child 0/0/1) has no Text",
         [](RuleWorld& g) { g.At("Map/Plot 2/For Sale/Prices/Marker/Price").SetSiblingIndex(0); }},
        {"rule \"it sells a plot of the map and opens others\"",
         "is Map/Start, not a plot of Map after the starting plot",
         [](RuleWorld& g) {
             // The starting plot is a child of the map like the others, but it is never for sale.
             // The entry therefore points at a real object and still breaks the rule.
             g.At("Map/Plot 2/For Sale")
                 .GetBehaviour<EmptyPlotController>()
                 ->unlockAreas.push_back(g.At("Map/Start"));
         }},
        {"the character's layout", "Player: the character is tagged \"Untagged\", not \"Player\"",
         [](RuleWorld& g) { g.At("Player").tag = "Untagged"; }},
        {"the character's layout", "Player: the character is on layer \"Default\", not \"Player\"",
         [](RuleWorld& g) { g.At("Player").layer = 0; }},
        {"rule \"the joystick is set\"", "floatingJoystick is not set",
         [](RuleWorld& g) { g.At("Player").GetBehaviour<MainCharacterController>()->floatingJoystick = {}; }},
        {"rule \"a layer is named \"Floor\"\"", "no layer is named \"Floor\"",
         [](RuleWorld& g) { g.scene.SetLayerName(g.scene.LayerFromName("Floor"), "Ground"); }},
        {"rule \"the capture's balls, pictures and effects\"", "hyperBallsButtons must hold",
         [](RuleWorld& g) {
             g.At("Player").GetBehaviour<MainCharacterController>()->hyperBallsButtons.pop_back();
         }},
        {"the ball's layout", "Ball 2: the half shown on the way back (child 2) is missing",
         [](RuleWorld& g) {
             g.At("Player").GetBehaviour<MainCharacterController>()->hyperBalls[1].root->Child(2)->SetParent(
                 nullptr);
         }},
        {"rule \"the capture's balls, pictures and effects\"", "cheeringTextVfx is not set",
         [](RuleWorld& g) { g.At("Player").GetBehaviour<MainCharacterController>()->cheeringTextVfx = {}; }},
        {"the capture panel's layout", "Buttons: the capture button's hint (child 0/0) is missing",
         [](RuleWorld& g) { g.At("Buttons/Capture/Hint").SetParent(nullptr); }},
        {"the missing-ball notice's layout",
         "Missing Ball: the missing ball's picture (child 0/0) is missing",
         [](RuleWorld& g) { g.At("Missing Ball/Panel/Ball").SetParent(nullptr); }},
        {"the map's layout",
         "Map: the selling stall's price display (child 0/2/0/2) has no ShowerByProximity",
         [](RuleWorld& g) { g.At("Map/Start/Selling").Child(0)->Child(2)->SetSiblingIndex(0); }},
        {"rule \"every selling area has its price display\"", "Stray Area has no ShowerByProximity",
         [](RuleWorld& g) { g.scene.CreateObject("Stray Area").tag = "SellingArea"; }},
        {"the price display's layout",
         "Map/Start/Selling/Part/Price Board: the board's rows (child 0/1) is missing",
         [](RuleWorld& g) {
             g.At("Map/Start/Selling").Child(0)->Child(2)->Child(0)->Child(1)->SetParent(nullptr);
         }},
        {"the coin template's layout", "Puff: the coin template has no CoinParticleController",
         [](RuleWorld& g) {
             // The new template is set and exists but has no behaviours, so the fault is found in
             // the template's own layout and not in a missing reference.
             g.scene.CreateTemplate("Puff");
             g.At("GameManager").GetBehaviour<GameManager>()->coinParticle = g.scene.FindTemplate("Puff");
         }},
        {"the pop-up's layout", "Ball Shop: its backdrop (child 0) has no Image",
         [](RuleWorld& g) { g.At("Ball Shop/Backdrop").SetParent(nullptr); }},
        {"the new-kind pop-up's layout",
         "New Kind: one entry per kind (child 1/2) has 13 children, not at least 14",
         [](RuleWorld& g) { g.At("New Kind/Panel/Entries").Child(13)->SetParent(nullptr); }},
        {"the HUD's book button's layout", "Book Button: its new-entry badge (child 0) is missing",
         [](RuleWorld& g) { g.At("Book Button/Badge").SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        // Each case breaks a world of its own, so no damage carries over to the next.
        RuleWorld g;
        std::string error;
        // The unbroken world has to pass first. Otherwise the failure below could come from a gap
        // in the world itself and would say nothing about the fault just made.
        ASSERT_TRUE(CheckSceneContract(g.scene, error)) << error;
        c.breakIt(g);
        EXPECT_FALSE(CheckSceneContract(g.scene, error)) << c.fault;
        EXPECT_NE(error.find(c.rule), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

// The map as a player meets it: from the starting plot every plot is bought from the one that puts
// it on sale, which it borders (over a bridge where a river lies between), and costs more than it;
// the tutorial's fields release what the tutorial needs.
TEST(World, EveryPlotIsReachedOverItsBridgesAndDearerThanTheOneBefore) {
    const auto scene = ShippedSceneJson();
    const nlohmann::json* map = nullptr;
    // The map is kept as a pointer into the parsed scene, which stays unchanged and alive to the
    // end of the test.
    for (const auto& object : scene["objects"])
        if (object["name"] == "Map")
            map = &object;
    ASSERT_NE(map, nullptr);
    struct PlotSeen {
        Vec3 at{0};
        int price = 0;
        bool bridge = false;
        std::vector<std::string> kinds;
    };
    std::map<std::string, PlotSeen> plots;
    std::map<std::string, std::string> openers;  // plot path: the plot whose purchase puts it on sale
    // Gives the templates of the first MonsterSpawner on a field, or an empty list when it has
    // none. For the starting field an empty list fails the comparison with Monster 0 below.
    const auto spawned = [](const nlohmann::json& field) {
        for (const auto& b : field["behaviours"])
            if (b["type"] == "MonsterSpawner")
                return b["fields"]["creatureTemplates"].get<std::vector<std::string>>();
        return std::vector<std::string>{};
    };
    for (const auto& plot : (*map)["children"]) {
        const std::string path = "Map/" + plot["name"].get<std::string>();
        PlotSeen& seen = plots[path];
        // A plot written without a position is read as standing at the origin.
        const auto p = plot.value("position", std::vector<float>{0, 0, 0});
        seen.at = {p[0], p[1], p[2]};
        for (const auto& child : plot["children"]) {
            seen.bridge |= child["name"] == "Bridge";
            if (child["name"] == "Meadow")
                for (const auto& part : child["children"])
                    if (part["name"] == "Field")
                        seen.kinds = spawned(part);
            for (const auto& b : child.value("behaviours", nlohmann::json::array()))
                if (b["type"] == "EmptyPlotController") {
                    seen.price = b["fields"]["threshold"];
                    // A second entry for the same plot is refused by emplace, which turns two
                    // openers into a failure. With one opener at most, the walk back to plot 1
                    // further down has a single route to follow.
                    for (const auto& opened : b["fields"]["unlockAreas"])
                        EXPECT_TRUE(openers.emplace(opened, path).second) << opened << " has two openers";
                }
        }
    }
    // This stands before the lookups by name, because the map's index operator adds an entry for a
    // name it does not know and would raise the count.
    ASSERT_GE(plots.size(), 12u) << "the starting plot and more plots than the first meadow's ten";
    EXPECT_EQ(plots["Map/Start"].kinds, (std::vector<std::string>{"Monster 0"}))
        << "the first catch is kind 0";
    for (const std::string& kind : plots["Map/Plot 1"].kinds)
        EXPECT_TRUE(kind == "Monster 0" || kind == "Monster 1" || kind == "Monster 2" || kind == "Monster 3")
            << "plot 1 releases tier-1 kinds only, not " << kind;
    EXPECT_TRUE(plots["Map/Plot 1"].bridge);
    for (const auto& [path, plot] : plots) {
        // The starting plot is not bought, and plot 1 is where every walk back ends, so neither
        // has an opener to check here.
        if (path == "Map/Start" || path == "Map/Plot 1")
            continue;
        // Back to plot 1 along the openers: no ring, every price rising on the way out.
        std::string at = path;
        for (int steps = 0; at != "Map/Plot 1"; ++steps) {
            // Asked before the index operator is used, which would add an empty opener for a plot
            // that has none. The starting plot would fail here too, so no chain may lead back to
            // it past plot 1.
            ASSERT_TRUE(openers.contains(at)) << at << " is never put on sale";
            // A chain that visits no plot twice has fewer steps than there are plots. Reaching
            // that number proves a repeat, and stopping there keeps a ring from looping for ever.
            ASSERT_LT(steps, static_cast<int>(plots.size())) << path << " sits on a ring of openers";
            const PlotSeen& opener = plots[openers[at]];
            EXPECT_GT(plots[at].price, opener.price) << at << " after " << openers[at];
            at = openers[at];
        }
        // Side by side, or one behind the other: 12 apart on open ground, 16 across a river, which
        // the plot further north then bridges.
        const PlotSeen& opener = plots[openers[path]];
        const Vec3 step = plot.at - opener.at;
        // Any sideways offset makes the pair side neighbours, which must then be level in z, so a
        // diagonal pair fails. Steps of (12, 0) and (0, 16) pass; (12, 12) does not.
        if (std::abs(step.x) > 0.01f) {
            EXPECT_NEAR(std::abs(step.x), 12, 0.01f) << path;
            EXPECT_NEAR(step.z, 0, 0.01f) << path;
            EXPECT_FALSE(plot.bridge) << path << " has a bridge to nowhere";
        } else {
            EXPECT_GT(step.z, 0) << path << " lies south of its opener, behind the river it cannot cross";
            EXPECT_TRUE(std::abs(step.z - 12) < 0.01f || std::abs(step.z - 16) < 0.01f) << path;
            // The rule holds both ways: a gap of 16 without a bridge fails, and so does a bridge
            // over a gap of 12.
            EXPECT_EQ(plot.bridge, std::abs(step.z - 16) < 0.01f) << path << ": a river needs its bridge";
        }
    }
}

// The shipped scene broken in one place: the game refuses it before its first frame, and the
// generator's check finds the same fault in the same words, both read from the one layout table.
TEST(World, TheGameAndTheGeneratorRefuseABrokenLayoutAlike) {
    struct Case {
        std::string fault;
        std::function<void(nlohmann::json& scene)> breakIt;
    };
    // The object at a path of names, among the scene's objects or its templates.
    auto at = [](nlohmann::json& scene, std::string_view path) -> nlohmann::json& {
        nlohmann::json* list = &scene["objects"];
        nlohmann::json* found = nullptr;
        // Takes the path one name at a time. The search gives npos at the last name and min cuts
        // that to the path's length. For "Map/Start", the first round ends at 3 and goes on from
        // 4; the second ends at 9, and from becomes 10, past the length, which stops the loop.
        for (size_t from = 0; from <= path.size();) {
            const size_t end = std::min(path.find('/', from), path.size());
            found = nullptr;
            for (auto& o : *list)
                if (o["name"] == path.substr(from, end - from))
                    found = &o;
            // Templates are tried for the first name only, and only when no scene object bears it.
            // "Ball Lvl2" is found this way; later names are looked up among the children of what
            // was found.
            if (!found && from == 0)
                for (auto& o : scene["templates"])
                    if (o["name"] == path.substr(0, end))
                        found = &o;
            EXPECT_NE(found, nullptr) << path;
            from = end + 1;
            if (from < path.size())
                list = &(*found)["children"];
        }
        return *found;
    };
    auto without = [](nlohmann::json& o, std::string_view type) {
        // An explicit array, since a default JSON value is null: an object losing its only
        // behaviour would otherwise be written with null in place of an empty list.
        auto kept = nlohmann::json::array();
        for (const auto& b : o["behaviours"])
            if (b["type"] != type)
                kept.push_back(b);
        o["behaviours"] = kept;
    };
    const Case cases[] = {
        {"MainCharacterController on \"Player\": the character's layout: Player: the character has no "
         "Animator",
         [&](nlohmann::json& scene) { without(at(scene, "Player"), "Animator"); }},
        {"GameManager on \"GameManager\": the map's layout: Map: the selling area (child 0/2/4) is tagged "
         "\"BuyingAreas\", not \"SellingArea\"",
         [&](nlohmann::json& scene) { at(scene, "Map/Start/Selling/Selling Area")["tag"] = "BuyingAreas"; }},
        {"the field's layout: Map/Plot 3/Meadow/Field: a patch that shakes (child 2/4) has no "
         "GrassController",
         [&](nlohmann::json& scene) {
             without(at(scene, "Map/Plot 3/Meadow/Field/Row 2/Grass 4"), "GrassController");
         }},
        {"the ball's layout: Ball Lvl2: the half shown on the way back (child 2) is missing",
         [&](nlohmann::json& scene) { at(scene, "Ball Lvl2")["children"].erase(2); }},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        // A fresh copy of the shipped scene for each case, so each file written below holds one
        // fault and the expected text can only come from that one.
        auto scene = ShippedSceneJson();
        c.breakIt(scene);
        std::ofstream(dir.path / "scene.json") << scene.dump();
        std::ofstream(dir.path / "layout.json") << layout::DescribeLayout();
        // The game and the generator run as separate processes on the same broken file. They
        // report refusal by different exit codes, 2 for the game and 1 for the generator, so a
        // crash or a plain success does not pass for one.
        auto game = RunGame("--headless --frames 1 --save '" + (dir.path / "save.db").string() +
                            "' --scene '" + (dir.path / "scene.json").string() + "'");
        EXPECT_EQ(game.exitCode, 2);
        EXPECT_NE(game.output.find(c.fault), std::string::npos) << game.output;
        // No save may be left behind: the scene must be refused before the game creates its store.
        EXPECT_FALSE(std::filesystem::exists(dir.path / "save.db"));
        auto generator = RunCommand("python3 '" MM_SOURCE_DIR "/tools/make-scene' --check --layout '" +
                                    (dir.path / "layout.json").string() + "' --scene '" +
                                    (dir.path / "scene.json").string() + "'");
        EXPECT_EQ(generator.exitCode, 1);
        EXPECT_NE(generator.output.find(c.fault), std::string::npos) << generator.output;
    }
}

// Where an object's box collider ends along one axis: side -1 the low end, +1 the high end.
float Edge(GameObject& o, int axis, float side) {
    const auto* box = o.GetBehaviour<BoxCollider>();
    // Adds the collider's offset and half its size to the object's position: at 10 with centre 1
    // and size 4, the ends are 9 and 13. Rotation and scale do not enter into it, so it suits
    // objects that have neither, and the object must carry a BoxCollider.
    return o.Position()[axis] + box->center[axis] + side * box->size[axis] / 2;
}

TEST(World, FencesAndTheForSaleBlockKeepTheWalkerOnOpenGround) {
    struct Case {
        std::string what;
        std::function<void(ShippedGame&)> walk;
        std::function<void(ShippedGame&, Vec3)> expect;
    };
    const Case cases[] = {
        {"south into the fence",
         [](ShippedGame& g) {
             g.Walk({0, -1}, 3);
         },
         [](ShippedGame& g, Vec3 p) { EXPECT_GT(p.z, Edge(g.At("Map/Start"), 2, -1)); }},
        {"west into the fence",
         [](ShippedGame& g) {
             g.Walk({-1, 0}, 3);
         },
         [](ShippedGame& g, Vec3 p) { EXPECT_GT(p.x, Edge(g.At("Map/Start"), 0, -1)); }},
        // Through the gap in the northern fence, over the river, up to plot 1 while it is for sale.
        {"north to the plot for sale",
         [](ShippedGame& g) {
             const float speed = g.At("Player").GetBehaviour<MainCharacterController>()->speed;
             // Distance over speed gives the time to reach x = 0: from -4 at speed 2, that is 2
             // seconds. It counts on a start west of the bridge, as a start to the east would make
             // the time negative and the walk empty.
             g.Walk({1, 0}, -g.Player().x / speed);  // to the bridge's line
             g.Walk({0, 1}, 5);
         },
         [](ShippedGame& g, Vec3 p) {
             const float radius = g.At("Player").GetBehaviour<CapsuleCollider>()->radius;
             // The player's position is the middle of the capsule, so it stops one radius short of
             // the block's southern face: with a face at 20 and a radius of 0.5, near 19.5.
             EXPECT_NEAR(p.z, Edge(g.At("Map/Plot 1/For Sale"), 2, -1) - radius, 0.1f);
             EXPECT_NEAR(p.x, 0, 0.2f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each walk begins from the spawn point in a new game, since the expected places are all
        // reckoned from there.
        ShippedGame g;
        g.Begin();
        c.walk(g);
        c.expect(g, g.Player());
    }
}

// Plot 1's block stops the walker; touching it pays for the plot and the way north opens.
TEST(World, AWalkerWithCoinsBuysPlotOneByWalkingIntoIt) {
    ShippedGame g;
    const std::filesystem::path save = g.dir.path / "save.db";
    {
        // A short first run creates the save with its settings table, which the SQL below needs.
        // It is shut down and destroyed within this block, so the row is edited with no first game
        // running, and the game under test begins only after the edit.
        Game first(HeadlessOptions(save));
        std::string error;
        ASSERT_TRUE(first.Build(error) && first.Begin(error)) << error;
        first.Shutdown();
    }
    // 15 coins against a price of 10 leave 5, so the final balance shows that exactly the price
    // was taken. OR REPLACE overwrites values the first run may already have stored.
    ExecSql(save, "INSERT OR REPLACE INTO settings (key, value) VALUES ('Coins', 15), ('Tutorial', 0)");
    g.Begin();
    const float speed = g.At("Player").GetBehaviour<MainCharacterController>()->speed;
    g.Walk({1, 0}, -g.Player().x / speed);

    // North until the first coin is paid, then on for as long as the payment takes.
    Input& input = g.game.GetServices().input;
    const Text& price = *g.At("Map/Plot 1/For Sale/Prices/Marker/Price").GetBehaviour<Text>();
    EXPECT_EQ(price.text, "10");
    int frames = 0;
    // Unlike Walk, this never lets the stick go between frames, so the walker keeps pressing on
    // the block while the payment runs. It also counts the frames for the limit below.
    auto north = [&] {
        input.SetStick(Vec2(0, 1));
        input.SetPointer(false, {0, 0});
        g.game.Step(kStep);
        ++frames;
    };
    // The label shows what is left to pay, so its first change marks the first coin. The limit of
    // 600 frames, ten seconds, turns a block that is never reached into a failure instead of an
    // endless loop.
    while (price.text == "10" && frames < 600)
        north();
    ASSERT_LT(frames, 600) << "no payment began at the block";
    const Vec3 atTheBlock = g.Player();
    // The payment gets at most 90 frames, a second and a half. The loop stops on the very frame
    // the block goes, which lets the checks below catch the new signs while they are still small.
    for (int n = 0; n < 90 && g.At("Map/Plot 1/For Sale").ActiveSelf(); ++n)
        north();
    EXPECT_FALSE(g.At("Map/Plot 1/For Sale").ActiveSelf()) << "the plot opens at the payment's end";
    EXPECT_EQ(price.text, "0");
    EXPECT_TRUE(g.At("Map/Plot 1").GetBehaviour<MeshRenderer>()->Enabled());
    EXPECT_TRUE(g.At("Map/Plot 1/Bridge").ActiveSelf());
    EXPECT_TRUE(g.At("Map/Plot 2/For Sale/Prices").ActiveSelf());
    EXPECT_TRUE(g.At("Map/Plot 3/For Sale/Prices").ActiveSelf());
    // A small celebration: a burst over the new plot, and the signs it puts up pop in from nothing.
    auto bursts = [&] {
        // The test for an empty reference comes first, so the name is read only from an object
        // that is there.
        return std::ranges::count_if(g.game.GetScene().Roots(),
                                     [](const ObjectRef& r) { return r && r->name == "Unlock Burst"; });
    };
    EXPECT_EQ(bursts(), 1);
    GameObject& sign = g.At("Map/Plot 2/For Sale/Prices");
    EXPECT_LT(sign.localScale.x, 0.5f) << "the new sign is popping in";
    // A second is enough for the sign to reach full size. With the 90 frames after it, the burst
    // has had two and a half seconds to go out, and the walker the same time to get beyond the
    // block.
    for (int n = 0; n < 60; ++n)
        north();
    EXPECT_NEAR(sign.localScale.x, 1, 1e-4f) << "and has popped";
    for (int n = 0; n < 90; ++n)
        north();
    EXPECT_EQ(bursts(), 0) << "the burst is gone once its sparks are";
    EXPECT_GT(g.Player().z, atTheBlock.z + 3) << "the way north is open";
    g.game.Shutdown();
    // The store writes on a thread of its own; the file is read while the game still holds it.
    auto* store = dynamic_cast<SqliteStore*>(g.game.GetServices().store.get());
    // The cast gives null if the game runs on another kind of store, and that is checked before
    // the wait is called on it.
    ASSERT_TRUE(store && store->WaitUntilWritten());

    const auto saved = ReadSettings(save);
    // Reading with at() throws when a key was never saved, so a missing row fails the test and
    // cannot pass for a zero, which matters for Plot1Remaining.
    EXPECT_EQ(saved.at("Coins"), 5);
    EXPECT_EQ(saved.at("Plot1"), 1);
    EXPECT_EQ(saved.at("Plot1Remaining"), 0);
    EXPECT_EQ(g.game.GetServices().analytics->Count("Unlocked Plot 1"), 1);
    EXPECT_EQ(g.At("InGameUI/Coins/Amount").GetBehaviour<Text>()->text, "5");
}

TEST(World, ANewPlayerWalksUpThenRightAtFullSpeed) {
    TempFolder dir;
    // A run of one frame with an empty script gives the starting position, so the distances below
    // are measured from it and hold wherever the scene puts the player.
    const auto start = PlayScript(dir, "", 1)["player"];
    // Up from 0 to 3 seconds, right from 3 to 5, then nothing. The 330 frames last 5.5 seconds,
    // half a second beyond the release, so the run does not end in mid-stride. The walk should add
    // 3 times the speed to z and 2 times to x.
    const auto state = PlayScript(dir, "0 stick 0 1\n3 stick 1 0\n5 stick off\n", 330);
    // Built only to read the character's speed from the scene, and never begun.
    ShippedGame g;
    const float speed = g.At("Player").GetBehaviour<MainCharacterController>()->speed;
    const auto& end = state["player"];
    EXPECT_NEAR(end[0].get<float>() - start[0].get<float>(), speed * 2, 0.2f);
    EXPECT_NEAR(end[1].get<float>(), start[1].get<float>(), 1e-3f);
    EXPECT_NEAR(end[2].get<float>() - start[2].get<float>(), speed * 3, 0.2f);
    EXPECT_EQ(state["store"]["Coins"], 0);
    // An absent key counts as 1 here, so the check fails only if the walk has stored some other
    // value.
    EXPECT_EQ(state["store"].value("Tutorial", 1), 1);
}

// The companion, brought in by hand here, finds the character by its foot ring and keeps up.
TEST(World, TheCompanionRunsAfterTheCharacter) {
    ShippedGame g;
    g.Begin();
    g.game.Step(kStep);
    ASSERT_TRUE(g.At("Player").GetBehaviour<MainCharacterController>()->Call("StartFollower"));
    g.Walk({0, 0}, 0.6f);  // the grow-in
    GameObject& companion = g.At("Companion");
    const Vec3 arrived = companion.Position();
    // The companion appears about 2 from the character. This place is kept, so that the run can be
    // measured from where it began.
    EXPECT_NEAR(glm::distance(arrived, g.Player()), 2, 0.05f);
    g.Walk({0, 1}, 2);
    // The second of standing still gives the companion time to close the gap after the character
    // stops.
    g.Walk({0, 0}, 1);
    const auto* follower = companion.GetBehaviour<FollowerController>();
    EXPECT_GT(glm::distance(companion.Position(), arrived), 5) << "it ran";
    EXPECT_NEAR(follower->targetDistance, follower->allowedDistance, 0.1f) << "and caught up";
    // The line above compares the follower's own figures; this one measures the real distance in
    // the scene, with half a unit to spare.
    EXPECT_LT(glm::distance(companion.Position(), g.Player()), follower->allowedDistance + 0.5f);
}

// The barn sends out one villager for each owned plot: the starting plot at first, one more per plot bought.
TEST(World, TheBarnSendsAVillagerForEachOwnedPlot) {
    ShippedGame g;
    g.Begin();
    auto villagers = [&g] {
        int n = 0;
        // Villagers are counted among the scene's root objects by their AllyController; each match
        // adds 1 and an empty reference adds nothing.
        for (const ObjectRef& r : g.game.GetScene().Roots())
            n += r && r->GetBehaviour<AllyController>() != nullptr;
        return n;
    };
    // Six seconds leave time for more than the one villager wanted, so the count also shows that
    // waiting alone brings no second.
    g.Walk({0, 0}, 6);
    EXPECT_EQ(villagers(), 1);
    // Opens the plot directly, without coins or a payment, so the number of owned plots is the one
    // thing that changes between the two counts.
    GameManager::instance->CreateThePlot(1);
    g.Walk({0, 0}, 6);
    EXPECT_EQ(villagers(), 2);
    // The spawner's own tally must agree with the villagers actually found in the scene.
    EXPECT_EQ(AlliesSpawner::instance->currentAllies, 2);
}

// In timing mode the shipped ring takes the catch: a player who taps steadily through a turn of the
// arrow lands a tap in the arc.
TEST(World, TapsThroughTheShippedRingCatchInTimingMode) {
    ShippedGame g;
    g.Begin();
    MainCharacterController& character = *g.At("Player").GetBehaviour<MainCharacterController>();
    character.captureMode = CaptureMode::Timing;
    Input& input = g.game.GetServices().input;
    // Looks through the field's rows from kFirstRow up to but not including kRowsEnd and gives the
    // first patch that shakes, or null when none does. The return type is spelt out because the
    // two returns would otherwise deduce different types.
    auto shaking = [&g]() -> GameObject* {
        GameObject& field = g.At("Map/Start/Meadow/Field");
        for (int row = names::kFirstRow; row < names::kRowsEnd; ++row)
            for (const ObjectRef& patch : field.Child(row)->Children())
                if (const GrassController* grass = patch->GetBehaviour<GrassController>();
                    grass && grass->shaking)
                    return patch.Get();
        return nullptr;
    };
    // One counter runs through all the waits, so the limits are totals: 600, 1200, 1500 and 1800
    // frames are 10, 20, 25 and 30 seconds from the start. A quick early stage leaves more time to
    // the later ones.
    int frames = 0;
    while (!shaking() && frames++ < 600)
        g.game.Step(kStep);
    const GameObject* patch = shaking();
    ASSERT_NE(patch, nullptr);
    while (!character.currentMonster.Get() && frames++ < 1200) {
        // The direction is worked out anew each frame, with the ground's x and z as the stick's
        // two axes, and normalised so that the character heads for the patch with the stick at
        // full tilt at any distance.
        const Vec3 to = patch->Position() - g.Player();
        input.SetStick(glm::normalize(Vec2(to.x, to.z)));
        input.SetPointer(false, {0, 0});
        g.game.Step(kStep);
    }
    input.SetStick(std::nullopt);
    ASSERT_NE(character.currentMonster.Get(), nullptr) << "offered";
    // Held in a reference of the test's own, so what follows does not depend on what the
    // character's currentMonster holds later.
    const ObjectRef monster(*character.currentMonster.Get());
    UiSystem::Click(g.At("InGameUI/Buttons/Capture"));
    const CreatureController& creature = *monster->GetBehaviour<CreatureController>();
    // The ring is two levels above the capture sprite, and it is this object being active that
    // shows the ring is up.
    const GameObject& ring = *creature.captureSprite->Object().Parent()->Parent();
    while (!ring.ActiveSelf() && frames++ < 1500)
        g.game.Step(kStep);
    ASSERT_TRUE(ring.ActiveSelf()) << "the ring shows";
    Store& store = *g.game.GetServices().store;
    const int balls = store.GetInt(keys::kHyperballLvl1, 0);
    // Starting the capture must not cost a ball yet. The count taken here is the base for the
    // check after the catch.
    EXPECT_EQ(balls, 3) << "the ring's ball is still saved";
    const CaptureController& judge = *creature.captureSprite->Object().GetBehaviour<CaptureController>();
    // The judge is asked between steps, so the loop ends on a frame where a tap would count, and
    // the tap follows in the very next step.
    while (!judge.CalculateIfRight() && frames++ < 1800)
        g.game.Step(kStep);
    // A tap takes two frames, one with the pointer down and one with it up at the same spot.
    for (const bool down : {true, false}) {
        input.SetPointer(down, {270, 480});
        g.game.Step(kStep);
    }
    EXPECT_EQ(store.GetInt("Monster0", 0), 1) << "caught through the ring";
    // One less than before the tap: a ball spent both at the throw and at the catch would show as
    // two.
    EXPECT_EQ(store.GetInt(keys::kHyperballLvl1, 0), balls - 1)
        << "the throw's ball only, spent at the catch";
}

}  // namespace
}  // namespace mm::test
