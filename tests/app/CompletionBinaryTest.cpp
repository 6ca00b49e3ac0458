// The end of the meadow, through the game's binary: a returning player who owns every plot and has
// all kinds but one catches the last one; the celebration shows and is told once, and never again
// for that save.
#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "support/GameProcess.h"
#include "support/SaveFile.h"
#include "support/ShippedScene.h"

namespace mm::test {
namespace {

int ShippedPlots() {
    const auto scene = ShippedSceneJson();
    for (const auto& object : scene["objects"])
        if (object["name"] == "Map")
            return static_cast<int>(object["children"].size()) - 1;
    return 0;
}

// A save made by the game, then given every plot and every kind but kind 0, which the starting
// plot's field releases.
void AllButOneKind(const std::filesystem::path& save) {
    ASSERT_EQ(RunGame("--headless --frames 1 --save '" + save.string() + "'").exitCode, 0);
    std::string sql =
        "INSERT OR REPLACE INTO settings VALUES ('Tutorial', 0), ('TutorialLvl2Finished', 1), "
        "('HyperballLvl1', 10), ('HyperballLvl2', 5)";
    for (int plot = 1; plot <= ShippedPlots(); ++plot)
        sql += ", ('Plot" + std::to_string(plot) + "', 1)";
    for (int kind = 1; kind < 14; ++kind)
        sql += ", ('MonsterCaught" + std::to_string(kind) + "', 1)";
    ExecSql(save, sql + ";");
}

nlohmann::json PlayBot(const std::filesystem::path& dir, const std::string& save, int frames) {
    const auto dump = dir / "state.json";
    const auto run = RunGame("--headless --bot --seed 1 --frames " + std::to_string(frames) + " --save '" +
                             save + "' --dump-state '" + dump.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dump);
    return nlohmann::json::parse(in);
}

int Count(const nlohmann::json& events, const std::string& name) {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
}

TEST(CompletionBinary, TheLastKindCelebratesTheMeadowOncePerSave) {
    TempFolder dir;
    const auto save = dir.path / "save.db";
    AllButOneKind(save);
    ASSERT_GT(ShippedPlots(), 0);

    const nlohmann::json first = PlayBot(dir.path, save.string(), 1200);
    const auto& events = first["analytics"];
    ASSERT_EQ(Count(events, "Completed Meadow"), 1) << events.dump();
    const auto caught = std::find(events.begin(), events.end(), "Caught Monster Number 0");
    EXPECT_LT(caught - events.begin(),
              std::find(events.begin(), events.end(), "Completed Meadow") - events.begin())
        << "the meadow is complete with the last kind, not before";
    EXPECT_EQ(ReadSettings(save)["CompletedMeadow"], 1);

    const nlohmann::json again = PlayBot(dir.path, save.string(), 600);
    EXPECT_EQ(Count(again["analytics"], "Completed Meadow"), 0) << "once per save";
    EXPECT_EQ(ReadSettings(save)["CompletedMeadow"], 1);
}

// On screen: the pop-up's cream panel over the meadow once the last kind is caught, beside the
// same frame of a save whose meadow was celebrated before.
TEST(CompletionBinary, TheCelebrationIsOnScreen) {
    const auto shot = [](bool celebratedBefore, stbi_uc out[3]) {
        TempFolder dir;
        const auto save = dir.path / "save.db";
        AllButOneKind(save);
        if (celebratedBefore)
            ExecSql(save, "INSERT OR REPLACE INTO settings VALUES ('CompletedMeadow', 1);");
        const auto png = dir.path / "shot.png";
        // As in the other windowed runs: the GL driver's threads outlive the leak checker's look.
        const auto run = RunCommand("ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" +
                                    std::string(MM_GAME_EXE) +
                                    "' --bot --seed 1 --frames 600 --size 540x960 "
                                    "--screenshot '" +
                                    png.string() + "' --save '" + save.string() + "'");
        if (run.exitCode == 1 && run.output.find("cannot take a screenshot") != std::string::npos)
            return false;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
        EXPECT_NE(pixels, nullptr);
        if (!pixels)
            return false;
        // Inside the panel, left of its button: clear of every picture and line on it.
        const stbi_uc* p = pixels + (static_cast<size_t>(h * 700 / 960) * w + w * 75 / 540) * 3;
        std::copy(p, p + 3, out);
        stbi_image_free(pixels);
        return true;
    };
    const auto cream = [](const stbi_uc* c) { return c[0] > 240 && c[1] > 230 && c[2] > 205 && c[2] < 240; };
    stbi_uc celebrated[3], before[3];
    if (!shot(false, celebrated) || !shot(true, before))
        GTEST_SKIP() << "no GL context here";
    EXPECT_TRUE(cream(celebrated)) << int(celebrated[0]) << " " << int(celebrated[1]) << " "
                                   << int(celebrated[2]);
    EXPECT_FALSE(cream(before)) << int(before[0]) << " " << int(before[1]) << " " << int(before[2]);
}

}  // namespace
}  // namespace mm::test
