// A player that plays through input alone, as a thumb would: it holds the stick toward where it
// wants to go and taps buttons where they are on the screen. It never calls the game's operations;
// it looks at the scene as a player looks at the screen (the arrow and what it points at, shaking
// grass, the buttons shown) and finds its way over the walkable ground, round fences and over bridges.
//
// In the tutorial it follows the arrow: it waits by the field for a patch to shake, walks into it,
// stops, taps the capture button; stands in the selling area until the sale is over; pushes into a
// plot's block at its price until the plot opens; taps the level-1 ball in the shop.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/InputSource.h"
#include "app/WalkGrid.h"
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
    int Carried() const;
    // After the tutorials: sell, buy balls, buy the cheapest plot it can, catch at the nearest field.
    GameObject* ChooseOwnGoal(Scene& scene);
    // What is done at a target: walk into a field's shaking patch, stand in an area, lean on a price.
    void GoTo(Scene& scene, GameObject& target, const std::string& why);
    bool Shop(Scene& scene);
    void WalkTo(Scene& scene, const Goal& goal);
    void Note(const std::string& what);
    Vec2 Here() const;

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

    // The report.
    std::vector<std::pair<double, std::string>> did;
    int taps = 0;
    float walked = 0;
    Vec2 lastPosition{0, 0};
    std::optional<double> tutorialFinishedAt;
    std::string tutorialState;
};

}  // namespace mm
