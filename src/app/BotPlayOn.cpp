// The bot after the tutorial: it farms the open fields, sells when it carries a few monsters, keeps
// balls of the levels its fields need, and pays for the cheapest plot for sale once it can, as
// BotPlan decides. It still plays through the stick and taps alone.
#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

#include "app/Bot.h"
#include "economy/CoinNumberController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "flow/EmptyPlotController.h"
#include "flow/GameManager.h"
#include "game/SaveKeys.h"
#include "game/SavedAmount.h"
#include "monsters/CreatureController.h"
#include "monsters/GrassController.h"
#include "monsters/MonsterSpawner.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "player/MainCharacterController.h"

namespace mm {

namespace {

constexpr float kByTheField = 2.2f;  // near enough to a field to reach a patch in a few steps
constexpr float kInTheArea = 0.5f;
constexpr double kCoinsLand = 1.2;     // after a sale, the last coins land and fly in
constexpr double kCoinsSettle = 0.4;   // the coin counter counts for 0.3 s after a purchase
constexpr double kStalled = 2.5;       // in an area that did not react: step out and in again
constexpr double kWaitForMonster = 4;  // a monster near that is never offered is not waited for
constexpr double kGiveUpErrand = 40;
constexpr float kStepOut = 3;
constexpr float kStepAside = 1.5f;
constexpr double kNothingCame = 1;
constexpr double kDetourAtMost = 2;
constexpr double kLookAtTheBook = 1.5;
constexpr double kBookCloses = 0.6;  // the book's closing takes 0.4 s
// A mask of the bits below the first tier-2 kind: were that kind 3, the mask would be 0b111, and
// any bit left outside it would mean a tier-2 kind.
constexpr unsigned kTier1Kinds = (1u << names::kFirstTier2Kind) - 1;

// A negative index reads the key as it stands; otherwise the key is built from index and suffix.
// The default is 0, so a value never saved counts as none.
int Stored(std::string_view key, int index = -1, std::string_view suffix = {}) {
    const Store& store = *Services::Get().store;
    return index < 0 ? store.GetInt(key, 0) : store.GetInt(keys::IndexedKey(key, index, suffix), 0);
}

// Plot n's unlock object: the child that takes its payments.
GameObject* UnlockOf(const GameObject& plot) {
    for (const ObjectRef& child : plot.Children())
        if (GameObject* c = child.Get(); c && c->GetBehaviour<EmptyPlotController>())
            return c;
    return nullptr;
}

// Plot 0 is the starting field, a direct child of the map; the other plots keep theirs deeper,
// under the meadow.
GameObject* FieldOf(const GameManager& manager, int plot) {
    if (plot == 0)
        return manager.MapChild(names::kStartingField);
    const std::array path{plot, names::kPlotMeadow, names::kMeadowField};
    return manager.MapChild(path);
}

// Without a map this is 0, so loops bounded by it never run and their bodies may use the map
// without a check. The count includes child 0, which is why the loops over plots that can be
// bought start at 1.
int PlotCount(const GameManager& manager) {
    const GameObject* map = manager.map.Get();
    return map ? map->ChildCount() : 0;
}

const char* ErrandName(Errand e) {
    switch (e) {
        case Errand::Sell:
            return "sell";
        case Errand::Shop:
            return "shop";
        case Errand::PayForPlot:
            return "pay for a plot";
        case Errand::Farm:
            break;
    }
    return "farm";
}

}  // namespace

// Works by difference: each call compares the stored counts with those of the call before, then
// keeps the new ones. View reads the kept numbers, so its picture is as fresh as the last call
// here.
void Bot::Observe() {
    const double at = now;
    bool soldNow = false;
    for (int kind = 0; kind < names::kKinds; ++kind) {
        // A rise is a catch and a fall is a sale: 2 to 5 adds 3 to this kind's catches, 5 to 0
        // adds 5 to the monsters sold.
        const int n = Stored(keys::kMonster, kind);
        if (observed && n > carriedBefore[kind])
            caught[kind] = AddAmounts(caught[kind], n - carriedBefore[kind]);
        if (observed && n < carriedBefore[kind]) {
            monstersSold = AddAmounts(monstersSold, carriedBefore[kind] - n);
            soldNow = true;
        }
        carriedBefore[kind] = n;
    }
    if (soldNow) {
        // Monsters of one sale may leave over several frames, so a fall within 2 s of the last one
        // belongs to the same sale. Falls at 10, 11.5 and 13 s count once, because lastSoldAt
        // moves along with each.
        if (at - lastSoldAt > 2)
            ++sales;
        lastSoldAt = at;
    }
    const int level1 = HyperballController::instance ? HyperballController::instance->GetBalls() : 0;
    const int level2 = Hyperball2Controller::instance ? Hyperball2Controller::instance->GetBalls() : 0;
    const int coins = CoinNumberController::instance ? CoinNumberController::instance->GetCoins() : 0;
    if (observed) {
        // Only rises count as balls bought; a thrown ball lowers the stock and is clipped to 0
        // here.
        level1Bought += std::max(0, level1 - level1Before);
        level2Bought += std::max(0, level2 - level2Before);
        if (coins > coinsBefore)
            coinsEarned = AddAmounts(coinsEarned, coins - coinsBefore);
        // Spending counts as a change as well as earning, since InTheShop waits on this time
        // before it taps again.
        if (coins != coinsBefore)
            coinsChangedAt = at;
    }
    level1Before = level1;
    level2Before = level2;
    coinsBefore = coins;
    if (coinsHeld.empty() || at >= coinsHeld.back().first + kCoinSampleEvery)
        coinsHeld.emplace_back(at, coins);

    // The mask is rebuilt from the store on each call; the old one is kept to tell which bits are
    // new.
    const unsigned caughtBefore = caughtKinds;
    caughtKinds = 0;
    for (int kind = 0; kind < names::kKinds; ++kind)
        if (Stored(keys::kMonsterCaught, kind) == 1) {
            caughtKinds |= 1u << kind;
            // Kinds in the book at launch were caught in an earlier game.
            if (observed && !(caughtBefore & (1u << kind)))
                kindsFirstCaught.emplace_back(kind, at);
        }
    const int kinds = std::popcount(caughtKinds);
    if (kinds >= 6 && !sixKindsAt)
        sixKindsAt = at;
    // plotsOwned is counted afresh each call, while ownedPlots only gains bits, so a plot enters
    // plotsOpened at most once.
    plotsOwned = 0;
    if (const GameManager* manager = GameManager::instance)
        for (int plot = 1; plot < PlotCount(*manager); ++plot) {
            if (Stored(keys::kPlot, plot) != 1)
                continue;
            ++plotsOwned;
            // Plots owned at launch were bought in an earlier game.
            const unsigned bit = 1u << plot;
            if (!(ownedPlots & bit) && observed)
                plotsOpened.push_back({plot, at, coins});
            ownedPlots |= bit;
        }
    if (plotsOwned >= 5 && !fivePlotsAt)
        fivePlotsAt = at;
    if (const MainCharacterController* c = MainCharacterController::instance; c && !followerMetAt)
        if (const GameObject* follower = c->follower.Get(); follower && follower->ActiveInHierarchy())
            followerMetAt = at;
    // Set last, so the whole first call only takes starting values. Set earlier, monsters, balls
    // and coins loaded from a save would be reported as caught, bought and earned.
    observed = true;
}

// Builds the snapshot BotPlan decides on, mostly from the numbers Observe kept, so choices and
// tallies rest on the same counts.
BotView Bot::View() const {
    BotView v;
    v.coins = coinsBefore;
    v.level1 = level1Before;
    v.level2 = level2Before;
    for (const int n : carriedBefore)
        v.carried = AddAmounts(v.carried, n);
    v.freeLevel2 = ArrowAtTheShop();
    // Any one of three signs is enough. The field memory starts empty with each Bot, so after a
    // restart the saved tutorial flag is what still tells of tier 2.
    v.tier2Met =
        v.freeLevel2 || Stored(keys::kTutorialLvl2) == 1 ||
        std::any_of(fields.begin(), fields.end(), [](const FieldMet& f) { return f.kinds & ~kTier1Kinds; });
    if (const GameManager* manager = GameManager::instance)
        for (int plot = 1; plot < PlotCount(*manager); ++plot) {
            const GameObject* unlock = UnlockOf(*manager->map.Get()->Child(plot));
            // A plot is for sale when its unlock object shows its markers and the store does not
            // yet have it as owned.
            const GameObject* markers = unlock ? unlock->Child(names::kUnlockMarkers) : nullptr;
            if (markers && markers->ActiveInHierarchy() && Stored(keys::kPlot, plot) != 1)
                v.forSale.push_back({plot, Stored(keys::kPlot, plot, keys::kRemaining)});
        }
    return v;
}

// Finds the field's entry or adds an empty one. Adding can move the vector's elements, so a
// returned reference must not be kept across a call for another field.
Bot::FieldMet& Bot::Memory(GameObject& field) {
    for (FieldMet& f : fields)
        if (f.field == ObjectRef(&field))
            return f;
    fields.push_back({ObjectRef(&field)});
    return fields.back();
}

// Monsters already given up are left out; otherwise the bot would stand still beside one it has
// just decided to leave.
bool Bot::MonsterComing(const Scene& scene) const {
    for (GameObject* monster : scene.FindAllWithTag(names::kMonsterTag)) {
        if (!monster->ActiveInHierarchy() || glm::distance(Ground(*monster), Here()) >= kMonsterAtHand)
            continue;
        if (std::find(lettingGo.begin(), lettingGo.end(), ObjectRef(monster)) == lettingGo.end())
            return true;
    }
    return false;
}

// A monster on offer: thrown at, asked about once, or left behind.
bool Bot::OnOffer(Scene& scene, const BotView& v) {
    MainCharacterController& c = *MainCharacterController::instance;
    GameObject* monster = c.currentMonster.Get();
    GameObject* panel = c.buttons.Get();
    const CreatureController* creature = monster ? monster->GetBehaviour<CreatureController>() : nullptr;
    // False means nothing is on offer, and PlayOn goes on to its other checks in the same frame.
    if (!creature || !panel || !panel->ActiveInHierarchy())
        return false;
    if (std::find(lettingGo.begin(), lettingGo.end(), ObjectRef(monster)) != lettingGo.end())
        return false;
    // The same monster stays on offer for many frames; metMonster makes it count once in its
    // field's memory, which FieldValue later relies on for its kinds and its number met.
    if (metMonster != ObjectRef(monster)) {
        metMonster = monster;
        if (MonsterSpawner* spawner = MonsterSpawner::Of(*monster)) {
            FieldMet& f = Memory(spawner->Object());
            f.kinds |= 1u << creature->myIndex;
            ++f.met;
        }
    }
    const Offer offer =
        BotPlan::Meet(creature->myIndex, v.level1, v.level2, Stored(keys::kTutorialLvl2) == 1);
    // A monster it has no level-2 ball for is pressed at once: when the tap has gone through,
    // askedAbout names it, and the next time round it falls through to being let go.
    if (offer == Offer::Throw || (offer == Offer::AskForLevel2 && askedAbout != ObjectRef(monster))) {
        stick.reset();
        if (TapIfShown(scene, panel->Child(names::kCaptureButton),
                       offer == Offer::Throw ? "tap the capture button"
                                             : "tap the capture button without a level-2 ball") &&
            offer == Offer::AskForLevel2)
            askedAbout = monster;
        return true;
    }
    // Once listed, the monster is skipped both here and in MonsterComing, so the bot can walk off
    // while the capture button still shows. Returning false lets it start in this same frame.
    lettingGo.push_back(monster);
    Note("let the monster go: no ball for it");
    return false;
}

// The shop open: the balls the plan asks for, one tap each, then the close control.
bool Bot::InTheShop(Scene& scene, const BotView& v) {
    GameManager& manager = *GameManager::instance;
    GameObject* shop = manager.hyperballPopUp.Get();
    if (!shop || !shop->ActiveInHierarchy())
        return false;
    // PlayOn takes a shop errand as done when this is set and the shop no longer shows.
    shopSeenOpen = true;
    stick.reset();
    // The counter shows a purchase as it counts down; a thumb waits for the number to stop.
    if (now - coinsChangedAt < kCoinsSettle)
        return true;
    // Buys only when it came to shop. If the shop opens during another errand, next is 0 and it is
    // simply closed.
    const int next = onErrand && errand.errand == Errand::Shop ? BotPlan::NextBall(v) : 0;
    GameObject* level1 =
        HyperballController::instance ? HyperballController::instance->button.Get() : nullptr;
    GameObject* level2 =
        Hyperball2Controller::instance ? Hyperball2Controller::instance->button.Get() : nullptr;
    if (next == 2)
        TapIfShown(scene, level2, v.freeLevel2 ? "take the free level-2 ball" : "buy a level-2 ball");
    else if (next == 1)
        TapIfShown(scene, level1, "buy a level-1 ball");
    else
        TapIfShown(scene, ButtonThatCalls(*shop, names::kDeactivateHyperballPopUp), "close the shop");
    return true;
}

// The book open: a look at the new kind, then the close control.
bool Bot::InTheBook(Scene& scene) {
    GameObject* book = GameManager::instance->monsterpedia.Get();
    const GameObject* page = book ? book->Child(names::kPopUpPanel) : nullptr;
    if (!page || !page->ActiveInHierarchy())
        return false;
    stick.reset();
    // The first delay leaves the page up for a look: opened at 20 s, it is closed after 21.5 s.
    // The second stops a further tap on the close control while the page still shows during its
    // closing.
    if (now - bookOpenedAt > kLookAtTheBook && now - bookClosedAt > kBookCloses &&
        TapIfShown(scene, ButtonThatCalls(*book, names::kDeactivateMonsterpedia), "close the book"))
        bookClosedAt = now;
    return true;
}

// Waiting for the grass or for coins, it opens the book when its badge tells of a new kind.
bool Bot::LookAtTheBook(Scene& scene) {
    GameObject* button = GameManager::instance->monsterpediaButton.Get();
    const GameObject* badge = button ? button->Child(names::kNewEntryBadge) : nullptr;
    if (!badge || !badge->ActiveInHierarchy() ||
        !TapIfShown(scene, button, "open the book to see the new kind"))
        return false;
    // Reached only when the tap was made, so the look is timed and counted from a real opening.
    bookOpenedAt = now;
    ++bookLooks;
    return true;
}

// Scores the open fields and their shaking patches in one pass. A shaking patch anywhere beats
// waiting by a field, even one with a better score, as the patch branch comes first.
void Bot::Farm(Scene& scene, const BotView& v) {
    const GameManager& manager = *GameManager::instance;
    const Vec2 here = Here();
    GameObject* bestPatch = nullptr;
    GameObject* bestField = nullptr;
    float patchScore = 0, fieldScore = 0;
    const std::span<const int> prices =
        manager.dB ? std::span<const int>(manager.dB->monsterPrices) : std::span<const int>();
    for (int plot = 0; plot < PlotCount(manager); ++plot) {
        GameObject* field = FieldOf(manager, plot);
        if (!field || !field->ActiveInHierarchy() || !field->GetBehaviour<MonsterSpawner>())
            continue;
        const FieldMet& memory = Memory(*field);
        const float value =
            BotPlan::FieldValue(memory.kinds, memory.met, caughtKinds, v.level1, v.level2, prices);
        // A field worth 0 has nothing its balls can catch, and Score would divide by that 0.
        if (value <= 0)
            continue;
        // Lower is better, and value can outweigh distance: 8 away at value 20 scores (8 + 12) /
        // 20 = 1, while 28 away at value 80 scores (28 + 12) / 80 = 0.5 and wins.
        const float toField = BotPlan::Score(glm::distance(here, Ground(*field)), value);
        if (!bestField || toField < fieldScore) {
            bestField = field;
            fieldScore = toField;
        }
        for (int row = names::kFirstRow; row < names::kRowsEnd; ++row)
            for (int i = names::kFirstPatch; i < names::kPatchesEnd; ++i) {
                GameObject* patch = field->Child(row) ? field->Child(row)->Child(i) : nullptr;
                const GrassController* grass = patch ? patch->GetBehaviour<GrassController>() : nullptr;
                if (!grass || !grass->shaking)
                    continue;
                // Patches of one field share its value, so among them the nearest wins; across
                // fields value counts too.
                const float score = BotPlan::Score(glm::distance(here, Ground(*patch)), value);
                if (!bestPatch || score < patchScore) {
                    bestPatch = patch;
                    patchScore = score;
                }
            }
    }
    if (bestPatch) {
        if (glm::distance(here, Ground(*bestPatch)) < kAtThePatch) {
            // Already standing in the patch when it began to shake: nothing enters it, so step out.
            if (stoppedAt != ObjectRef(bestPatch)) {
                // The first frame inside this patch starts the clock; later frames compare against
                // it, so a monster gets kNothingCame seconds to appear.
                stoppedAt = bestPatch;
                stoppedSince = now;
            } else if (now - stoppedSince > kNothingCame) {
                // Steps straight away from the patch's middle. From 0.3 off it, the detour lies
                // 1.8 off, well outside the 0.7 that counts as in the patch. Almost on the middle
                // there is no usable direction, and normalizing a zero vector would not give one,
                // so a fixed one is taken.
                const Vec2 away = here - Ground(*bestPatch);
                detour = here + (glm::length(away) > 0.05f ? glm::normalize(away) : Vec2(0, -1)) * kStepAside;
                detourSince = now;
                // Forgotten so that walking in again starts a fresh wait.
                stoppedAt = {};
            }
            stick.reset();
            Note("stop for the monster");
            return;
        }
        WalkTo(scene, {bestPatch, Ground(*bestPatch), false, "walk into a shaking patch"});
        return;
    }
    // No open field is worth anything with the balls in stock, so there is nowhere to walk.
    if (!bestField) {
        stick.reset();
        Note("stand: no field to catch on");
        return;
    }
    if (glm::distance(here, Ground(*bestField)) < kByTheField) {
        stick.reset();
        if (!LookAtTheBook(scene))
            Note("wait by a field for a patch to shake");
        return;
    }
    WalkTo(scene, {bestField, Ground(*bestField), false, "walk to a field"});
}

// One frame of play, as a ladder: open windows and the capture ring, a monster on offer, a catch
// under way, the pause after a sale, a detour, and last the errand or farming. A rung that handles
// the frame returns, so the lower ones do not steer against it.
void Bot::PlayOn(Scene& scene) {
    MainCharacterController& c = *MainCharacterController::instance;
    GameManager& manager = *GameManager::instance;
    // Drops entries whose monster no longer exists, so the list does not grow through a long game.
    std::erase_if(lettingGo, [](const ObjectRef& m) { return !m.Get(); });
    const BotView v = View();
    if (InTheShop(scene, v) || InTheBook(scene) || TapTheRing(scene, c))
        return;
    if (OnOffer(scene, v))
        return;
    if (c.throwingBall || c.catchingHyperMonster || MonsterComing(scene)) {
        if (waitingSince < 0)
            waitingSince = now;
        // Something near that is never offered is not worth standing for.
        if (now - waitingSince > kWaitForMonster)
            for (GameObject* m : scene.FindAllWithTag(names::kMonsterTag))
                if (glm::distance(Ground(*m), Here()) < kMonsterAtHand)
                    lettingGo.push_back(m);
        stick.reset();
        Note("wait for the catch");
        return;
    }
    // Each wait is timed from its own start; without this reset a later monster would be given up
    // at once.
    waitingSince = -1;
    if (now < holdUntil) {
        stick.reset();
        LookAtTheBook(scene);
        return;
    }

    // The errand in hand: done, or given up on?
    if (onErrand) {
        bool done = now - errandSince > kGiveUpErrand;
        switch (errand.errand) {
            case Errand::Sell:
                // The last monster is gone but its coins may still be on the way. The hold keeps
                // BotPlan from choosing the next errand by a coin count that is too low.
                if (v.carried == 0) {
                    done = true;
                    holdUntil = now + kCoinsLand;
                }
                break;
            case Errand::Shop:
                // InTheShop returns earlier while the shop shows, so at this point a shop seen
                // open has been closed again.
                done = done || shopSeenOpen;
                break;
            case Errand::PayForPlot:
                // Paying ends when the plot is owned, the coins run out, or the plot is no longer
                // offered.
                done = done || Stored(keys::kPlot, errand.plot) == 1 || v.coins == 0 ||
                       std::none_of(v.forSale.begin(), v.forSale.end(),
                                    [&](const BotView::PlotForSale& p) { return p.number == errand.plot; });
                break;
            case Errand::Farm:
                done = true;
                break;
        }
        // The level-2 ball tutorial sends it to the shop from whatever it was doing.
        if (v.freeLevel2 && errand.errand != Errand::Shop)
            done = true;
        if (done)
            onErrand = false;
        // Only a finished sale sets a hold that is still running here. The errand is already
        // cleared, so the next one is chosen in the first frame after the hold.
        if (done && now < holdUntil) {
            stick.reset();
            return;
        }
    }
    if (!onErrand) {
        errand = BotPlan::Next(v);
        // Farming is not held as an errand, so BotPlan is asked again each frame while it farms
        // and a fifth monster or enough coins takes effect at once.
        onErrand = errand.errand != Errand::Farm;
        errandSince = now;
        shopSeenOpen = false;
        stalledSince = -1;
        if (onErrand)
            Note(std::string("errand: ") + ErrandName(errand.errand));
    }

    // A step out: of an area that did not react, or of a patch that began to shake round it.
    if (detour) {
        // The time limit ends a step toward a spot it cannot reach.
        if (glm::distance(Here(), *detour) < kInTheArea || now - detourSince > kDetourAtMost) {
            detour.reset();
        } else {
            WalkTo(scene, {ObjectRef(), *detour, false, "step out and walk in again"});
            return;
        }
    }
    // Walks to an area's middle and keeps steering there, since standing in it is what makes it
    // act. It also notices when nothing happens.
    const auto area = [&](const std::span<const int> path, const char* what) {
        GameObject* target = manager.MapChild(path);
        if (!target)
            return;
        const Vec2 point = Ground(*target);
        if (glm::distance(Here(), point) < kInTheArea) {
            if (stalledSince < 0)
                stalledSince = now;
            // After 2.5 s in the middle with the errand still open, it aims 3 units back in y so
            // that it leaves and enters afresh. The detour is followed from the next frame on.
            if (now - stalledSince > kStalled) {
                detour = point - Vec2(0, kStepOut);
                detourSince = now;
                stalledSince = -1;
            }
        } else {
            // Away from the middle the clock is cleared, so only an unbroken stay counts as a
            // stall.
            stalledSince = -1;
        }
        WalkTo(scene, {target, point, false, what});
    };
    switch (errand.errand) {
        case Errand::Sell:
            area(names::kSellingArea, "stand in the selling area until the sale is over");
            return;
        case Errand::Shop:
            area(names::kBuyingArea, "walk into the shop");
            return;
        case Errand::PayForPlot:
            if (GameObject* plot = manager.map.Get()->Child(errand.plot)) {
                // The push flag makes it lean on toward the plot after the walkable ground ends.
                // If the map has no such child, it farms this frame instead.
                WalkTo(scene, {plot, Ground(*plot), true, "lean on plot " + std::to_string(errand.plot)});
                return;
            }
            break;
        case Errand::Farm:
            break;
    }
    Farm(scene, v);
}

nlohmann::json Bot::PlayOnReport() const {
    nlohmann::json byKind = nlohmann::json::object();
    for (int kind = 0; kind < names::kKinds; ++kind)
        if (caught[kind] > 0)
            byKind[std::to_string(kind)] = caught[kind];
    nlohmann::json plots = nlohmann::json::array();
    // Times are cut to hundredths of a second to keep the dump readable: 12.3456 becomes 12.35.
    const auto rounded = [](double t) { return std::round(t * 100) / 100; };
    for (const Opening& opening : plotsOpened)
        plots.push_back({{"plot", opening.plot}, {"time", rounded(opening.time)}, {"coins", opening.coins}});
    nlohmann::json kinds = nlohmann::json::array();
    for (const auto& [kind, at] : kindsFirstCaught)
        kinds.push_back({{"kind", kind}, {"time", rounded(at)}});
    nlohmann::json held = nlohmann::json::array();
    for (const auto& [at, coins] : coinsHeld)
        held.push_back({rounded(at), coins});
    // An event that has not happened is written as null, which keeps it apart from one at time 0.
    const auto time = [&](const std::optional<double>& t) {
        return t ? nlohmann::json(rounded(*t)) : nlohmann::json();
    };
    return {{"catchesByKind", byKind},
            {"kindsCaught", std::popcount(caughtKinds)},
            {"sales", sales},
            {"monstersSold", monstersSold},
            {"coinsEarned", coinsEarned},
            {"plotsOwned", plotsOwned},
            {"plotsOpened", plots},
            {"kindsFirstCaught", kinds},
            {"coinsHeld", held},
            {"ballsBought", {{"level1", level1Bought}, {"level2", level2Bought}}},
            {"fivePlotsAt", time(fivePlotsAt)},
            {"sixKindsAt", time(sixKindsAt)},
            {"followerMetAt", time(followerMetAt)},
            {"bookLooks", bookLooks}};
}

}  // namespace mm
