/*
 * Checks ParseJson against nlohmann's parser by differential testing, then asserts directly what a
 * comparison cannot show. The first two tests hand texts, listed by hand or damaged at random, to
 * one helper that parses each text with both readers. That helper compares the verdicts first and,
 * for an accepted text, converts our tree to nlohmann's type so that the two dumps can be compared
 * as strings. The last two tests look at the tree itself and at the error text: member lookup, the
 * pointer of a value, and the nesting limit.
 */
#include "content/JsonReader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

namespace mm::test {
namespace {

// Our reader's values as nlohmann's, so that the two readings can be compared through one dump,
// which tells 1 from 1.0 and keeps a double's every bit.
nlohmann::json AsNlohmann(const Json& v) {
    // Recursion follows the nesting of the value, so the depth ParseJson accepts also bounds the
    // stack used here.
    switch (v.GetType()) {
        case Json::Type::Null:
            return nullptr;
        case Json::Type::Boolean:
            return v.Bool();
        case Json::Type::Integer:
            return v.Int();
        case Json::Type::Unsigned:
            return v.Unsigned();
        case Json::Type::Float:
            return v.Number();
        case Json::Type::String:
            return std::string(v.String());
        case Json::Type::Array: {
            nlohmann::json out = nlohmann::json::array();
            for (const JsonItem& item : v.Items())
                out.push_back(AsNlohmann(*item.value));
            return out;
        }
        // nlohmann's object sorts by key, so the dump does not depend on the order of Items().
        // Assigning by key would also hide a member listed twice, which is why a later test checks
        // Size() itself.
        case Json::Type::Object: {
            nlohmann::json out = nlohmann::json::object();
            for (const JsonItem& item : v.Items())
                out[std::string(item.key)] = AsNlohmann(*item.value);
            return out;
        }
    }
    return nullptr;
}

// Both readers take the text, or both refuse it; what they take, they read alike.
void ExpectReadAsNlohmannReadsIt(const std::string& text) {
    std::string error;
    const auto ours = ParseJson(text, "t.json", error);
    // The arguments after the text mean no callback, no exceptions and comments ignored. With
    // exceptions off, a refused text comes back as a discarded value, which the next line tests
    // for.
    const auto theirs = nlohmann::json::parse(text, nullptr, false, true);
    // A fatal assertion leaves only this helper, not the test that called it; a caller that wants
    // to stop has to ask HasFatalFailure().
    ASSERT_EQ(ours != nullptr, !theirs.is_discarded()) << testing::PrintToString(text) << "\n" << error;
    if (ours) {
        EXPECT_EQ(AsNlohmann(ours->Root()).dump(), theirs.dump()) << testing::PrintToString(text);
    } else {
        // The message is the one a refused file always had: nlohmann's, with its place.
        EXPECT_EQ(error.find("cannot read this"), std::string::npos) << error;
    }
}

TEST(JsonReader, ReadsAndRefusesExactlyWhatTheStandardReaderDoes) {
    using namespace std::string_literals;
    // Held as std::string because some cases contain a NUL: without the s suffix the literal would
    // be cut at its first NUL, and "[1]\0"s would be tested as plain [1].
    const std::string cases[] = {
        // Values of every kind, nested, and where whitespace and comments may stand.
        R"({"a": [1, -2, 3.5, -0, -0.0, 0, true, false, null, "s", {}, []], "b": {"c": {"d": [[]]}}})",
        " \t\r\n[1 , 2 ]\n ",
        "// a comment\n{\"a\" /* here */ : /* and */ 1 // there\n}",
        "/* a */ 1 /* b */",
        "{\"a\":1}// no newline at the end",
        "\xEF\xBB\xBF{\"bom\": 1}",
        "\xEF\xBB{}",
        " \xEF\xBB\xBF{}",
        // Keys: given twice (the last kept), out of order, escaped, empty.
        R"({"b": 1, "a": 2, "b": 3})",
        R"({"": 1, "a/b": 2, "~": 3, "\u0041": 4})",
        // Strings: escapes, surrogate pairs, UTF-8 and what is not.
        R"(["\" \\ \/ \b \f \n \r \t", "\u00e9\u4e2d\ud83d\ude00", "\u0000", "é中😀"])",
        R"(["\ud83d"])",
        R"(["\ude00"])",
        R"(["\ud83d\u0041"])",
        R"(["\x"])",
        R"(["\u12"])",
        R"(["\u12G4"])",
        "[\"tab\there\"]",
        "[\"\x7f\"]",
        "[\"\xc3\"]",
        "[\"\xc0\x80\"]",
        "[\"\xe0\x80\x80\"]",
        "[\"\xed\xa0\x80\"]",
        "[\"\xf4\x90\x80\x80\"]",
        "[\"\xf5\x80\x80\x80\"]",
        "[\"\xf0\x9f\x98\"]",
        "[\"unterminated",
        // Numbers at and past every edge.
        "[0, 1, 9223372036854775807, 9223372036854775808, 18446744073709551615, 18446744073709551616]",
        "[-9223372036854775808, -9223372036854775809, -18446744073709551616]",
        "[1e22, 1e23, 1.7976931348623157e308, 4.9e-324, 1e-400, 2.2250738585072014e-308]",
        "[0.1, 0.3, 123456789012345678, 1.23456789012345678, 9007199254740993, 9007199254740993.0]",
        "[1E5, 1e+5, 1e-5, 0e0, -0e-0, 10.0e1, 3.14159265358979323846]",
        "[1e400]",
        "[-1e400]",
        "[01]",
        "[-]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[1e+]",
        "[+1]",
        "[0x10]",
        "[1 2]",
        // Structure.
        "",
        " ",
        "{",
        "}",
        "[1,]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{1: 2}",
        "[1] [2]",
        "tru",
        "truex",
        "nul",
        "[true false]",
        "/",
        "/ /",
        "/* never closed",
        "/* a NUL \0 inside */ 1"s,
        "// a NUL\0 ends it\n1"s,
        "[1]\0"s,
    };
    for (const std::string& text : cases)
        ExpectReadAsNlohmannReadsIt(text);
}

