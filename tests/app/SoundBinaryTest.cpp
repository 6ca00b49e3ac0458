// The sounds the game asks for, its switches and its pause when put away, through the game's binary:
// a headless run lists the cues (and the frame of each) that a windowed one plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "support/GameProcess.h"
#include "support/SaveFile.h"

namespace mm::test {
namespace {

// The first frame at which `cue` was asked for after frame `after`; -1 when never.
int64_t FrameOf(const nlohmann::json& state, const std::string& cue, int64_t after = -1) {
    for (const auto& sound : state["sounds"])
        if (sound["cue"] == cue && sound["frame"].get<int64_t>() > after)
            return sound["frame"];
    return -1;
}

// Walks into the first shaking patch and presses the capture button, as CatchBinary does.
std::string CatchScript(const TempFolder& dir) {
    const auto before = PlayOnSave(dir, "look", "--frames 130");
    EXPECT_EQ(before["shakingGrass"].size(), 1u) << before.dump(1);
    const auto file = dir.path / "catch.txt";
    std::ofstream(file) << CatchWalk(before).first;
    return "--script '" + file.string() + "' --frames 900";
}

TEST(SoundBinary, ACatchAsksForItsCuesInOrder) {
    TempFolder dir;
    const auto state = PlayOnSave(dir, "caught", CatchScript(dir));
    ASSERT_EQ(state["store"]["Monster0"], 1) << state["store"].dump();
    EXPECT_EQ(state["music"], "MeadowMusic");
    int64_t at = -1;
    for (const char* cue :
         {"GrassShake", "Footstep", "MonsterBurst", "Offer", "Throw", "BallOpen", "Gotcha"}) {
        const int64_t next = FrameOf(state, cue, at);
        EXPECT_GT(next, at) << cue << " after frame " << at << " in " << state["sounds"].dump();
        at = std::max(at, next);
    }
    // The throw clip lets go of the ball 0.25 s (15 frames) after the press; the footsteps stop with
    // the walk.
    for (const auto& sound : state["sounds"])
        EXPECT_FALSE(sound["cue"] == "Footstep" && sound["frame"] > FrameOf(state, "Offer"))
            << "a footstep while standing: " << sound;
    for (const auto& line : state["log"])
        EXPECT_NE(line["level"], "warning") << line;
}

TEST(SoundBinary, ASalesCoinsRiseInPitchWithinTheirVoices) {
    TempFolder dir;
    const auto state = PlayOnSave(dir, "bot", "--frames 3000 --bot");
    std::vector<std::pair<int64_t, int>> landings;
    for (const auto& sound : state["sounds"])
        if (sound["cue"] == "CoinLand")
            landings.emplace_back(sound["frame"], sound["pitch"]);
    ASSERT_GE(landings.size(), 3u) << "the tutorial's sale lands its coins: " << state["sounds"].dump();
    bool rose = false;
    for (size_t i = 1; i < landings.size(); ++i) {
        const auto [frame, pitch] = landings[i];
        // Within a burst each coin rings no lower than the one before; after a pause it starts again.
        if (frame - landings[i - 1].first <= 24) {
            EXPECT_GE(pitch, landings[i - 1].second) << "at frame " << frame;
            rose = rose || pitch > landings[i - 1].second;
        }
        EXPECT_LT(pitch, 12);
        // A coin's ping lasts 0.2 s (12 frames); never more than 6 at once.
        int sounding = 0;
        for (const auto& [other, unused] : landings)
            sounding += other > frame - 12 && other <= frame;
        EXPECT_LE(sounding, 6) << "at frame " << frame;
    }
    EXPECT_TRUE(rose) << "the pitch climbs through a burst";
    for (const char* cue : {"CoinCount", "NewKind", "PopUpClose", "PlotPay", "PlotOpen", "ArrowTarget"})
        EXPECT_NE(FrameOf(state, cue), -1) << cue << " in the bot's first 50 s: " << state["sounds"].dump();
}

TEST(SoundBinary, SwitchedOffInTheSaveNothingSoundsOrVibrates) {
    TempFolder dir;
    const std::string catchScript = CatchScript(dir);
    PlayOnSave(dir, "muted", "--frames 1");
    ExecSql(dir.path / "muted" / "save.db",
            "INSERT OR REPLACE INTO settings VALUES ('SoundOn', 0), ('MusicOn', 0), ('VibrationOn', 0)");
    const auto muted = PlayOnSave(dir, "muted", catchScript);
    ASSERT_EQ(muted["store"]["Monster0"], 1) << "the same catch";
    EXPECT_EQ(muted["sounds"], nlohmann::json::array()) << muted["sounds"].dump();
    EXPECT_TRUE(muted["music"].is_null());
    EXPECT_EQ(muted["haptics"]["enabled"], false);
    EXPECT_GT(muted["haptics"]["calls"].get<int>(), 0) << "asked for, and silenced";
    EXPECT_EQ(muted["store"]["SoundOn"], 0) << "kept";
}

// The catch's jingle in mono samples at 44.1 kHz: its notes (C5, E5, G5, C6 on a square wave) come
// in that order 90 ms apart, each the loudest of the four as it comes in, C6 with its third harmonic.
// Measured in 50 ms windows 10 ms apart, by one bin of a Fourier transform for each tone.
bool HasTheJingle(const std::vector<float>& samples) {
    constexpr size_t kWindow = 2205, kHop = 441;
    constexpr std::array<double, 5> kHz{523.25, 659.26, 783.99, 1046.5, 3139.5};
    constexpr size_t kApart = 9;      // hops from one note to the next
    constexpr double kHeard = 0.004;  // the mix's amplitude, in full scale
    std::array<std::vector<std::complex<double>>, kHz.size()> waves;
    for (size_t k = 0; k < kHz.size(); ++k)
        for (size_t i = 0; i < kWindow; ++i)
            waves[k].push_back(std::polar(1.0, -2 * M_PI * kHz[k] * static_cast<double>(i) / 44100));
    std::vector<std::array<double, kHz.size()>> strength;
    for (size_t at = 0; at + kWindow <= samples.size(); at += kHop) {
        std::array<double, kHz.size()> s{};
        for (size_t k = 0; k < kHz.size(); ++k) {
            std::complex<double> sum = 0;
            for (size_t i = 0; i < kWindow; ++i)
                sum += static_cast<double>(samples[at + i]) * waves[k][i];
            s[k] = std::abs(sum) / kWindow;
        }
        strength.push_back(s);
    }
    const auto leads = [&](size_t w, size_t note) {
        const auto& s = strength[w];
        return s[note] > kHeard && s[note] == *std::max_element(s.begin(), s.begin() + 4) &&
               (note < 3 || s[4] > kHeard);
    };
    for (size_t w = 0; w + 3 * kApart + 2 < strength.size(); ++w) {
        bool all = leads(w, 0);
        for (size_t note = 1; note < 4 && all; ++note) {
            bool found = false;
            for (size_t d = note * kApart - 2; d <= note * kApart + 2 && !found; ++d)
                found = leads(w + d, note);
            all = found;
        }
        if (all)
            return true;
    }
    return false;
}

// The mixed output of a windowed catch through SDL's disk driver (16-bit stereo at 44.1 kHz), as mono.
std::vector<float> MixedOutput(const TempFolder& dir, const std::string& name, const std::string& arguments) {
    const auto raw = dir.path / (name + ".raw");
    const auto run = RunCommand("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
                                raw.string() + "' '" + MM_GAME_EXE + "' --seed 5 --save '" +
                                (dir.path / name / "save.db").string() + "' " + arguments);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string bytes = ReadBytes(raw);
    std::vector<float> mono(bytes.size() / 4);
    for (size_t i = 0; i < mono.size(); ++i) {
        int16_t left = 0;
        std::memcpy(&left, bytes.data() + 4 * i, 2);
        mono[i] = left / 32768.0f;
    }
    return mono;
}

// The device is paced by the clock, not by the game's frames, so the check looks for the catch's
// jingle anywhere in the output rather than at a sample, and the jingle's own notes in their order; the
// script waits, after the jingle is asked for, until the device has played it, however far behind the clock
// its thread has fallen.
TEST(SoundBinary, AWindowedCatchIsHeardInTheMixedOutputAndNothingWhenMuted) {
    TempFolder dir;
    std::string catchScript = CatchScript(dir);
    const int64_t gotcha = FrameOf(PlayOnSave(dir, "headless", catchScript), "Gotcha");
    ASSERT_GT(gotcha, 0);
    std::ofstream(dir.path / "catch.txt", std::ios::app) << (gotcha + 1) / 60.0 << " quiet\n";
    const auto heard = MixedOutput(dir, "heard", catchScript);
    ASSERT_GT(heard.size(), 44100u) << "seconds of output";
    EXPECT_TRUE(HasTheJingle(heard)) << "the catch's jingle in " << heard.size() << " samples";

    PlayOnSave(dir, "muted", "--frames 1");
    ExecSql(dir.path / "muted" / "save.db",
            "INSERT OR REPLACE INTO settings VALUES ('SoundOn', 0), ('MusicOn', 0)");
    const auto muted = MixedOutput(dir, "muted", catchScript);
    ASSERT_GT(muted.size(), 44100u);
    float loudest = 0;
    for (float s : muted)
        loudest = std::max(loudest, std::abs(s));
    EXPECT_EQ(loudest, 0.0f) << "silence";
}

// A recording with `away FRAMES` put in before the given times (seconds of game time).
std::string WithAways(const std::filesystem::path& recording,
                      const std::vector<std::pair<double, int>>& aways) {
    std::ifstream in(recording);
    std::ostringstream out;
    size_t next = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        double time = 0;
        if (line.empty() || line[0] == '#' || !(words >> time)) {
            out << line << '\n';
            continue;
        }
        for (; next < aways.size() && aways[next].first <= time; ++next)
            out << aways[next].first << " away " << aways[next].second << '\n';
        out << line << '\n';
    }
    for (; next < aways.size(); ++next)
        out << aways[next].first << " away " << aways[next].second << '\n';
    return out.str();
}

// Put away again and again through the tutorial's catches, sale and payment, the game comes back to
// exactly the game it would have played: nothing lost, nothing skipped, no jump in time.
TEST(SoundBinary, PutAwayAndBackTheGameGoesOnAsIfNeverInterrupted) {
    TempFolder dir;
    const auto recording = dir.path / "bot.txt";
    auto played = PlayOnSave(dir, "bot", "--frames 3000 --bot --record '" + recording.string() + "'");
    played.erase("bot");
    std::vector<std::pair<double, int>> aways;
    for (double t = 1.05; t < 50; t += 0.7)
        aways.emplace_back(t, 2);
    std::ofstream(dir.path / "away.txt") << WithAways(recording, aways);
    const auto resumed =
        PlayOnSave(dir, "away", "--frames 3000 --script '" + (dir.path / "away.txt").string() + "'");
    EXPECT_GE(played["store"]["Coins"].get<int>() + played["store"]["Plot1"].get<int>(), 1)
        << "it caught and sold: " << played["store"].dump();
    for (const char* part :
         {"frames", "time", "store", "sounds", "monsters", "player", "shakingGrass", "follower"})
        EXPECT_EQ(resumed[part], played[part]) << part;
    EXPECT_EQ(resumed["analytics"].size(), played["analytics"].size());
}

// Killed while put away, the save on disk is the whole game as it stood at that moment.
TEST(SoundBinary, KilledWhilePutAwayTheSaveIsComplete) {
    TempFolder dir;
    const auto recording = dir.path / "bot.txt";
    PlayOnSave(dir, "bot", "--frames 2400 --bot --record '" + recording.string() + "'");
    for (const double at : {12.0, 25.0, 38.0}) {
        const std::string name = "killed" + std::to_string(static_cast<int>(at));
        std::ofstream(dir.path / (name + ".txt")) << WithAways(recording, {{at, 10'000'000}});
        const auto save = dir.path / name / "save.db";
        RunningGame game("--headless --seed 5 --frames 2400 --save '" + save.string() + "' --script '" +
                         (dir.path / (name + ".txt")).string() + "'");
        const int frame = static_cast<int>(std::round(at * 60)) - 1;
        ASSERT_TRUE(game.WaitForLine("put away at frame " + std::to_string(frame))) << game.output;
        game.Stop(SIGKILL);
        const auto until =
            PlayOnSave(dir, name + "-reference",
                       "--frames " + std::to_string(frame) + " --script '" + recording.string() + "'");
        std::map<std::string, int64_t> expected;
        for (const auto& [key, value] : until["store"].items())
            expected[key] = value;
        EXPECT_EQ(ReadSettings(save), expected) << "put away at " << at << " s";
    }
}

}  // namespace
}  // namespace mm::test
