// What any save of a game after its tutorial must hold, whenever it is looked at: no counter below 0,
// every coin accounted for, and nothing once won taken back (an owned plot, a paid part, a kind in
// the book). The coins a player has earned are vouched for by the catch events: a monster caught and
// no longer carried was sold, for its kind's price.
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

class SaveInvariants {
public:
    // The prices of the scene's plots (by plot number) and of the monsters, and what the save held
    // in coins before the first look.
    SaveInvariants(const Scene& scene, std::vector<int> monsterPrices, int64_t startingCoins)
        : monsterPrices(std::move(monsterPrices)), startingCoins(startingCoins) {
        if (const GameObject* map = scene.Find("Map"))
            for (int i = 1; i < map->ChildCount(); ++i)
                if (const GameObject* plot = map->Child(i))
                    for (const ObjectRef& c : plot->Children())
                        if (const GameObject* child = c.Get())
                            if (const auto* unlock = child->GetBehaviour<EmptyPlotController>())
                                plotPrices[i] = unlock->threshold;
    }

    // Empty when the save is one the game could have had; otherwise what is wrong with it.
    std::string Check(const Settings& save, const CatchCounts& caught) {
        std::ostringstream wrong;
        const auto get = [&](const std::string& key) {
            auto it = save.find(key);
            return it == save.end() ? int64_t{0} : it->second;
        };
        for (const auto& [key, value] : save)
            if (value < 0)
                wrong << key << " is " << value << "; ";
        // What the plots were paid, and what the sales brought at most.
        int64_t paid = 0, earned = startingCoins;
        for (const auto& [plot, price] : plotPrices) {
            const std::string owned = keys::IndexedKey(keys::kPlot, plot);
            const std::string remainingKey = keys::IndexedKey(keys::kPlot, plot, keys::kRemaining);
            const int64_t remaining = save.contains(remainingKey) ? get(remainingKey) : price;
            if (remaining > price)
                wrong << remainingKey << " is " << remaining << ", over the price " << price << "; ";
            if (get(owned) == 1 && remaining != 0)
                wrong << owned << " is owned with " << remaining << " still owed; ";
            paid += price - remaining;
            if (last.contains(owned) && last[owned] == 1 && get(owned) != 1)
                wrong << owned << " was owned and is not; ";
            if (last.contains(remainingKey) && remaining > last[remainingKey])
                wrong << remainingKey << " went up from " << last[remainingKey] << " to " << remaining
                      << "; ";
        }
        for (int kind = 0; kind < names::kKinds; ++kind) {
            const std::string carriedKey = keys::IndexedKey(keys::kMonster, kind);
            const std::string bookKey = keys::IndexedKey(keys::kMonsterCaught, kind);
            const int64_t carried = get(carriedKey);
            if (carried > caught[kind])
                wrong << carriedKey << " is " << carried << " with " << caught[kind] << " caught; ";
            if (carried > 0 && get(bookKey) != 1)
                wrong << "kind " << kind << " is carried but not in the book; ";
            if (last.contains(bookKey) && last[bookKey] == 1 && get(bookKey) != 1)
                wrong << "the book forgot kind " << kind << "; ";
            earned += monsterPrices[kind] * std::max<int64_t>(0, caught[kind] - carried);
        }
        const int64_t coins = get(std::string(keys::kCoins));
        if (coins + paid > earned)
            wrong << "coins " << coins << " and " << paid << " paid into plots, but only " << earned
                  << " earned; ";
        if (last.contains(std::string(keys::kTutorial)) && last[std::string(keys::kTutorial)] == 0 &&
            get(std::string(keys::kTutorial)) != 0)
            wrong << "the finished tutorial came back; ";
        last = save;
        return wrong.str();
    }

    const std::map<int, int>& PlotPrices() const { return plotPrices; }

private:
    std::vector<int> monsterPrices;
    int64_t startingCoins;
    std::map<int, int> plotPrices;
    Settings last;
};

// The store's values as the save file's rows.
template <class Values>
Settings AsSettings(const Values& values) {
    return Settings(values.begin(), values.end());
}

}  // namespace mm::test
