// The game drawing through SDL's offscreen driver, where a swap shows nothing: its memory must stay
// flat over hundreds of frames, as under a real window. Skipped where no GL context can be made.
#include <gtest/gtest.h>

#include <string>

#include "support/GameProcess.h"

namespace mm::test {
namespace {

TEST(OffscreenFrames, MemoryStaysFlatFromFrameHundredToFrameFourHundred) {
    TempFolder folder;
    const auto run = [&](int frames) {
        return RunGameMeasured(
            {"--frames", std::to_string(frames), "--size", "180x320", "--screenshot",
             (folder.path / "shot.png").string(), "--save", (folder.path / "save.db").string()},
            // The sanitizer would otherwise hold freed memory back, and count it.
            {"SDL_VIDEODRIVER=offscreen", "ASAN_OPTIONS=quarantine_size_mb=0"}, folder.path / "output.txt");
    };
    const MeasuredRun early = run(100);
    if (early.exitCode == 1 && early.output.find("cannot take a screenshot") != std::string::npos)
        GTEST_SKIP() << "no GL context here: " << early.output;
    ASSERT_EQ(early.exitCode, 0) << early.output;
    const MeasuredRun late = run(400);
    ASSERT_EQ(late.exitCode, 0) << late.output;
    // A driver left to queue frames grows by tens of MiB over these 300 frames.
    EXPECT_LT(late.peakMiB - early.peakMiB, 16)
        << "peak " << early.peakMiB << " MiB after 100 frames, " << late.peakMiB << " MiB after 400";
}

}  // namespace
}  // namespace mm::test
