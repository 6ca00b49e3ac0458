// Kills the game with SIGKILL again and again on one save, and looks at the save after every kill.
//
// Each round plays a launch in this process first, on a copy of the save: the bot plays it and its
// input is recorded. That game shows when a plot payment, a sale or a capture is under
// way; a frame is chosen among those (or anywhere), and the binary plays the recording on the real
// save with the same seed, which is the same game frame for frame, until it says that frame is done.
// Then it is killed, wherever it has got to by then, and the save must hold a state that game could
// have had. The rehearsal itself keeps, every frame, each ball given held or caught (counted from
// its own events) and every field within its limit. The next round starts from that save.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "content/DataAssetLoader.h"
#include "player/MainCharacterController.h"
#include "support/BallLedger.h"
#include "support/FieldLimits.h"
#include "support/GameProcess.h"
#include "support/SaveFile.h"
#include "support/SaveInvariants.h"

namespace mm::test {

struct CrashRounds {
    int kills = 0;
    int duringPayments = 0, duringSales = 0, duringCaptures = 0;
    int64_t plotsOwned = 0, kindsCaught = 0, coins = 0;
};

// A save after the tutorial, as a returning player has it: the bot plays a new installation until
// the tutorial is over (within five minutes of game time), and a second more.
inline void MakeReturningPlayersSave(const std::filesystem::path& save) {
    Options options;
    options.headless = true;
    options.savePath = save.string();
    Game game(options);
    std::string error;
    ASSERT_TRUE(game.Build(error) && game.Begin(error)) << error;
    Store& store = *game.GetServices().store;
    Bot bot;
    int after = 60;
    for (int frame = 0; frame < 5 * 3600 && after > 0; ++frame) {
        bot.Apply(game.GetScene().Time() + kFixedStep, game.GetServices().input, game.GetScene());
        game.Step(kFixedStep);
        after -= store.GetInt(std::string(keys::kTutorial), 1) == 0;
    }
    game.Shutdown();
    ASSERT_EQ(after, 0) << "the bot finished the tutorial";
}

// The number of kills for a test of `usual` kills: MM_CRASH_KILLS, for long runs by hand, wins.
inline int KillsToRun(int usual) {
    if (const char* text = std::getenv("MM_CRASH_KILLS"); text && std::atoi(text) > 0)
        return std::atoi(text);
    return usual;
}

class CrashHarness {
public:
    static constexpr int kRoundFrames = 900;  // the latest frame a launch is killed after
    // Rehearsed past the last frame to kill after: the kill lands a few frames after the one it
    // was meant for.
    static constexpr int kRehearsedFrames = kRoundFrames + 120;

    CrashHarness(std::filesystem::path folder, uint64_t seed) : dir(std::move(folder)), random(seed) {
        save = dir / "game" / "save.db";
        std::filesystem::create_directories(save.parent_path());
        MakeReturningPlayersSave(save);
    }

    CrashRounds Run(int kills) {
        GameMegaDatabase database;
        std::string error;
        EXPECT_TRUE(LoadGameMegaDatabase(DefaultDataPath(), database, error)) << error;
        std::optional<SaveInvariants> invariants;
        CrashRounds rounds;
        for (int round = 0; round < kills && !::testing::Test::HasFailure(); ++round) {
            const uint64_t seed = static_cast<uint64_t>(random.Range(1, 1 << 30));
            const auto moment = static_cast<Moment>(round % 4);
            const auto [frame, found] = Rehearse(round, seed, moment, database, invariants);
            if (::testing::Test::HasFailure())
                break;
            rounds.duringPayments += found && moment == Moment::Payment;
            rounds.duringSales += found && moment == Moment::Sale;
            rounds.duringCaptures += found && moment == Moment::Capture;

            RunningGame game("--headless --frames 100000000 --seed " + std::to_string(seed) + " --save '" +
                             save.string() + "' --script '" + Recording().string() + "' --announce-frame " +
                             std::to_string(frame));
            const std::string said = "frame " + std::to_string(frame) + " done";
            EXPECT_TRUE(game.WaitForLine(said)) << "round " << round << ":\n" << game.output;
            game.Stop(SIGKILL);
            ++rounds.kills;
            // Only the game's own diagnostic lines: no warning, no sanitizer report.
            std::istringstream lines(game.output);
            for (std::string line; std::getline(lines, line);)
                EXPECT_TRUE(line == said || line == "Unlock!" || line == "StartRunning")
                    << "round " << round << ": " << line;

            const Settings settings = ReadSettings(save);
            const std::string wrong =
                invariants->Check(settings, CountCatchesInFile(save.parent_path() / "analytics.jsonl"));
            EXPECT_EQ(wrong, "") << "round " << round << ", killed after frame " << frame;
            rounds.coins = settings.at(std::string(keys::kCoins));
            rounds.plotsOwned = rounds.kindsCaught = 0;
            for (const auto& [key, value] : settings) {
                rounds.plotsOwned +=
                    key.starts_with(keys::kPlot) && !key.ends_with(keys::kRemaining) && value == 1;
                rounds.kindsCaught += key.starts_with(keys::kMonsterCaught) && value == 1;
            }
        }
        return rounds;
    }

private:
    enum class Moment { Payment, Sale, Capture, Anywhere };

