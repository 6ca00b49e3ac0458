// The settings panel of the shipped game: the HUD's gear opens it over a world that stands still,
// its switches show and keep the player's settings, and a sale, a payment and a capture paused by it
// go on as if it had never opened.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/Bot.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "app/StateDump.h"
#include "economy/CoinNumberController.h"
#include "flow/GameManager.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"
#include "platform/UiSystem.h"
#include "player/MainCharacterController.h"
#include "support/GameProcess.h"
#include "support/SaveFile.h"

namespace mm::test {
namespace {

constexpr const char* kGear = "InGameUI/Settings Button";
constexpr const char* kPopUp = "PopUps/Settings";
constexpr const char* kClose = "PopUps/Settings/Panel/Close";

struct SettingsGame {
    SettingsGame() {
        Options options;
        options.headless = true;
        options.savePath = Save().string();
        game = std::make_unique<Game>(options);
        std::string error;
        EXPECT_TRUE(game->Build(error)) << error;
        EXPECT_TRUE(game->Begin(error)) << error;
        game->Step(kFixedStep);
    }
    std::filesystem::path Save() const { return dir.path / "save.db"; }
    Scene& scene() { return game->GetScene(); }
    GameObject& At(std::string_view path) {
        GameObject* o = scene().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    Rect On(std::string_view path) { return At(path).GetBehaviour<RectTransform>()->ScreenRect(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            game->Step(kFixedStep);
    }
    // A thumb's tap on the middle of what is laid out at `path`: a frame down, a frame up.
    void Tap(std::string_view path) {
        const Vec2 at = On(path).Center();
        Input& input = game->GetServices().input;
        input.SetPointer(true, at);
        Step();
        input.SetPointer(false, at);
        Step();
    }
    // What the saved settings are on disk now.
    std::map<std::string, int64_t> OnDisk() {
        game->GetServices().store->WaitUntilWritten();
        return ReadSettings(Save());
    }

    TempFolder dir;
    std::unique_ptr<Game> game;
};

bool Inside(const Rect& inner, const Rect& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(Settings, TheGearIsOnScreenBesideTheHudAtEveryScreenShape) {
    SettingsGame g;
    for (const Vec2 screen : {Vec2(540, 960), Vec2(1080, 2400), Vec2(1536, 2048), Vec2(1920, 1080)}) {
        g.game->GetServices().input.SetScreenSize(screen);
        g.Step();
        const Rect gear = g.On(kGear);
        EXPECT_TRUE(Inside(gear, {{0, 0}, screen})) << screen.x << "x" << screen.y;
        EXPECT_GT(gear.Size().x, screen.x / 20) << "big enough for a thumb";
        for (const char* other : {"InGameUI/Book Button", "InGameUI/Coins", "InGameUI/Balls"})
            EXPECT_FALSE(Overlap(gear, g.On(other))) << other << " at " << screen.x << "x" << screen.y;
    }
}

TEST(Settings, TheGearOpensAPausedPanelWhoseSwitchesShowAndKeepEachSetting) {
    SettingsGame g;
    g.Step(30);
    g.Tap(kGear);
    g.Step();
    const double stopped = g.scene().Time();
    g.Step(30);
    EXPECT_EQ(g.scene().Time(), stopped) << "the world stands still";
    const GameObject& panel = *g.At(kPopUp).Child(1);
    EXPECT_EQ(panel.localScale, Vec3(1)) << "grown on its own clock";
    const Rect card = g.On("PopUps/Settings/Panel");

    struct Case {
        const char* row;
        const char* key;
        std::function<bool(const Services&)> applied;
    };
    const std::vector<Case> cases = {
        {"Sound", "SoundOn", [](const Services& s) { return s.sound->SoundOn(); }},
        {"Music", "MusicOn", [](const Services& s) { return s.sound->MusicOn(); }},
        {"Vibration", "VibrationOn", [](const Services& s) { return s.haptics->enabled; }},
    };
    for (const Case& c : cases) {
        const std::string switchPath = std::string("PopUps/Settings/Panel/") + c.row + "/Switch";
        for (const bool on : {false, true}) {
            g.Tap(switchPath);
            EXPECT_EQ(g.OnDisk()[c.key], on ? 1 : 0) << c.row << " saved at once";
            EXPECT_EQ(c.applied(g.game->GetServices()), on) << c.row << " applied at once";
            // What the player sees once laid out: the knob on the right and the pill green while on.
            g.Step();
            const Rect pill = g.On(switchPath);
            const Rect knob = g.On(switchPath + "/Knob");
            EXPECT_TRUE(Inside(pill, card)) << c.row;
            EXPECT_TRUE(Inside(knob, pill)) << c.row;
            EXPECT_EQ(knob.Center().x > pill.Center().x, on) << c.row;
            EXPECT_EQ(g.At(switchPath).GetBehaviour<Image>()->color.g > 0.75f, on) << c.row;
            EXPECT_EQ(g.At(switchPath + "/State").GetBehaviour<Text>()->text, on ? "ON" : "OFF");
        }
    }
    EXPECT_EQ(g.scene().Time(), stopped) << "still, through every press";

    g.Tap(kClose);
    g.Step(30);
    EXPECT_FALSE(g.At(kPopUp).ActiveSelf());
    EXPECT_FALSE(g.scene().WorldPaused());
    EXPECT_GT(g.scene().Time(), stopped) << "and goes on once it has closed";
}

TEST(Settings, SwitchedOffTheyAreOffAtTheNextStartAndShownSo) {
    TempFolder dir;
    const auto save = dir.path / "save.db";
    const auto script = dir.path / "switch.txt";
    std::ofstream(script) << "0.5 button " << kGear << "\n"
                          << "1.0 button PopUps/Settings/Panel/Sound/Switch\n"
                          << "1.2 button PopUps/Settings/Panel/Vibration/Switch\n"
                          << "1.5 button " << kClose << "\n";
    auto run = RunGame("--headless --seed 5 --frames 150 --save '" + save.string() + "' --script '" +
                       script.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto saved = ReadSettings(save);
    EXPECT_EQ(saved["SoundOn"], 0);
    EXPECT_EQ(saved["VibrationOn"], 0);
    EXPECT_EQ(saved.count("MusicOn") ? saved["MusicOn"] : 1, 1) << "left alone";

    const auto state = dir.path / "state.json";
    const auto again = dir.path / "open.txt";
    std::ofstream(again) << "0.5 button " << kGear << "\n";
    run = RunGame("--headless --seed 5 --frames 120 --save '" + save.string() + "' --script '" +
                  again.string() + "' --dump-state '" + state.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(state);
    const auto dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["sounds"], nlohmann::json::array()) << "no sound, not even the panel's";
    EXPECT_EQ(dump["music"], "MeadowMusic");
    EXPECT_EQ(dump["haptics"]["enabled"], false);
}

// Every object of the world outside the pop-ups, where it is and how large: what a pause must hold.
nlohmann::json World(const Scene& scene) {
    nlohmann::json all = nlohmann::json::array();
    const std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        if (!o.ActiveInHierarchy())
            return;
        const Vec3 p = o.Position(), s = o.localScale;
        all.push_back({o.Path(), p.x, p.y, p.z, s.x, s.y, s.z});
        for (const ObjectRef& c : o.Children())
            if (const GameObject* child = c.Get())
                walk(*child);
    };
    for (const ObjectRef& r : scene.Roots())
        if (const GameObject* root = r.Get(); root && root->name != "PopUps")
            walk(*root);
    return all;
}

// The game as a whole, less the frame count and the frames of its sounds (paused frames are
// frames too) and the pop-up's own cues.
nlohmann::json Everything(SettingsGame& g) {
    nlohmann::json state = DumpState(g.scene(), g.game->GetServices());
    nlohmann::json cues = nlohmann::json::array();
    for (const auto& sound : state["sounds"])
        if (sound["cue"] != "PopUpOpen" && sound["cue"] != "PopUpClose")
            cues.push_back({sound["cue"], sound["pitch"]});
    state["sounds"] = cues;
    state.erase("frames");
    state["world"] = World(g.scene());
    return state;
}

// The first few differences between two states, as a JSON patch from `was` to `is`.
std::string Differences(const nlohmann::json& was, const nlohmann::json& is) {
    const nlohmann::json patch = nlohmann::json::diff(was, is);
    nlohmann::json first = nlohmann::json::array();
    for (size_t i = 0; i < patch.size() && i < 5; ++i)
        first.push_back(patch[i]);
    return first.dump();
}

void Play(SettingsGame& g, Bot& bot) {
    bot.Apply(g.scene().Time() + kFixedStep, g.game->GetServices().input, g.scene());
    g.Step();
}

// The bot plays the tutorial twice, once straight and once with the settings panel opened for a
// second during a capture, a sale's coin flights and a plot's payment: at each frame of the pause
// nothing of the world moves, and after it the game is exactly the game that was never paused.
TEST(Settings, APanelOpenedDuringACaptureASaleAndAPaymentLeavesTheGameAsIfNeverOpened) {
    constexpr int kFrames = 2400, kEvery = 100;
    std::vector<nlohmann::json> straight;  // at every kEvery frames of play
    {
        SettingsGame g;
        Bot bot;
        for (int frame = 1; frame <= kFrames; ++frame) {
            Play(g, bot);
            if (frame % kEvery == 0)
                straight.push_back(Everything(g));
        }
        ASSERT_GT(g.game->GetServices().store->GetInt("Plot1", 0), 0) << "it paid for plot 1";
    }

    SettingsGame g;
    Bot bot;
    const auto capturing = [&] {
        const auto* c = g.At("Player").GetBehaviour<MainCharacterController>();
        return c && c->Capturing();
    };
    const auto selling = [&] { return g.scene().IsRunning(GameManager::instance->sellingRoutine); };
    int lastCoins = 0;
    const auto paying = [&] {
        const int coins = CoinNumberController::instance->GetCoins();
        return std::exchange(lastCoins, coins) > coins;
    };
    const std::vector<std::pair<const char*, std::function<bool()>>> moments = {
        {"a capture", capturing}, {"a sale", selling}, {"a payment", paying}};
    size_t next = 0;
    for (int frame = 1; frame <= kFrames; ++frame) {
        Play(g, bot);
        if (next < moments.size() && moments[next].second()) {
            const char* what = moments[next++].first;
            UiSystem::Click(g.At(kGear));
            const nlohmann::json held = Everything(g);
            for (int f = 0; f < 60; ++f) {
                g.Step();
                ASSERT_TRUE(g.scene().WorldPaused()) << what;
                const nlohmann::json now = Everything(g);
                ASSERT_TRUE(now == held) << what << ", paused frame " << f << ": " << Differences(held, now);
            }
            UiSystem::Click(g.At(kClose));
            // Paused until the panel has shrunk away: the frame after, play goes on.
            for (int f = 0; f < 60 && g.At(kPopUp).ActiveSelf(); ++f) {
                g.Step();
                ASSERT_TRUE(g.scene().WorldPaused()) << what;
                const nlohmann::json now = Everything(g);
                ASSERT_TRUE(now["world"] == held["world"])
                    << what << ", closing frame " << f << ": " << Differences(held["world"], now["world"]);
            }
            ASSERT_FALSE(g.At(kPopUp).ActiveSelf()) << what;
        }
        if (frame % kEvery == 0) {
            const nlohmann::json now = Everything(g);
            const nlohmann::json& was = straight[frame / kEvery - 1];
            ASSERT_TRUE(now == was) << "at frame " << frame << " of play: " << Differences(was, now);
        }
    }
    EXPECT_EQ(next, moments.size()) << "the bot reached every moment";
}

}  // namespace
}  // namespace mm::test
