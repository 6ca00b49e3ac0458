// Random thumbs on the shipped game: presses anywhere and on the buttons that show, drags, releases
// at random moments, keys held down (W A S D, arrows) while pressing, the screen changing size. They
// take turns with the bot, so they land in the middle of captures, sales and payments too. Every
// frame the store must hold a state the game could have had, every ball given must be held or
// caught, every field within its limit, and the log must end with no warning. MM_FUZZ_FRAMES sets the frames
// per seed for a long run (tools/long-runs fuzz).
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Bot.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "content/DataAssetLoader.h"
#include "platform/Button.h"
#include "platform/Random.h"
#include "platform/RectTransform.h"
#include "support/BallLedger.h"
#include "support/CrashHarness.h"
#include "support/FieldLimits.h"
#include "support/GameProcess.h"
#include "support/SaveInvariants.h"
#include "support/SceneWalk.h"

namespace mm::test {
namespace {

class RandomThumb {
public:
    explicit RandomThumb(uint64_t seed) : random(seed) {}

    void Apply(Input& input, Scene& scene) {
        if (random.Range(0, 600) == 0) {
            static constexpr Vec2 kScreens[] = {{540, 960}, {720, 1280}, {1080, 1920},
                                                {320, 480}, {960, 540},  {2048, 1536}};
            input.SetScreenSize(kScreens[random.Range(0, 6)]);
        }
        const Vec2 screen = input.ScreenSize();
        // Keys held as the desktop and the browser hold them: each of W/S and A/D up, down or
        // neither, for a while, presses going on meanwhile.
        if (random.Range(0, 90) == 0) {
            const Vec2 keys(static_cast<float>(random.Range(-1, 2)), static_cast<float>(random.Range(-1, 2)));
            input.SetStick(keys == Vec2(0) ? std::optional<Vec2>() : glm::normalize(keys));
        }
        if (!down && random.Range(0, 12) == 0) {
            down = true;
            at = random.Range(0, 3) == 0 ? AButton(scene)
                                         : Vec2(random.Range(0.0f, screen.x), random.Range(0.0f, screen.y));
        } else if (down && random.Range(0, 25) == 0) {
            down = false;
        } else if (down && random.Range(0, 2) == 0) {
            // Drags mostly, now and then a jump, now and then off the screen.
            at += Vec2(random.Range(-40.0f, 40.0f), random.Range(-40.0f, 40.0f));
            if (random.Range(0, 50) == 0)
                at = Vec2(random.Range(-100.0f, screen.x + 100), random.Range(-100.0f, screen.y + 100));
        }
        input.SetPointer(down, at);
    }

private:
    // The middle of a button that shows, or anywhere when none does.
    Vec2 AButton(Scene& scene) {
        std::vector<Vec2> shown;
        WalkScene(scene, [&](const GameObject& o) {
            if (!o.ActiveInHierarchy())
                return false;
            if (const auto* rect = o.GetBehaviour<RectTransform>();
                rect && o.GetBehaviour<Button>() && rect->OnScreen())
                shown.push_back(rect->ScreenRect().Center());
            return true;
        });
        if (shown.empty())
            return Vec2(0);
        return shown[random.Range(0, static_cast<int>(shown.size()))];
    }

    Random random;
    bool down = false;
    Vec2 at{0, 0};
};

int64_t FramesPerSeed(int64_t usual) {
    if (const char* text = std::getenv("MM_FUZZ_FRAMES"); text && std::atoll(text) > 0)
        return std::atoll(text);
    return usual;
}

// Odd seeds start as a new installation, in the tutorial; even ones as a returning player.
class Fuzz : public ::testing::TestWithParam<uint64_t> {};

TEST_P(Fuzz, RandomInputKeepsTheSaveSoundEveryFrame) {
    const uint64_t seed = GetParam();
    TempFolder dir;
    const auto save = dir.path / "save.db";
    if (seed % 2 == 0)
        MakeReturningPlayersSave(save);
    GameMegaDatabase database;
    std::string error;
    ASSERT_TRUE(LoadGameMegaDatabase(DefaultDataPath(), database, error)) << error;
    Options options;
    options.headless = true;
    options.seed = seed;
    options.savePath = save.string();
    Game game(options);
    ASSERT_TRUE(game.Build(error) && game.Begin(error)) << error;
    Scene& scene = game.GetScene();
    Services& services = game.GetServices();
    Settings was = AsSettings(services.store->All());
    SaveInvariants invariants(scene, database.monsterPrices, was);
    BallLedger balls(seed % 2 == 0 ? BallsIn(ReadSettings(save)) : HyperballController::kStockWhenNew);
    RandomThumb thumb(seed);
    Bot bot;
    Random turns(seed);
    bool thumbsTurn = false;
    int64_t turnEnds = 0;
    // The catches of the returning player's earlier launches, then what this one is seen to do.
    Ledger seen;
    seen.caught = CountCatchesInFile(dir.path / "analytics.jsonl");
    size_t counted = 0;
    const int64_t frames = FramesPerSeed(8000);
    for (int64_t frame = 1; frame <= frames; ++frame) {
        if (frame >= turnEnds) {
            thumbsTurn = !thumbsTurn;
            turnEnds = frame + (thumbsTurn ? turns.Range(60, 400) : turns.Range(300, 900));
        }
        if (thumbsTurn)
            thumb.Apply(services.input, scene);
        else
            bot.Apply(scene.Time() + kFixedStep, services.input, scene);
        game.Step(kFixedStep);
        const auto& events = services.analytics->Events();
        Settings now = AsSettings(services.store->All());
        seen.See(was, now, std::vector<std::string>(events.begin() + counted, events.end()));
        counted = events.size();
        balls.Count(events);
        const std::string wrong = invariants.Check(now, seen) + balls.Check(now) + FieldLimitFaults(scene);
        ASSERT_EQ(wrong, "") << "seed " << seed << ", frame " << frame;
        was = std::move(now);
    }
    for (const auto& line : services.log.Lines())
        EXPECT_NE(line.level, Log::Level::Warning) << line.text;
    int64_t kinds = 0;
    for (const int64_t n : seen.caught)
        kinds += n > 0;
    std::cout << "seed " << seed << ": " << frames << " frames, " << services.analytics->Events().size()
              << " events, " << kinds << " kinds caught, " << services.store->GetInt("Coins", 0)
              << " coins\n";
    game.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Seeds, Fuzz, ::testing::Values(1, 2, 3, 4, 5, 6));

}  // namespace
}  // namespace mm::test