    std::filesystem::path Recording() const { return dir / "rehearsal" / "input.txt"; }

    // Plays the next launch on a copy of the save and records it; returns the frame to kill after
    // and whether it is one at the moment asked for.
    std::pair<int64_t, bool> Rehearse(int round, uint64_t seed, Moment moment,
                                      const GameMegaDatabase& database,
                                      std::optional<SaveInvariants>& invariants) {
        const auto copy = dir / "rehearsal" / "save.db";
        std::filesystem::remove_all(copy.parent_path());
        std::filesystem::create_directories(copy.parent_path());
        for (const char* suffix : {"", "-wal"})
            if (std::filesystem::exists(save.string() + suffix))
                std::filesystem::copy_file(save.string() + suffix, copy.string() + suffix);
        const Settings before = ReadSettings(copy);

        Options options;
        options.headless = true;
        options.seed = seed;
        options.savePath = copy.string();
        options.recordPath = Recording().string();
        Game game(options);
        std::string error;
        EXPECT_TRUE(game.Build(error) && game.Begin(error)) << error;
        Scene& scene = game.GetScene();
        Services& services = game.GetServices();
        if (!invariants)
            invariants.emplace(scene, database.monsterPrices, before.at(std::string(keys::kCoins)));
        // A restart keeps the save as it was left.
        EXPECT_EQ(AsSettings(services.store->All()), before)
            << "round " << round << ": the launch changed the save";

        Bot bot;
        BallLedger balls(BallsIn(before));
        std::vector<int64_t> candidates;
        Settings was = before;
        for (int64_t frame = 1; frame <= kRehearsedFrames; ++frame) {
            bot.Apply(scene.Time() + kFixedStep, services.input, scene);
            game.Step(kFixedStep);
            const Settings now = AsSettings(services.store->All());
            balls.Count(services.analytics->Events());
            const std::string wrong = balls.Check(now) + FieldLimitFaults(scene);
            EXPECT_EQ(wrong, "") << "round " << round << ", rehearsed frame " << frame;
            if (!wrong.empty())
                break;
            // A payment lowers what a plot still owes; a sale lowers a carried count or pays coins in.
            bool paying = false,
                 selling = now.at(std::string(keys::kCoins)) > was.at(std::string(keys::kCoins));
            for (const auto& [key, value] : now) {
                paying = paying || (key.ends_with(keys::kRemaining) && value < was[key]);
                selling = selling || (key.starts_with(keys::kMonster) &&
                                      !key.starts_with(keys::kMonsterCaught) && value < was[key]);
            }
            const auto* hero = MainCharacterController::instance;
            const bool under =
                (moment == Moment::Payment && paying) || (moment == Moment::Sale && selling) ||
                (moment == Moment::Capture && hero && (hero->throwingBall || hero->catchingHyperMonster)) ||
                moment == Moment::Anywhere;
            was = now;
            if (under && frame >= 10 && frame <= kRoundFrames)
                candidates.push_back(frame);
        }
        for (const auto& line : services.log.Lines())
            EXPECT_NE(line.level, Log::Level::Warning) << "round " << round << ": " << line.text;
        game.Shutdown();
        if (candidates.empty())
            return {random.Range(10, kRoundFrames), false};
        return {candidates[random.Range(0, static_cast<int>(candidates.size()))], moment != Moment::Anywhere};
    }

    std::filesystem::path dir;
    std::filesystem::path save;
    Random random;
};

}  // namespace mm::test
