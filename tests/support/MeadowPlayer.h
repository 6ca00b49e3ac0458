// A player for long runs of the shipped game after its tutorial: it walks into shaking grass and
// catches what it can, sells once it carries a few monsters, buys balls when it runs short and pays
// into the plots for sale. It steers through the stick and presses the UI as a script would, and
// tells a recorder of its presses, so a recording of its game plays back in the binary.
//
// It reads the scene to decide (the character, the offered monster, the shaking patches, the plots),
// walks in a straight line with a step aside when it is stuck, and crosses rivers on the bridges.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/InputRecorder.h"
#include "flow/GameManager.h"
#include "flow/SaveKeys.h"
#include "flow/SceneNames.h"
#include "monsters/CreatureController.h"
#include "monsters/GrassController.h"
#include "monsters/MonsterSpawner.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Services.h"
#include "platform/UiSystem.h"
#include "player/MainCharacterController.h"

namespace mm::test {

class MeadowPlayer {
public:
    enum class Doing { Nothing, Catching, Selling, Paying, Shopping, Hunting };

    explicit MeadowPlayer(uint64_t seed) : random(seed) {}

    InputRecorder* recorder = nullptr;

    // Feeds the frame that ends at `time`, as a runner feeds a script's.
    void Apply(double time, Input& input, Scene& scene) {
        now = time;
        std::optional<Vec2> stick;
        Decide(scene);
        if (target && doing != Doing::Catching)
            stick = Steer(*target);
        input.SetStick(stick);
        input.SetPointer(false, input.PointerPosition());
    }

    Doing What() const { return doing; }

private:
    static int Stored(std::string_view key, int index) {
        return Services::Get().store->GetInt(keys::IndexedKey(key, index), 0);
    }
    static int Stored(std::string_view key) { return Services::Get().store->GetInt(std::string(key), 0); }

    // A UI press on an object that shows, at most one every 0.3 s.
    bool Press(Scene& scene, const std::string& path) {
        GameObject* o = scene.Find(path);
        if (!o || !o->ActiveInHierarchy() || now - lastPress < 0.3)
            return false;
        lastPress = now;
        if (recorder)
            recorder->Button(path);
        UiSystem::Click(*o);
        return true;
    }

    void Decide(Scene& scene) {
        MainCharacterController* hero = MainCharacterController::instance;
        GameManager* manager = GameManager::instance;
        if (!hero || !manager)
            return;
        here = Vec2(hero->Object().Position().x, hero->Object().Position().z);
        target.reset();
        area.reset();
        if (Press(scene, "PopUps/New Kind/Panel/Great"))
            return;
        const int coins = Stored(keys::kCoins);
        const int balls1 = Stored(keys::kHyperballLvl1), balls2 = Stored(keys::kHyperballLvl2);
        if (const GameObject* shop = scene.Find("PopUps/Ball Shop"); shop && shop->ActiveInHierarchy()) {
            // A few presses a visit: a refused one is not tried again and again.
            if (shopPresses < 6 && balls1 < 6 && coins >= 5) {
                shopPresses += Press(scene, "PopUps/Ball Shop/Panel/Level 1/Buy");
            } else if (shopPresses < 8 && balls2 < 2 && coins >= 40) {
                shopPresses += Press(scene, "PopUps/Ball Shop/Panel/Level 2/Buy");
            } else if (Press(scene, "PopUps/Ball Shop/Panel/Close")) {
                shopped = now;
            }
            return;
        }
        shopPresses = 0;
        // An offered monster it has a ball for: throw; one it has none for: walk on.
        if (GameObject* monster = hero->currentMonster.Get()) {
            const CreatureController* creature = monster->GetBehaviour<CreatureController>();
            const bool ball =
                creature && (creature->myIndex >= names::kFirstTier2Kind ? balls2 > 0 : balls1 + balls2 > 0);
            if (hero->catchingHyperMonster || hero->throwingBall ||
                (ball && monster->layer == names::kMonsterLayer)) {
                doing = Doing::Catching;
                if (ball && !hero->throwingBall)
                    Press(scene, "InGameUI/Buttons/Capture");
                return;
            }
        }
        int carried = 0;
        for (int kind = 0; kind < names::kKinds; ++kind)
            carried += Stored(keys::kMonster, kind);
        GameObject* map = manager->map.Get();
        if (doing == Doing::Selling && (carried > 0 || now - soldOut < 3)) {
            if (carried > 0)
                soldOut = now;
            return GoToArea(Doing::Selling, scene, names::kSellingAreaTag);
        }
        if (carried >= 3 || (carried > 0 && balls1 + balls2 == 0))
            return GoToArea(Doing::Selling, scene, names::kSellingAreaTag);
        if (balls1 < 2 && coins >= 5 && now - shopped > 5)
            return GoToArea(Doing::Shopping, scene, names::kBuyingAreasTag);
        if (coins > 0 && coins != gaveUpWith && map)
            if (auto price = CheapestPlotForSale(*map)) {
                // Leaning on the plot pays into it; once the balance stops moving for a while, go on.
                if (doing != Doing::Paying || coins != paidFrom)
                    paidSince = now, paidFrom = coins, stillSince = now;
                if (now - paidSince < 8)
                    return Go(Doing::Paying, *price);
                gaveUpWith = coins;
            }
        if (map)
            if (auto patch = NearestShakingPatch(*map))
                return Go(Doing::Hunting, *patch);
        doing = Doing::Nothing;
        if (GameObject* field = scene.Find("Map/Start/Meadow/Field"))
            target = Vec2(field->Position().x + 4, field->Position().z);
    }

