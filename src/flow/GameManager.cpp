/*
 * Brings the map and the caught-kinds record in line with the save at start, then changes both as
 * the player buys plots and catches monsters. A plot is open, for sale with its markers shown, or
 * shut, and switching its parts on and off expresses this. At start the tutorial's launch step
 * runs before the save is read into the map and the record. In play a seller calls CreateThePlot,
 * which stores the plot as open and puts the plots named by that seller up for sale, so sales
 * spread from plot to plot.
 */
#include "flow/GameManager.h"

#include <cassert>
#include <span>

#include "economy/CoinNumberController.h"
#include "economy/CropCountersController.h"
#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "economy/MonsterpediaController.h"
#include "flow/EmptyPlotController.h"
#include "game/SaveKeys.h"
#include "game/SavedAmount.h"
#include "game/SceneNames.h"
#include "game/SoundCues.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/Tween.h"
#include "player/MainCharacterController.h"

namespace mm {

namespace {

constexpr float kPopUpDuration = 0.25f;
// A plot's opening: its burst a little above the ground, gone once its sparks are, and the signs of
// the plots it puts up for sale popping in.
constexpr float kUnlockBurstHeight = 0.5f;
constexpr float kUnlockBurstLife = 2;
constexpr float kSignPop = 0.4f;

// The bridge onto the plot is its child 3 when that is named so.
GameObject* Bridge(const GameObject& plot) {
    // The name has to be checked, because on a plot without a bridge child 3 is the unlock object.
    GameObject* third = plot.Child(names::kPlotBridge);
    return third && third->name == names::kBridge ? third : nullptr;
}

// The plot's unlock object: child 4 behind a bridge at child 3, else child 3.
GameObject* UnlockObject(const GameObject& plot) {
    return plot.Child(Bridge(plot) ? names::kPlotUnlock + 1 : names::kPlotUnlock);
}

EmptyPlotController* Seller(const GameObject& plot) {
    const GameObject* unlock = UnlockObject(plot);
    return unlock ? unlock->GetBehaviour<EmptyPlotController>() : nullptr;
}

// Ground, content (children 0 to 2) and bridge, shown for an open plot and hidden for a shut one.
void ShowPlot(GameObject& plot, bool shown) {
    // Only the renderer is switched, not the plot object itself: the unlock object is a child of
    // the plot and must stay visible while the plot is shut and for sale.
    if (MeshRenderer* ground = plot.GetBehaviour<MeshRenderer>())
        ground->SetEnabled(shown);
    for (int child = 0; child < names::kPlotContent; ++child)
        if (GameObject* content = plot.Child(child))
            content->SetActive(shown);
    if (GameObject* bridge = Bridge(plot))
        bridge->SetActive(shown);
}

// The tutorial's first sale is all the income there is until plot 1 opens.
std::string FirstSaleBuysPlotOneRule(const GameManager& g) {
    if (!g.dB || g.dB->monsterPrices.empty())
        return "dB is not set";
    const GameObject* map = g.map.Get();
    const GameObject* plot = map ? map->Child(1) : nullptr;
    const EmptyPlotController* seller = plot ? Seller(*plot) : nullptr;
    if (!seller)
        return "plot 1 has no EmptyPlotController";
    // An equal price is enough: if kind 0 sells for 50, plot 1 may cost 50 but not 51.
    if (g.dB->monsterPrices[0] < seller->threshold)
        return "plot 1 costs " + std::to_string(seller->threshold) + " but a monster of kind 0 sells for " +
               std::to_string(g.dB->monsterPrices[0]);
    return {};
}

}  // namespace

void GameManager::Describe(TypeBuilder<GameManager>& t) {
    // Its start step rewrites saved values that other start steps read, so it goes first.
    t.Name("GameManager")
        .Single(&instance)
        .StartFirst()
        .Field("hyperballPopUp", &GameManager::hyperballPopUp)
        .Field("creaturesPopUp", &GameManager::creaturesPopUp)
        .Field("monsterpedia", &GameManager::monsterpedia)
        .Field("completionPopUp", &GameManager::completionPopUp)
        .Field("settingsPopUp", &GameManager::settingsPopUp)
        .Field("monsterpediaButton", &GameManager::monsterpediaButton)
        .Field("coinParticle", &GameManager::coinParticle)
        .Field("gainedCanvas", &GameManager::gainedCanvas)
        .Field("unlockVfx", &GameManager::unlockVfx)
        .Field("coinSpawner", &GameManager::coinSpawner)
        .Field("dB", &GameManager::dB)
        .Field("InGameUI", &GameManager::InGameUI)
        .Field("map", &GameManager::map)
        .Field("handTutorial", &GameManager::handTutorial)
        .Rule("one kind-0 monster pays for plot 1", FirstSaleBuysPlotOneRule);
    DescribeSelling(t);
    DescribePanels(t);
}

void GameManager::OnCreate() {
    Services::Get().analytics->Initialize();
    GetScene().targetFrameRate = 60;
}

void GameManager::OnStart() {
    // Goes before the populate calls, so that they read whatever this step has stored.
    AdvanceTutorial(TutorialEvent::Launch);
    // ResetDex clears the stored record as well, so PopulateDex below reads back an empty one.
    if (MainCharacterController::instance && MainCharacterController::instance->onlyeBall)
        ResetDex();
    PopulateMap();
    PopulateDex();
}

bool GameManager::AmITutorial() const {
    // A missing flag counts as 1, so a new save starts in the tutorial.
    return Services::Get().store->GetInt(keys::kTutorial, 1) == 1;
}

// Puts the saved progress back to a new game for as long as the tutorial flag is set, so a
// tutorial that was broken off starts over. The store is written directly where a controller may
// be absent, and the controllers that do exist are reset beside it.
void GameManager::SeeIfTutorialShouldStart() {
    if (!AmITutorial())
        return;
    PointArrowAt(TutorialState::CatchAtStart, false, false);
    Store& store = *Services::Get().store;
    store.SetInt(keys::kCoins, 0);
    if (CoinNumberController* coins = CoinNumberController::instance)
        coins->ResetCoins();
    store.SetInt(keys::kHyperballLvl2, 0);
    if (HyperballController* level1 = HyperballController::instance) {
        level1->RealResetballs();
        // Comes after the reset, so the tutorial begins with three level 1 balls.
        level1->SetBalls(3);
    }
    if (Hyperball2Controller* level2 = Hyperball2Controller::instance)
        level2->RealResetballs();
    if (CropCountersController* crops = CropCountersController::instance)
        crops->ResetInitialList();
    ResetDex();
    ResetMap();
    if (GameObject* hand = handTutorial.Get())
        hand->SetActive(true);
    Services::Get().analytics->Send("Started Tutorial");
}

void GameManager::ResetDex() {
    Store& store = *Services::Get().store;
    // The store and the copy in memory are cleared together, so SeeIfItFirstTime takes each kind
    // as new without another PopulateDex.
    for (int n = 0; n < kCaughtRecordSize; ++n) {
        store.SetInt(keys::MonsterCaught(n), 0);
        alreadyCaught[n] = false;
    }
}

void GameManager::PopulateDex() {
    const Store& store = *Services::Get().store;
    for (int n = 0; n < kCaughtRecordSize; ++n)
        alreadyCaught[n] = store.GetInt(keys::MonsterCaught(n), 0) != 0;
}

// The copy in memory decides. Kind 3 gives true on its first catch and false from then on, also
// after a restart, because the store is written too; only ResetDex makes it new again.
bool GameManager::SeeIfItFirstTime(int index) {
    assert(index >= 0 && index < kCaughtRecordSize);
    if (alreadyCaught[index])
        return false;
    Services::Get().store->SetInt(keys::MonsterCaught(index), 1);
    // True tells the book that the index is a kind, which it must turn into a slot.
    if (MonsterpediaController::instance)
        MonsterpediaController::instance->UnlockCharacter(index, true);
    if (GameObject* button = monsterpediaButton.Get())
        if (GameObject* badge = button->Child(0))
            badge->SetActive(true);
    // Set before the tutorial is told, so a step that looks at the record finds this kind in it.
    alreadyCaught[index] = true;
    AdvanceTutorial(TutorialEvent::FirstCatch, index);
    return true;
}

// Goes down one child index at a time: the path {2, 4} gives child 4 of the map's child 2, and an
// empty path gives the map itself. Once a child is missing, the result stays null through the rest
// of the path.
GameObject* GameManager::MapChild(std::span<const int> path) const {
    GameObject* at = map.Get();
    for (int index : path)
        at = at ? at->Child(index) : nullptr;
    return at;
}

// Index 0 is the starting plot, which is not bought, so 0 and negative numbers give nullptr.
GameObject* GameManager::Plot(int index) const {
    const GameObject* root = map.Get();
    return root && index > 0 ? root->Child(index) : nullptr;
}

void GameManager::PopulateMap() {
    const GameObject* root = map.Get();
    if (!root)
        return;
    const Store& store = *Services::Get().store;
    // Say plot 1 is stored as open, plot 2 is not, and plot 1 names plot 2. Step 1 shows plot 1
    // and puts plot 2 up for sale; step 2 then hides plot 2's ground and content but leaves its
    // sign. Plot 1 needs a case of its own, so that there is a first plot to buy on a new save.
    for (int n = 1; n < root->ChildCount(); ++n) {
        if (store.GetInt(keys::Plot(n), 0) == 1)
            CreateUnlockedPlot(n);
        else if (n == 1)
            CreateLockedPlot(1);
        else
            CreateMegaLockedPlot(n);
    }
    // Has to wait for the whole loop, since it looks at which signs are showing.
    OpenPaidPlots();
}

// A game stopped between a plot's last coin and its opening: a plot for sale with nothing left to
// pay opens now. A free plot (price 0) still waits for the player to step on it.
void GameManager::OpenPaidPlots() {
    // PopulateMap has already returned if the map is not set, so the root is used here without a
    // check.
    const GameObject* root = map.Get();
    const Store& store = *Services::Get().store;
    // Opening a plot can put one with a lower number up for sale, which the current pass has
    // already gone by, so passes repeat until one opens nothing. This ends, because CreateThePlot
    // stores each opened plot as 1 and the condition below then skips it.
    for (bool opened = true; opened;) {
        opened = false;
        for (int n = 1; n < root->ChildCount(); ++n) {
            const GameObject* unlock = UnlockObject(*root->Child(n));
            const EmptyPlotController* seller =
                unlock ? unlock->GetBehaviour<EmptyPlotController>() : nullptr;
            const std::string remaining = keys::PlotRemaining(n);
            const GameObject* markers = unlock ? unlock->Child(0) : nullptr;
            // An active unlock object with active markers means for sale. HasKey keeps a plot with
            // no stored remainder from counting as paid.
            if (seller && seller->threshold > 0 && unlock->ActiveSelf() && markers && markers->ActiveSelf() &&
                store.GetInt(keys::Plot(n), 0) != 1 && store.HasKey(remaining) &&
                ReadSavedAmount(remaining, 1, seller->threshold, seller->threshold) == 0) {
                CreateThePlot(n);
                opened = true;
            }
        }
    }
}

// Changes the store alone; the plots on screen keep their look until PopulateMap next runs.
void GameManager::ResetMap() {
    const GameObject* root = map.Get();
    if (!root)
        return;
    Store& store = *Services::Get().store;
    for (int n = 1; n < root->ChildCount(); ++n) {
        store.SetInt(keys::Plot(n), 0);
        // The full price is written, not a zero, which OpenPaidPlots would take for a finished
        // payment.
        if (const EmptyPlotController* seller = Seller(*root->Child(n)))
            store.SetInt(keys::PlotRemaining(n), seller->threshold);
    }
}

// The quiet counterpart of CreateThePlot for plots already open in the save: no spring, burst,
// sound or tutorial step, and nothing is stored.
void GameManager::CreateUnlockedPlot(int index) {
    GameObject* plot = Plot(index);
    if (!plot)
        return;
    ShowPlot(*plot, true);
    GameObject* unlock = UnlockObject(*plot);
    if (!unlock)
        return;
    unlock->SetActive(false);
    if (const EmptyPlotController* seller = unlock->GetBehaviour<EmptyPlotController>())
        for (const ObjectRef& area : seller->unlockAreas)
            if (area)
                CreateLockedPlot(area->SiblingIndex());
}

void GameManager::CreateLockedPlot(int index) {
    GameObject* plot = Plot(index);
    // A plot already bought stays open, whichever open plot names it.
    if (!plot || Services::Get().store->GetInt(keys::Plot(index), 0) == 1)
        return;
    ShowPlot(*plot, false);
    if (GameObject* unlock = UnlockObject(*plot)) {
        // Both levels are switched on, because the seller takes a payment only while its markers
        // are active, and OpenPaidPlots checks both.
        unlock->SetActive(true);
        if (GameObject* markers = unlock->Child(names::kUnlockMarkers))
            markers->SetActive(true);
    }
}

void GameManager::PopSign(int index) {
    GameObject* plot = Plot(index);
    GameObject* unlock = plot ? UnlockObject(*plot) : nullptr;
    GameObject* markers = unlock ? unlock->Child(names::kUnlockMarkers) : nullptr;
    // Noted before CreateLockedPlot changes it, so a sign that is already on screen, put there by
    // another open plot, does not shrink and pop a second time.
    const bool shown = markers && markers->ActiveInHierarchy();
    CreateLockedPlot(index);
    // If the sign is still hidden here, the plot was not put up for sale, for instance because it
    // is already bought.
    if (!markers || shown || !markers->ActiveInHierarchy())
        return;
    markers->localScale = Vec3(0);
    TweenScale(*markers, 1, kSignPop).SetEase(Ease::OutBack).OutliveCreator();
}

void GameManager::CreateMegaLockedPlot(int index) {
    // The unlock object is left alone on purpose: an open plot with a lower number may already
    // have put this one up for sale, and hiding it here would undo that.
    if (GameObject* plot = Plot(index))
        ShowPlot(*plot, false);
}

// Serves both a payment that finishes in play and OpenPaidPlots at start, so a plot paid for just
// before a stop still gets its tutorial step, sound and analytics event.
void GameManager::CreateThePlot(int index) {
    AdvanceTutorial(TutorialEvent::PlotOpened, index);
    GameObject* plot = Plot(index);
    if (!plot)
        return;
    ShowPlot(*plot, true);
    Services::Get().sound->Play(cues::kPlotOpen);
    // It springs up out of the ground, to the end even if whoever opened it is gone.
    plot->localScale = Vec3(1, 0, 1);
    TweenScale(*plot, Axis::Y, 1, kPopUpDuration).SetEase(Ease::OutBack).OutliveCreator();
    if (unlockVfx) {
        GameObject& burst = GetScene().Instantiate(
            unlockVfx, plot->Position() + Vec3(0, kUnlockBurstHeight, 0), Quat{1, 0, 0, 0});
        GetScene().Destroy(burst, kUnlockBurstLife);
    }
    GameObject* unlock = UnlockObject(*plot);
    if (unlock)
        unlock->SetActive(false);
    // Stored before the named plots are handled: CreateLockedPlot checks this value, so a list
    // that leads back to this plot cannot shut it again.
    Services::Get().store->SetInt(keys::Plot(index), 1);
    // The seller is still read after its object was hidden, since its list says which plots come
    // next.
    if (const EmptyPlotController* seller = unlock ? unlock->GetBehaviour<EmptyPlotController>() : nullptr)
        for (const ObjectRef& area : seller->unlockAreas) {
            Services::Get().log.Info("Unlock!");
            if (area)
                PopSign(area->SiblingIndex());
        }
    Services::Get().analytics->Send("Unlocked Plot " + std::to_string(index));
}

}  // namespace mm
