// Kills the game with SIGKILL again and again on one save (now and then stops it cleanly instead),
// and looks at the save after every stop.
//
// Each round plays a launch in this process first, on a copy of the save: the bot plays it and its
// input is recorded, and the harness keeps the save of every frame and what it saw the game catch,
// sell and buy up to it. That game shows when a plot payment, a sale or a capture is under way; a
// frame is chosen among those (or anywhere), and the binary plays the recording on the real save with
// the same seed, which is the same game frame for frame, until it says that frame is done. Then it is
// killed, wherever it has got to by then, and the save must be one that game had at that frame or a
// later one, and hold every coin that the harness saw it earn there. (Now and then the replay leaves
// the rehearsal's path; such a round is counted, and the coins are counted afresh from its save.)
// The rehearsal also keeps, every frame, each ball given held or caught (counted from its own
// events) and every field within its limit. The next round starts from that save.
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
    int kills = 0, cleanStops = 0;
    int offThePath = 0;  // stops whose save no frame of the rehearsal had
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
    static constexpr int kRoundFrames = 900;  // the latest frame a launch is stopped after
    static constexpr int kRunOn = 240;        // frames a launch may run on before its stop lands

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
        Ledger seen;
        seen.caught = CountCatchesInFile(save.parent_path() / "analytics.jsonl");
        CrashRounds rounds;
        for (int round = 0; round < kills && !::testing::Test::HasFailure(); ++round) {
            const uint64_t seed = static_cast<uint64_t>(random.Range(1, 1 << 30));
            const auto moment = static_cast<Moment>(round % 4);
            const Rehearsal rehearsal = Rehearse(round, seed, moment, database, invariants, seen);
            if (::testing::Test::HasFailure())
                break;
            const int64_t frame = rehearsal.stopAfter;
            rounds.duringPayments += rehearsal.found && moment == Moment::Payment;
            rounds.duringSales += rehearsal.found && moment == Moment::Sale;
            rounds.duringCaptures += rehearsal.found && moment == Moment::Capture;

            RunningGame game("--headless --frames " + std::to_string(frame + kRunOn) + " --seed " +
                             std::to_string(seed) + " --save '" + save.string() + "' --script '" +
                             Recording().string() + "' --announce-frame " + std::to_string(frame));
            const std::string said = "frame " + std::to_string(frame) + " done";
            EXPECT_TRUE(game.WaitForLine(said)) << "round " << round << ":\n" << game.output;
            const bool clean = round % 5 == 4;
            game.Stop(clean ? SIGTERM : SIGKILL);
            ++(clean ? rounds.cleanStops : rounds.kills);
            // Only the game's own diagnostic lines: no warning, no sanitizer report.
            std::istringstream lines(game.output);
            for (std::string line; std::getline(lines, line);)
                EXPECT_TRUE(line == said || line == "Unlock!" || line == "StartRunning")
                    << "round " << round << ": " << line;

            const Settings settings = ReadSettings(save);
            if (const SavedFrame* had = rehearsal.Find(settings, frame)) {
                seen = had->seen;
            } else {
                // The replay left the rehearsal's path somewhere, so what the harness saw is not what
                // this game did: the coins are counted afresh from this save on.
                ++rounds.offThePath;
                std::cout << "round " << round << ", stopped after frame " << frame
                          << ": the replay left the rehearsal's path; this save differs from that frame's in "
                          << rehearsal.Differences(settings, frame) << "\n";
                seen = Ledger{};
                seen.caught = CountCatchesInFile(save.parent_path() / "analytics.jsonl");
                invariants->StartFrom(settings);
            }
            const std::string wrong = invariants->Check(settings, seen);
            EXPECT_EQ(wrong, "") << "round " << round << ", stopped after frame " << frame;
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

    // The save as a frame of the rehearsal left it, and what the harness had seen up to then.
    struct SavedFrame {
        int64_t frame;
        Settings save;
        Ledger seen;
    };

    struct Rehearsal {
        int64_t stopAfter = 0;          // the frame to stop the binary after
        bool found = false;             // at the moment asked for
        std::vector<SavedFrame> saves;  // each save that differs from the one before, in frame order

        // The first save equal to `settings` that the game still held at `from` or had later.
        const SavedFrame* Find(const Settings& settings, int64_t from) const {
            for (size_t i = 0; i < saves.size(); ++i)
                if ((i + 1 == saves.size() || saves[i + 1].frame > from) && saves[i].save == settings)
                    return &saves[i];
            return nullptr;
        }

        std::string Differences(const Settings& settings, int64_t at) const {
            const SavedFrame* then = &saves.front();
            for (const SavedFrame& s : saves)
                if (s.frame <= at)
                    then = &s;
            std::ostringstream out;
            for (const auto& [key, value] : settings)
                if (!then->save.contains(key) || then->save.at(key) != value)
                    out << key << " " << value << " (" << SavedValue(then->save, key) << ") ";
            for (const auto& [key, value] : then->save)
                if (!settings.contains(key))
                    out << key << " missing (" << value << ") ";
            return out.str();
        }
    };

    std::filesystem::path Recording() const { return dir / "rehearsal" / "input.txt"; }

    // Plays the next launch on a copy of the save and records it, checking every frame's save
    // against what it sees; chooses the frame to stop after, and whether it is one at the moment
    // asked for.
    Rehearsal Rehearse(int round, uint64_t seed, Moment moment, const GameMegaDatabase& database,
                       std::optional<SaveInvariants>& invariants, const Ledger& seenBefore) {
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
            invariants.emplace(scene, database.monsterPrices, before);
        // A restart keeps the save as it was left.
        EXPECT_EQ(AsSettings(services.store->All()), before)
            << "round " << round << ": the launch changed the save";

        Rehearsal rehearsal;
        rehearsal.saves.push_back({0, before, seenBefore});
        SaveInvariants everyFrame = *invariants;
        Ledger seen = seenBefore;
        size_t counted = services.analytics->Events().size();
        Bot bot;
        BallLedger balls(BallsIn(before));
        std::vector<int64_t> candidates;
        Settings was = before;
        for (int64_t frame = 1; frame <= kRoundFrames + kRunOn; ++frame) {
            bot.Apply(scene.Time() + kFixedStep, services.input, scene);
            game.Step(kFixedStep);
            const Settings now = AsSettings(services.store->All());
            const auto& events = services.analytics->Events();
            seen.See(was, now, std::vector<std::string>(events.begin() + counted, events.end()));
            counted = events.size();
            balls.Count(events);
            const std::string wrong = everyFrame.Check(now, seen) + balls.Check(now) + FieldLimitFaults(scene);
            EXPECT_EQ(wrong, "") << "round " << round << ", frame " << frame << " of the rehearsal";
            if (!wrong.empty())
                break;
            if (now != was)
                rehearsal.saves.push_back({frame, now, seen});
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
        if (candidates.empty()) {
            rehearsal.stopAfter = random.Range(10, kRoundFrames);
        } else {
            rehearsal.stopAfter = candidates[random.Range(0, static_cast<int>(candidates.size()))];
            rehearsal.found = moment != Moment::Anywhere;
        }
        return rehearsal;
    }

    std::filesystem::path dir;
    std::filesystem::path save;
    Random random;
};

}  // namespace mm::test
