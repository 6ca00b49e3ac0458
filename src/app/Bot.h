// A player that plays through input alone, as a thumb would: it holds the stick toward where it
// wants to go and taps buttons where they are on the screen. It never calls the game's operations;
// it looks at the scene as a player looks at the screen (the arrow and what it points at, shaking
// grass, the buttons shown) and finds its way over the walkable ground, round fences and over bridges.
//
// In the tutorial it follows the arrow: it waits by the field for a patch to shake, walks into it,
// stops, taps the capture button; stands in the selling area until the sale is over; pushes into a
// plot's block at its price until the plot opens; taps the level-1 ball in the shop.
#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/BotPlan.h"
#include "app/InputSource.h"
#include "app/WalkGrid.h"
#include "game/SceneNames.h"
#include "platform/Math.h"
#include "platform/ObjectRef.h"

namespace mm {

class GameObject;
class MainCharacterController;

class Bot : public InputSource {
public:
    void Apply(double time, Input& input, Scene& scene) override;

    // What it did, for the state dump.
    nlohmann::json Report() const;

private:
    // Where it is going and what it does there.
    struct Goal {
        ObjectRef object;  // what it walks to
        Vec2 point{0, 0};
        bool push = false;  // lean on into it from as near as the ground goes
        std::string what;
    };

    void Decide(Scene& scene);
    bool TapIfShown(Scene& scene, GameObject* button, const char* what);
    // A monster's capture ring up, in a ring mode: taps when the arrow is in the arc, or tap on tap.
    bool TapTheRing(const Scene& scene, const MainCharacterController& c);
    bool MonsterNear(const Scene& scene) const;
    bool ArrowAtTheShop() const;
    // The button below `o` that shows and calls `operation`: a close control, found by what it does.
    static GameObject* ButtonThatCalls(GameObject& o, std::string_view operation);
    // What is done at a target: walk into a field's shaking patch, stand in an area, lean on a price.
    void GoTo(Scene& scene, GameObject& target, const std::string& why);
    bool Shop(Scene& scene);
    void WalkTo(Scene& scene, const Goal& goal);
    void Note(const std::string& what);
    Vec2 Here() const;
    // Where an object stands on the ground, seen from above.
    static Vec2 Ground(const GameObject& o);
    static constexpr float kAtThePatch = 0.7f;     // inside a patch's trigger: a monster comes out
    static constexpr float kMonsterAtHand = 3.5f;  // a monster this near is the one on offer
    static constexpr double kCoinSampleEvery =
        5;  // seconds of game time between the report's samples of coins held

    double now = 0;
    // This frame's input.
    std::optional<Vec2> stick;
    bool pointerDown = false;
    Vec2 pointer{0, 0};

    // A tap: a frame with the stick let go, a frame pressed, a frame released.
    int tapFrames = 0;
    Vec2 tapAt{0, 0};
    double lastTap = -1;
    ObjectRef lastTapped;
    ObjectRef seenButton;  // the button it is about to tap, where it saw it and since when
    Vec2 seenAt{0, 0};
    double seenSince = 0;
    std::optional<double> captureTappedAt;  // the capture button's tap for the monster on offer
    bool leaving = false;                   // walking off from a monster it could not catch
    std::optional<double> inPatchSince;
    bool steppingOut = false;

    ObjectRef character;
    WalkGrid grid;
    Goal goal;
    std::vector<Vec2> way;
    Vec2 reached{0, 0};  // where the way ends: the goal, or as near as the ground goes
    double plannedAt = -1;
    Vec2 lastSpot{0, 0};
    double stillSince = 0;

    // --- after the tutorial (BotPlayOn.cpp): farm, sell, shop and buy plots ---
    struct FieldMet {
        ObjectRef field;
        unsigned kinds = 0;  // a bit for each kind met there
        int met = 0;
    };
    void PlayOn(Scene& scene);
    // Reads the counters a player sees and tallies what changed since the last frame.
    void Observe();
    BotView View() const;
    bool OnOffer(Scene& scene, const BotView& view);
    bool InTheShop(Scene& scene, const BotView& view);
    bool InTheBook(Scene& scene);
    bool LookAtTheBook(Scene& scene);
    void Farm(Scene& scene, const BotView& view);
    FieldMet& Memory(GameObject& field);
    bool MonsterComing(const Scene& scene) const;
    nlohmann::json PlayOnReport() const;

    BotChoice errand;
    bool onErrand = false;
    double errandSince = 0;
    bool shopSeenOpen = false;
    double holdUntil = 0;  // stands till then: coins of a sale still flying in
    std::vector<FieldMet> fields;
    std::vector<ObjectRef> lettingGo;  // monsters on offer it walks away from
    ObjectRef askedAbout;              // the tier-2 monster it pressed at without a level-2 ball
    ObjectRef metMonster;              // the last monster on offer, counted in its field's memory
    double waitingSince = -1;
    double stalledSince = -1;
    std::optional<Vec2> detour;
    double bookOpenedAt = -10;
    double bookClosedAt = -10;
    double detourSince = 0;
    ObjectRef stoppedAt;  // the shaking patch it stopped in, and since when
    double stoppedSince = 0;

    // What it saw change, for the report.
    bool observed = false;
    std::array<int, names::kKinds> carriedBefore{};
    std::array<int, names::kKinds> caught{};
    int level1Before = 0;
    int level2Before = 0;
    int coinsBefore = 0;
    double coinsChangedAt = 0;
    double lastSoldAt = -10;
    unsigned caughtKinds = 0;  // a bit for each kind ever caught
    int plotsOwned = 0;
    unsigned ownedPlots = 0;  // a bit for each plot owned
    int monstersSold = 0;
    int sales = 0;
    int coinsEarned = 0;
    int level1Bought = 0;
    int level2Bought = 0;
    struct Opening {
        int plot;
        double time;
        int coins;  // held as it opened
    };
    std::vector<Opening> plotsOpened;
    std::vector<std::pair<int, double>> kindsFirstCaught;
    std::vector<std::pair<double, int>> coinsHeld;  // sampled every kCoinSampleEvery s of game time
    std::optional<double> fivePlotsAt;
    std::optional<double> sixKindsAt;
    std::optional<double> followerMetAt;  // the companion showed up
    int bookLooks = 0;

    // The report.
    std::vector<std::pair<double, std::string>> did;
    int taps = 0;
    float walked = 0;
    Vec2 lastPosition{0, 0};
    std::optional<double> tutorialFinishedAt;
    std::string tutorialState;
};

}  // namespace mm