    void Go(Doing what, Vec2 where, std::optional<Vec2> stall = std::nullopt) {
        doing = what;
        target = where;
        area = stall;
    }

    static bool Open(const GameObject& plot, int index) {
        return index == 0 || (plot.ActiveInHierarchy() && Stored(keys::kPlot, index) == 1);
    }

    // The entry of the cheapest-looking plot for sale that it can walk to: its price marker.
    std::optional<Vec2> CheapestPlotForSale(const GameObject& map) const {
        std::optional<Vec2> best;
        float nearest = 1e9f;
        for (int i = 1; i < map.ChildCount(); ++i) {
            const GameObject* plot = map.Child(i);
            if (!plot || Open(*plot, i))
                continue;
            const GameObject* bridge = plot->Child(names::kPlotBridge);
            const int unlockAt = names::kPlotUnlock + (bridge && bridge->name == names::kBridge ? 1 : 0);
            const GameObject* unlock = plot->Child(unlockAt);
            const GameObject* markers = unlock ? unlock->Child(names::kUnlockMarkers) : nullptr;
            if (!markers || !markers->ActiveInHierarchy() || !markers->Child(0))
                continue;
            const Vec3 p = markers->Child(0)->Position();
            const float d = glm::length(Vec2(p.x, p.z) - here);
            if (d < nearest)
                nearest = d, best = Vec2(p.x, p.z);
        }
        return best;
    }

    std::optional<Vec2> NearestShakingPatch(const GameObject& map) const {
        std::optional<Vec2> best;
        float nearest = 1e9f;
        for (int i = 0; i < map.ChildCount(); ++i) {
            const GameObject* plot = map.Child(i);
            if (!plot || !Open(*plot, i))
                continue;
            const GameObject* field =
                i == 0 ? plot->Child(names::kStartingField[1])->Child(names::kStartingField[2])
                       : plot->Child(names::kPlot1Field[1])->Child(names::kPlot1Field[2]);
            const MonsterSpawner* spawner = field ? field->GetBehaviour<MonsterSpawner>() : nullptr;
            const GameObject* patch = spawner ? spawner->GetShakerGrass() : nullptr;
            const GrassController* grass = patch ? patch->GetBehaviour<GrassController>() : nullptr;
            if (!grass || !grass->shaking)
                continue;
            const Vec3 p = patch->Position();
            const float d = glm::length(Vec2(p.x, p.z) - here);
            if (d < nearest)
                nearest = d, best = Vec2(p.x, p.z);
        }
        return best;
    }

    // Into a stall's area, in front of its counter.
    void GoToArea(Doing what, Scene& scene, std::string_view tag) {
        const GameObject* found = scene.FindWithTag(tag);
        const Vec3 p = found ? found->Position() : Vec3(0);
        Go(what, Vec2(p.x, p.z - 0.3f), Vec2(p.x, p.z));
    }

    // The stick toward `goal`, by a bridge when a river lies between, stepping aside when stuck.
    std::optional<Vec2> Steer(Vec2 goal) {
        // The rivers' south and north banks.
        constexpr float kBanks[2][2] = {{6, 10}, {34, 38}};
        const auto band = [&](float z) { return z < kBanks[0][0] + 2 ? 0 : z < kBanks[1][0] + 2 ? 1 : 2; };
        Vec2 way = goal;
        const int from = band(here.y), to = band(goal.y);
        if (from != to) {
            const bool north = to > from;
            const auto& banks = kBanks[north ? from : from - 1];
            const float x = banks[0] == kBanks[0][0] ? 0 : BridgeNear(north ? goal.x : here.x);
            const float nearSide = north ? banks[0] - 1.5f : banks[1] + 1.5f;
            const float farSide = north ? banks[1] + 2 : banks[0] - 2;
            way = std::abs(here.x - x) > 0.6f ? Vec2(x, nearSide) : Vec2(x, farSide);
        }
        // The stalls are entered from the south: round the counter when coming from the north.
        if (area && here.y > area->y + 0.6f) {
            const float side = area->x - 3.4f;
            way = std::abs(here.x - area->x) < 3 ? Vec2(side, here.y) : Vec2(side, area->y - 1.5f);
        }
        if (now < asideUntil)
            return aside;
        if (glm::length(here - lastSpot) > 0.5f || glm::length(way - here) < 1.0f) {
            lastSpot = here;
            stillSince = now;
        } else if (now - stillSince > 1.0) {
            // Stuck on something: a step to one side, then on.
            const Vec2 d = glm::normalize(way - here + Vec2(1e-3f));
            aside = random.Range(0, 2) ? Vec2(-d.y, d.x) : Vec2(d.y, -d.x);
            asideUntil = now + 0.6;
            stillSince = now;
            return aside;
        }
        const Vec2 d = way - here;
        const float length = glm::length(d);
        if (length < 0.25f)
            return std::nullopt;
        return d / length * std::min(1.0f, std::max(length, 0.35f));
    }

    static float BridgeNear(float x) { return x < -6 ? -12.0f : x > 6 ? 12.0f : 0.0f; }

    Random random;
    double now = 0;
    Doing doing = Doing::Nothing;
    Vec2 here{0, 0};
    std::optional<Vec2> target;
    std::optional<Vec2> area;  // the stall whose area it goes to
    double lastPress = -1;
    double shopped = -100;
    int shopPresses = 0;
    double soldOut = -100;
    double paidSince = 0;
    int paidFrom = -1;
    int gaveUpWith = -1;
    Vec2 lastSpot{0, 0};
    double stillSince = 0;
    Vec2 aside{0, 0};
    double asideUntil = -1;
};

}  // namespace mm::test
