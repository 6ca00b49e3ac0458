// The game stopped at chosen moments of play, 200 times over four saves, four in five with SIGKILL
// and the others cleanly, each save looked at after every stop (see support/CrashHarness.h).
// MM_CRASH_KILLS sets the stops per save for a long run (tools/long-runs crash).
#include <gtest/gtest.h>

#include "support/CrashHarness.h"

namespace mm::test {
namespace {

class CrashSafety : public ::testing::TestWithParam<uint64_t> {};

TEST_P(CrashSafety, EveryKillLeavesASaveTheGameCouldHaveHad) {
    TempFolder dir;
    CrashHarness harness(dir.path, GetParam());
    const CrashRounds rounds = harness.Run(KillsToRun(50));
    std::cout << "seed " << GetParam() << ": " << rounds.kills << " kills, " << rounds.cleanStops
              << " clean stops, " << rounds.duringPayments << " during plot payments, " << rounds.duringSales
              << " during sales, " << rounds.duringCaptures << " during captures, " << rounds.offThePath
              << " off the rehearsal's path; at the end " << rounds.plotsOwned << " plots owned, "
              << rounds.kindsCaught << " kinds caught, " << rounds.coins << " coins\n";
    // Kills in the middle of a sale and of a capture at the least; payments are short and rarer.
    EXPECT_GT(rounds.duringSales, 0);
    EXPECT_GT(rounds.duringCaptures, 0);
}

INSTANTIATE_TEST_SUITE_P(FourSaves, CrashSafety, ::testing::Values(1, 2, 3, 4));

}  // namespace
}  // namespace mm::test
