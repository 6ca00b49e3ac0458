// The shipped game played by the bot for a long while: what it keeps alive (objects, clones, tweens,
// routines, physics objects, heap) must stay bounded, minute after minute. MM_SOAK_MINUTES sets the game time
// for a long run (tools/long-runs soak runs an hour).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "app/Bot.h"
#include "app/Game.h"
#include "app/HeadlessRunner.h"
#include "platform/PhysicsWorld.h"
#include "platform/Tweens.h"
#include "support/CrashHarness.h"
#include "support/GameProcess.h"
#include "support/HeadlessGame.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MM_HEAP_FROM_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MM_HEAP_FROM_SANITIZER 1
#endif
#ifdef MM_HEAP_FROM_SANITIZER
// The sanitizer's allocator keeps its own count (its header does not come with every compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace mm::test {
namespace {

// Bytes of heap in use now (freed blocks the sanitizer still holds back do not count).
size_t HeapInUse() {
#ifdef MM_HEAP_FROM_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

struct Census {
    size_t objects = 0, tweens = 0, routines = 0, physics = 0, heap = 0;

    static Census Take(Scene& scene) {
        return {scene.ObjectCount(), scene.GetSystem<Tweens>()->ActiveCount(), scene.RoutineCount(),
                scene.GetSystem<PhysicsWorld>()->ProxyCount(), HeapInUse()};
    }
    void KeepPeak(const Census& c) {
        objects = std::max(objects, c.objects);
        tweens = std::max(tweens, c.tweens);
        routines = std::max(routines, c.routines);
        physics = std::max(physics, c.physics);
        heap = std::max(heap, c.heap);
    }
};

std::ostream& operator<<(std::ostream& out, const Census& c) {
    return out << c.objects << " objects, " << c.tweens << " tweens, " << c.routines << " routines, "
               << c.physics << " physics objects, " << c.heap / 1024 << " KiB heap";
}

TEST(Soak, APlayedGameKeepsWhatItHoldsBounded) {
    const char* minutesText = std::getenv("MM_SOAK_MINUTES");
    const int minutes = minutesText && std::atoi(minutesText) > 0 ? std::atoi(minutesText) : 4;
    TempFolder dir;
    const auto save = dir.path / "save.db";
    MakeReturningPlayersSave(save);
    Game game(HeadlessOptions(save, 7));
    std::string error;
    ASSERT_TRUE(game.Build(error) && game.Begin(error)) << error;
    Scene& scene = game.GetScene();
    Services& services = game.GetServices();
    Bot bot;

    const Census start = Census::Take(scene);
    Census firstHalf, secondHalf;
    constexpr int kFramesPerMinute = 3600;
    for (int minute = 0; minute < minutes; ++minute) {
        Census peak;
        for (int frame = 0; frame < kFramesPerMinute; ++frame) {
            bot.Apply(scene.Time() + kFixedStep, services.input, scene);
            game.Step(kFixedStep);
            if (frame % 60 == 0)
                peak.KeepPeak(Census::Take(scene));
        }
        (minute < minutes / 2 ? firstHalf : secondHalf).KeepPeak(peak);
    }
    const Census end = Census::Take(scene);
    int64_t plots = 0, kinds = 0;
    for (const auto& [key, value] : services.store->All()) {
        plots += key.starts_with(keys::kPlot) && !key.ends_with(keys::kRemaining) && value == 1;
        kinds += key.starts_with(keys::kMonsterCaught) && value == 1;
    }
    std::cout << minutes << " minutes of play, " << plots << " plots bought, " << kinds << " kinds caught\n"
              << "  at the start: " << start << "\n  peak, first half: " << firstHalf
              << "\n  peak, second half: " << secondHalf << "\n  at the end: " << end << "\n";

    // Live clones come and go: monsters in the open fields, coins of a sale, effects. More plots mean
    // more of them (each open field's monsters and the villager carrying to it have bodies), so the
    // bounds leave room for the plots opened meanwhile.
    EXPECT_LE(secondHalf.objects, start.objects + 400 + 100 * plots);
    EXPECT_LE(secondHalf.tweens, 200u);
    EXPECT_LE(secondHalf.routines, 100u);
    EXPECT_LE(secondHalf.physics, start.physics + 150 + 10 * plots);
    // Nothing piles up with time: the second half's peaks are near the first's.
    EXPECT_LE(secondHalf.objects, firstHalf.objects * 3 / 2 + 50);
    EXPECT_LE(secondHalf.heap, firstHalf.heap + (16u << 20));
    for (const auto& line : services.log.Lines())
        EXPECT_NE(line.level, Log::Level::Warning) << line.text;
    game.Shutdown();
}

}  // namespace
}  // namespace mm::test
