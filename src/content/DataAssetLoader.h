// Reads the data asset file:
//   {"type": "GameMegaDatabase", "monsterPrices": [14 whole numbers >= 0],
//    "hyperBallLvl1": 5, "hyperBallLvl2": 25}
#pragma once

#include <string>
#include <string_view>

#include "game/GameMegaDatabase.h"

namespace mm {

// False with `error` naming the file, the JSON pointer of the fault and what was expected;
// `database` is untouched then.
bool LoadGameMegaDatabase(const std::string& path, GameMegaDatabase& database, std::string& error);
bool ParseGameMegaDatabase(std::string_view text, std::string_view fileName, GameMegaDatabase& database,
                           std::string& error);

}  // namespace mm
