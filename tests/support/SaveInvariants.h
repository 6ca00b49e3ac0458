// What any save of a game must hold, whenever it is looked at: no counter below 0, every coin
// accounted for to the coin, and nothing once won taken back (an owned plot, a paid part, a kind in
// the book). What was caught, sold and bought is counted by the harness as it watches the game play,
// frame by frame, never taken from a total the game keeps.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "economy/Hyperball2Controller.h"
#include "economy/HyperballController.h"
#include "flow/EmptyPlotController.h"
#include "game/SaveKeys.h"
#include "game/SceneNames.h"
#include "platform/Scene.h"

namespace mm::test {

using Settings = std::map<std::string, int64_t>;
using CatchCounts = std::array<int64_t, names::kKinds>;

// Catches by kind among events named as the analytics sink names them.
template <class Events>
CatchCounts CountCatches(const Events& events) {
    CatchCounts caught{};
    const std::string prefix = "Caught Monster Number ";
    for (const auto& e : events) {
        const std::string name = e;
        if (name.starts_with(prefix)) {
            const int kind = std::stoi(name.substr(prefix.size()));
            if (kind >= 0 && kind < names::kKinds)
                ++caught[kind];
        }
    }
    return caught;
}

// The catches recorded in an analytics file, over every launch that wrote to it.
inline CatchCounts CountCatchesInFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> events;
    for (std::string line; std::getline(in, line);)
        if (auto j = nlohmann::json::parse(line, nullptr, false); j.is_object() && j.contains("event"))
            events.push_back(j["event"]);
    return CountCatches(events);
}

inline int64_t SavedValue(const Settings& save, const std::string& key) {
    const auto it = save.find(key);
    return it == save.end() ? int64_t{0} : it->second;
}

// What a harness saw a game do, counted frame by frame from what it watched: the save's values from
// one frame to the next and the events of that frame. A replay of the same input counts the same.
struct Ledger {
    CatchCounts caught{};      // by kind, over every launch
    CatchCounts sold{};        // by kind, counted off at the selling area
    int64_t spentOnBalls = 0;  // coins paid for balls

    // One frame: the save before and after it, and the events it sent.
    void See(const Settings& before, const Settings& after, const std::vector<std::string>& events) {
        const CatchCounts fresh = CountCatches(events);
        for (const std::string& e : events) {
            spentOnBalls += e == "Bought Level 1 Monster Ball" ? HyperballController::kPrice : 0;
            spentOnBalls += e == "Bought Level 2 Monster Ball" ? Hyperball2Controller::kPrice : 0;
        }
        // A carried count rises by the frame's catches and falls by its sales, nothing else.
        for (int kind = 0; kind < names::kKinds; ++kind) {
            const std::string key = keys::IndexedKey(keys::kMonster, kind);
            caught[kind] += fresh[kind];
            sold[kind] +=
                std::max<int64_t>(0, SavedValue(before, key) + fresh[kind] - SavedValue(after, key));
        }
    }
};

class SaveInvariants {
public:
    // The prices of the scene's plots (by plot number) and of the monsters, and the save before the
    // first look: what it held in coins and had paid into plots then is the player's to start with.
    SaveInvariants(const Scene& scene, std::vector<int> monsterPrices, const Settings& start)
        : monsterPrices(std::move(monsterPrices)) {
        if (const GameObject* map = scene.Find("Map"))
            for (int i = 1; i < map->ChildCount(); ++i)
                if (const GameObject* plot = map->Child(i))
                    for (const ObjectRef& c : plot->Children())
                        if (const GameObject* child = c.Get())
                            if (const auto* unlock = child->GetBehaviour<EmptyPlotController>())
                                plotPrices[i] = unlock->threshold;
        StartFrom(start);
    }

    // Counts the coins from `save` on: what it holds and has paid into plots is the player's.
    void StartFrom(const Settings& save) {
        startingValue = SavedValue(save, std::string(keys::kCoins)) + PaidIntoPlots(save);
    }

    // Empty when the save is one the game could have had after what `seen` counts; otherwise what
    // is wrong with it.
    std::string Check(const Settings& save, const Ledger& seen) {
        std::ostringstream wrong;
        const auto get = [&](const std::string& key) { return SavedValue(save, key); };
        for (const auto& [key, value] : save)
            if (value < 0)
                wrong << key << " is " << value << "; ";
        for (const auto& [plot, price] : plotPrices) {
            const std::string owned = keys::Plot(plot);
            const std::string remainingKey = keys::PlotRemaining(plot);
            const int64_t remaining = save.contains(remainingKey) ? get(remainingKey) : price;
            if (remaining > price)
                wrong << remainingKey << " is " << remaining << ", over the price " << price << "; ";
            if (get(owned) == 1 && remaining != 0)
                wrong << owned << " is owned with " << remaining << " still owed; ";
            if (last.contains(owned) && last[owned] == 1 && get(owned) != 1)
                wrong << owned << " was owned and is not; ";
            if (last.contains(remainingKey) && remaining > last[remainingKey])
                wrong << remainingKey << " went up from " << last[remainingKey] << " to " << remaining
                      << "; ";
        }
        int64_t earned = startingValue;
        for (int kind = 0; kind < names::kKinds; ++kind) {
            const std::string carriedKey = keys::Monster(kind);
            const std::string bookKey = keys::MonsterCaught(kind);
            const int64_t carried = get(carriedKey);
            if (carried > seen.caught[kind])
                wrong << carriedKey << " is " << carried << " with " << seen.caught[kind] << " caught; ";
            if (carried > 0 && get(bookKey) != 1)
                wrong << "kind " << kind << " is carried but not in the book; ";
            if (last.contains(bookKey) && last[bookKey] == 1 && get(bookKey) != 1)
                wrong << "the book forgot kind " << kind << "; ";
            earned += monsterPrices[kind] * seen.sold[kind];
        }
        // Every coin is held, paid into a plot or spent on a ball, and came from a sale.
        const int64_t coins = get(std::string(keys::kCoins));
        const int64_t paid = PaidIntoPlots(save);
        if (coins + paid + seen.spentOnBalls != earned)
            wrong << "coins " << coins << " + " << paid << " paid into plots + " << seen.spentOnBalls
                  << " spent on balls is not the " << earned << " held at the start and earned; ";
        if (last.contains(std::string(keys::kTutorial)) && last[std::string(keys::kTutorial)] == 0 &&
            get(std::string(keys::kTutorial)) != 0)
            wrong << "the finished tutorial came back; ";
        last = save;
        return wrong.str();
    }

    const std::map<int, int>& PlotPrices() const { return plotPrices; }

private:
    int64_t PaidIntoPlots(const Settings& save) const {
        int64_t paid = 0;
        for (const auto& [plot, price] : plotPrices) {
            const std::string remainingKey = keys::IndexedKey(keys::kPlot, plot, keys::kRemaining);
            paid += price - (save.contains(remainingKey) ? SavedValue(save, remainingKey) : price);
        }
        return paid;
    }

    std::vector<int> monsterPrices;
    int64_t startingValue = 0;
    std::map<int, int> plotPrices;
    Settings last;
};

// The store's values as the save file's rows.
template <class Values>
Settings AsSettings(const Values& values) {
    return Settings(values.begin(), values.end());
}

}  // namespace mm::test
