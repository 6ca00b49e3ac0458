/*
 * Turns the JSON text of the price table into a GameMegaDatabase. The load function only fetches
 * the text; the parse function builds the document and hands its root to Read, which checks each
 * value as it takes it. Faults inside Read travel as a thrown LoadError and become the `error`
 * text at the catch, so callers see just false.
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

int ReadPrice(const Json& v) {
    // An integer is taken at 64 bits, so 3000000000 meets the range check whole and gets the price
    // message.
    const int64_t n = v.IsInteger() ? v.Int() : ReadInt(v);
    if (n < 1 || n > kMaxPrice)
        Expected(v, "a price from 1 to " + std::to_string(kMaxPrice));
    return static_cast<int>(n);
}

GameMegaDatabase Read(const Json& root) {
    constexpr std::array<std::string_view, 4> kKeys{"type", "monsterPrices", "hyperBallLvl1",
                                                    "hyperBallLvl2"};
    // The slots follow the order of kKeys, so an index below and the name beside it must change
    // together with that array.
    const auto keys = ReadMembers(root, kKeys);
    const Json& type = Member(keys[0], root, "type");
    if (!type.IsString() || type.String() != "GameMegaDatabase")
        Expected(type, "\"GameMegaDatabase\"");
    GameMegaDatabase db;
    const Json& prices = Member(keys[1], root, "monsterPrices");
    if (!prices.IsArray())
        Expected(prices, "an array of 14 prices");
    if (prices.Size() != names::kKinds)
        Fail(prices,
             "expected an array of 14 prices, one per monster kind, got " + std::to_string(prices.Size()));
    for (const JsonItem& price : prices.Items())
        db.monsterPrices.push_back(ReadPrice(*price.value));
    db.hyperBallLvl1 = ReadPrice(Member(keys[2], root, "hyperBallLvl1"));
    db.hyperBallLvl2 = ReadPrice(Member(keys[3], root, "hyperBallLvl2"));
    return db;
}

}  // namespace

bool LoadGameMegaDatabase(const std::string& path, GameMegaDatabase& database, std::string& error) {
    const std::optional<std::string> text = ReadTextFile(path, error);
    return text && ParseGameMegaDatabase(*text, path, database, error);
}

bool ParseGameMegaDatabase(std::string_view text, std::string_view fileName, GameMegaDatabase& database,
                           std::string& error) {
    const std::unique_ptr<JsonDocument> doc = ParseJson(text, fileName, error);
    if (!doc)
        return false;
    try {
        // Read fills a database of its own, so a throw partway leaves the caller's as it was.
        database = Read(doc->Root());
    } catch (const LoadError& e) {
        error = FormatLoadError(fileName, e);
        return false;
    }
    return true;
}

}  // namespace mm
