/*
 * Turns the JSON text of a data asset into a GameMegaDatabase. The text is parsed to a JSON tree,
 * then the readers check the tree piece by piece and throw LoadError at the first fault, which
 * ParseGameMegaDatabase catches and turns into one message. Loading from a path differs only in
 * reading the file first.
 */
#include "content/DataAssetLoader.h"

#include <cstdint>

#include "content/JsonReader.h"
#include "game/SceneNames.h"

namespace mm {

namespace {

// A price the coin balance pays or is paid: bounded, so that no sum of prices and saved amounts
// overflows.
constexpr int kMaxPrice = 1'000'000;

// Integers are read as 64 bits, so that 3000000000 gets the message about the price range and not
// ReadInt's about 32 bits. Anything that is no integer, such as 2.5, goes to ReadInt just for the
// exception it throws.
int ReadPrice(const Json& v, const std::string& where) {
    const int64_t n = v.is_number_integer() ? v.get<int64_t>() : ReadInt(v, where);
    if (n < 1 || n > kMaxPrice)
        Expected(v, where, "a price from 1 to " + std::to_string(kMaxPrice));
    return static_cast<int>(n);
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
        db.monsterPrices.push_back(ReadPrice(prices[i], PathTo("/monsterPrices", i)));
    db.hyperBallLvl1 = ReadPrice(Member(root, "", "hyperBallLvl1"), "/hyperBallLvl1");
    db.hyperBallLvl2 = ReadPrice(Member(root, "", "hyperBallLvl2"), "/hyperBallLvl2");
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
        // Read fills a local and returns it whole, so a throw midway cannot leave `database` half
        // written.
        database = Read(*root);
    } catch (const LoadError& e) {
        error = FormatLoadError(fileName, e);
        return false;
    }
    return true;
}

}  // namespace mm
