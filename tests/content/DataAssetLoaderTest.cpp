/*
 * Checks how the text of a price file becomes a GameMegaDatabase, and what the caller gets when it
 * cannot. The parser takes text and a file name, so only the last test goes to the disk, and the
 * name comes back as the start of each error. Both functions return a bool and explain a failure
 * in the error string. The database passed in is expected to change on success alone, which is why
 * the tests look at it after a failure too.
 */
#include "content/DataAssetLoader.h"

#include <gtest/gtest.h>

namespace mm::test {
namespace {

// One key with 14 valid prices and no braces round it, so that each case can put its own keys
// before and after.
const char* kPrices = R"("monsterPrices": [12, 14, 16, 18, 40, 45, 50, 60, 70, 80, 95, 110, 130, 150])";

TEST(DataAsset, AValidFileFillsTheDatabase) {
    GameMegaDatabase db;
    std::string error;
    ASSERT_TRUE(ParseGameMegaDatabase(std::string(R"({"type": "GameMegaDatabase", )") + kPrices +
                                          R"(, "hyperBallLvl1": 5, "hyperBallLvl2": 25})",
                                      "data.json", db, error))
        << error;
    // Has to stop the test on a mismatch, because index 13 below would otherwise read past the end
    // of a shorter list.
    ASSERT_EQ(db.monsterPrices.size(), 14u);
    EXPECT_EQ(db.monsterPrices[0], 12);
    EXPECT_EQ(db.monsterPrices[13], 150);
    EXPECT_EQ(db.hyperBallLvl1, 5);
    EXPECT_EQ(db.hyperBallLvl2, 25);
}

TEST(DataAsset, EachFaultGivesOneMessageAndLeavesTheDatabaseAlone) {
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string tail = R"(, "hyperBallLvl1": 5, "hyperBallLvl2": 25})";
    // Faults of syntax give a line and column, faults of content give the path of the value, with
    // array places counted from 0. The first text is 28 characters long and breaks off after a
    // comma, so its error stands at column 29; the -60 is the eighth price, hence
    // /monsterPrices/7. 1e400 fits no double and fails while parsing, whereas the 20-digit number
    // is read as 1e+20 and then refused as not whole.
    const Case cases[] = {
        {R"({"type": "GameMegaDatabase",)", "data.json:1:29: syntax error"},
        {R"({"type": "Prices", )" + std::string(kPrices) + tail,
         "data.json: /type: expected \"GameMegaDatabase\", got \"Prices\""},
        {R"({"type": "GameMegaDatabase", "monsterPrices": [12, 14])" + tail,
         "data.json: /monsterPrices: expected an array of 14 prices, one per monster kind, got 2"},
        {R"({"type": "GameMegaDatabase", "monsterPrices": [12, 14, 16, 18, 40, 45, 50, -60, 70, 80, 95, 110, 130, 150])" +
             tail,
         "data.json: /monsterPrices/7: expected a price from 1 to 1000000, got -60"},
        {R"({"type": "GameMegaDatabase", "monsterPrices": [12, 14, 16, 18, 40, 45, 50, 0, 70, 80, 95, 110, 130, 150])" +
             tail,
         "data.json: /monsterPrices/7: expected a price from 1 to 1000000, got 0"},
        {R"({"type": "GameMegaDatabase", )" + std::string(kPrices) +
             R"(, "hyperBallLvl1": 2147483647, "hyperBallLvl2": 25})",
         "data.json: /hyperBallLvl1: expected a price from 1 to 1000000, got 2147483647"},
        {R"({"type": "GameMegaDatabase", )" + std::string(kPrices) +
             R"(, "hyperBallLvl1": 1000001, "hyperBallLvl2": 25})",
         "data.json: /hyperBallLvl1: expected a price from 1 to 1000000, got 1000001"},
        {R"({"type": "GameMegaDatabase", )" + std::string(kPrices) +
             R"(, "hyperBallLvl1": 99999999999999999999, "hyperBallLvl2": 25})",
         "data.json: /hyperBallLvl1: expected a whole number, got 1e+20"},
        {R"({"type": "GameMegaDatabase", )" + std::string(kPrices) + R"(, "hyperBallLvl1": 1e400})",
         "data.json:1:129: number out of range: 1e400"},
        {R"({"type": "GameMegaDatabase", )" + std::string(kPrices) + R"(, "hyperBallLvl1": 5})",
         "data.json: /: missing \"hyperBallLvl2\""},
        {R"({"type": "GameMegaDatabase", )" + std::string(kPrices) +
             R"(, "hyperBallLvl1": "5", "hyperBallLvl2": 25})",
         "data.json: /hyperBallLvl1: expected a whole number, got \"5\""},
        {R"({"type": "GameMegaDatabase", "monsterPrice": []})",
         "data.json: /monsterPrice: unknown key \"monsterPrice\""},
    };
    for (const Case& c : cases) {
        GameMegaDatabase db;
        // A value that none of the texts contains, so a parser that wrote some fields before
        // finding the fault would be caught below.
        db.hyperBallLvl1 = 99;
        std::string error;
        EXPECT_FALSE(ParseGameMegaDatabase(c.text, "data.json", db, error)) << c.message;
        // Searching backwards from position 0 can only match at the start, so the error may go on
        // after the expected words.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got:      " << error << "\nexpected: " << c.message;
        EXPECT_EQ(db.hyperBallLvl1, 99);
        EXPECT_TRUE(db.monsterPrices.empty());
    }
}

TEST(DataAsset, AMissingFileIsNamed) {
    GameMegaDatabase db;
    std::string error;
    EXPECT_FALSE(LoadGameMegaDatabase("/nonexistent/data.json", db, error));
    EXPECT_EQ(error, "/nonexistent/data.json: cannot open the file");
}

}  // namespace
}  // namespace mm::test
