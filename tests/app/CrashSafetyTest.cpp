// The game killed with SIGKILL at chosen moments of play, 200 times over four saves, each save
// looked at after every kill (see support/CrashHarness.h). MM_CRASH_KILLS sets the kills per save
// for a long run (tools/crash-soak).
#include <gtest/gtest.h>

#include "support/CrashHarness.h"

namespace mm::test {
namespace {

class CrashSafety : public ::testing::TestWithParam<uint64_t> {};

TEST_P(CrashSafety, EveryKillLeavesASaveTheGameCouldHaveHad) {
    TempFolder dir;
    CrashHarness harness(dir.path, GetParam());
    const CrashRounds rounds = harness.Run(KillsToRun(50));
    std::cout << "seed " << GetParam() << ": " << rounds.kills << " kills, " << rounds.duringPayments
              << " during plot payments, " << rounds.duringSales << " during sales, " << rounds.duringCaptures
              << " during captures; at the end " << rounds.plotsOwned << " plots owned, "
              << rounds.kindsCaught << " kinds caught, " << rounds.coins << " coins\n";
    EXPECT_GT(rounds.duringPayments + rounds.duringSales + rounds.duringCaptures, rounds.kills / 4)
        << "the kills came at the moments that matter";
}

INSTANTIATE_TEST_SUITE_P(FourSaves, CrashSafety, ::testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace mm::test