TEST(JsonReader, AgreesWithTheStandardReaderOnThousandsOfDamagedFiles) {
    const std::string seeds[] = {
        R"({"layers": {"Default": 0, "UI": 5}, "objects": [{"name": "Map", "position": [1.5, -2, 3e2],)"
        R"( "active": false, "behaviours": [{"type": "T", "fields": {"s": "caf\u00e9 \"x\"", "n": null}}]}]})",
        "// head\n[{\"a\": [true, 0.25, -7, \"\xc3\xa9\xf0\x9f\x98\x80\"]}, /* c */ {}]",
    };
    // Bytes that mean something to a reader, and a few that never may.
    const std::string alphabet = std::string("{}[]\",:\\/*-+.0123456789eEtrufalsnu \n\t\r") +
                                 std::string("\0\x7f\xc3\xa9\xed\xa0\x80\xf0\x9f\xef\xbb\xbf", 13);
    // The fixed seed repeats the same damage on each run with the same standard library, so a
    // failing text can be reproduced.
    std::mt19937 random(7);
    // Gives an index from 0 to n - 1, so n must be at least 1: zero would wrap round to a huge
    // upper bound.
    const auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
    for (int round = 0; round < 4000; ++round) {
        std::string text = seeds[pick(std::size(seeds))];
        // One to three edits, drawn once when the loop starts.
        for (size_t edits = 1 + pick(3); edits > 0; --edits) {
            // The extra position lets an insertion append at the end, and keeps pick's argument
            // above zero even if the text were empty.
            const size_t at = pick(text.size() + 1);
            const char c = alphabet[pick(alphabet.size())];
            switch (pick(3)) {
                case 0:
                    text.insert(at, 1, c);
                    break;
                case 1:
                    if (at < text.size())
                        text.erase(at, 1);
                    break;
                default:
                    // At the end position there is no character to replace, so the edit is
                    // dropped; an insertion is valid there.
                    if (at < text.size())
                        text[at] = c;
                    break;
            }
        }
        ExpectReadAsNlohmannReadsIt(text);
        // Stops at the first text on which the readers disagree about acceptance; differing dumps
        // are non-fatal and let the rounds go on.
        if (HasFatalFailure())
            return;
    }
}

TEST(JsonReader, AValueKnowsItsPlaceAndAMemberGivenTwiceKeepsItsLastValue) {
    std::string error;
    const auto doc = ParseJson(R"({"b": [0, {"a/b": {"~x": [5]}}], "a": 1, "a": 2})", "t.json", error);
    ASSERT_TRUE(doc) << error;
    const Json& root = doc->Root();
    EXPECT_EQ(root.Pointer(), "");
    // Three members are written, but the two named "a" count as one.
    ASSERT_EQ(root.Size(), 2u);
    EXPECT_EQ(root.Items()[0].key, "a");  // by key, as the readers have always given them
    EXPECT_EQ(root.Find("a")->Int(), 2);
    EXPECT_EQ(root.Find("c"), nullptr);
    const Json& deep = (*root.Find("b"))[1].Find("a/b")->Find("~x")->operator[](0);
    // JSON Pointer escapes "~" as "~0" and "/" as "~1", so the key "a/b" appears as a~1b and "~x"
    // as ~0x; array elements appear by index.
    EXPECT_EQ(deep.Pointer(), "/b/1/a~1b/~0x/0");
    EXPECT_EQ(deep.Int(), 5);
    EXPECT_EQ(root.Find("a")->Pointer(), "/a");
}

TEST(JsonReader, NestingPastItsBoundIsRefusedWithThePlaceItStarts) {
    std::string error;
    const std::string deepest(kMaxJsonDepth, '[');
    EXPECT_TRUE(ParseJson(deepest + std::string(kMaxJsonDepth, ']'), "t.json", error)) << error;
    EXPECT_FALSE(ParseJson("\n " + deepest + "[" + std::string(kMaxJsonDepth + 1, ']'), "t.json", error));
    EXPECT_EQ(error, "t.json:2:" + std::to_string(kMaxJsonDepth + 2) + ": nested deeper than " +
                         std::to_string(kMaxJsonDepth) + " arrays and objects");
}

}  // namespace
}  // namespace mm::test
