// The price data of the game, loaded from its own file (assets/data.json) and referred to by
// GameManager.dB.
#pragma once

#include <vector>

#include "platform/DataAsset.h"

namespace mm {

class GameMegaDatabase : public DataAsset {
public:
    std::vector<int> monsterPrices;  // coins for one sold monster, by kind
    // Kept with the data, though ball prices are fixed in the shop's code.
    int hyperBallLvl1 = 0;
    int hyperBallLvl2 = 0;
};

}  // namespace mm
