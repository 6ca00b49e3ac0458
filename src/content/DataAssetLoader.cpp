#include "content/DataAssetLoader.h"

#include "content/JsonReader.h"
#include "game/SceneNames.h"

namespace mm {

namespace {

// A price or a count that the game adds to the coin balance: never below zero.
int ReadAmount(const Json& v, const std::string& where) {
    const int n = ReadInt(v, where);
    if (n < 0)
        Expected(v, where, "a whole number >= 0");
    return n;
}

GameMegaDatabase Read(const Json& root) {
    ExpectKeys(root, "", {"type", "monsterPrices", "hyperBallLvl1", "hyperBallLvl2"});
    const Json& type = Member(root, "", "type");
    if (type != "GameMegaDatabase")
        Expected(type, "/type", "\"GameMegaDatabase\"");
    GameMegaDatabase db;
    const Json& prices = Member(root, "", "monsterPrices");
    if (!prices.is_array())
        Expected(prices, "/monsterPrices", "an array of 14 prices");
    if (prices.size() != names::kKinds)
        Fail("/monsterPrices",
             "expected an array of 14 prices, one per monster kind, got " + std::to_string(prices.size()));
    for (size_t i = 0; i < prices.size(); ++i)
        db.monsterPrices.push_back(ReadAmount(prices[i], PathTo("/monsterPrices", i)));
    db.hyperBallLvl1 = ReadAmount(Member(root, "", "hyperBallLvl1"), "/hyperBallLvl1");
    db.hyperBallLvl2 = ReadAmount(Member(root, "", "hyperBallLvl2"), "/hyperBallLvl2");
    return db;
}

}  // namespace

bool LoadGameMegaDatabase(const std::string& path, GameMegaDatabase& database, std::string& error) {
    const std::optional<std::string> text = ReadTextFile(path, error);
    return text && ParseGameMegaDatabase(*text, path, database, error);
}

bool ParseGameMegaDatabase(std::string_view text, std::string_view fileName, GameMegaDatabase& database,
                           std::string& error) {
    std::optional<Json> root = ParseJson(text, fileName, error);
    if (!root)
        return false;
    try {
        database = Read(*root);
    } catch (const LoadError& e) {
        error = FormatLoadError(fileName, e);
        return false;
    }
    return true;
}

}  // namespace mm
