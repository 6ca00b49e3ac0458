/*
 * Checks Gunzip and IsGzip against byte strings held in the test, so no gzip program or file is
 * needed. One small JSON text is packed with and without its file name, and an empty input is
 * packed too. The damaged inputs are made from these by changing one byte or cutting them short. A
 * single table then runs them all, expecting either the unpacked text or the exact error message.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Gzip.h"

namespace mm::test {
namespace {

using namespace std::string_literals;

// `printf '{"objects": []}\n' | gzip -9n`, and with the name and time that gzip keeps without -n.
const std::string kPacked =
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xab\x56\xca\x4f\xca\x4a\x4d\x2e\x29\x56\xb2\x52\x88\x8e\xad\xe5"
    "\x02\x00\x61\xf5\x2b\x95\x10\x00\x00\x00"s;
// The s suffix keeps the zero bytes; a plain literal would end at the first one.
const std::string kPackedWithName =
    "\x1f\x8b\x08\x08\x91\x70\x2f\x6b\x02\x03meadow.json\x00\xab\x56\xca\x4f\xca\x4a\x4d\x2e\x29\x56\xb2\x52"
    "\x88\x8e\xad\xe5\x02\x00\x61\xf5\x2b\x95\x10\x00\x00\x00"s;
// Unpacks to an empty string, which must still count as success.
const std::string kPackedNothing =
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00"s;

// Works on its own copy, so the constants stay intact; at must lie inside the string.
std::string Changed(std::string bytes, size_t at, char to) {
    bytes[at] = to;
    return bytes;
}

TEST(Gzip, UnpacksWhatGzipWritesAndSaysWhatIsDamaged) {
    struct Case {
        std::string what;
        std::string bytes;
        std::string text;  // what comes out, or the error
        bool unpacks;
    };
    // A gzip file ends with a 4-byte check and a 4-byte length, so trailer is the check's first
    // byte and trailer + 4 the length's. The text has 16 bytes, and the length case claims 17.
    const size_t trailer = kPacked.size() - 8;
    const Case cases[] = {
        {"packed with -n", kPacked, "{\"objects\": []}\n", true},
        {"packed with its name kept", kPackedWithName, "{\"objects\": []}\n", true},
        {"nothing packed", kPackedNothing, "", true},
        // Unpacks to other text, which only the check tells.
        {"a data byte changed", Changed(kPacked, 14, '\x4e'),
         "its packed data is damaged (its check does not match)", false},
        {"a block of a kind that does not exist", Changed(kPacked, 10, '\x07'), "its packed data is damaged",
         false},
        {"the check changed", Changed(kPacked, trailer, '\x62'),
         "its packed data is damaged (its check does not match)", false},
        {"the length changed", Changed(kPacked, trailer + 4, '\x11'),
         "its packed data is damaged (its check does not match)", false},
        {"cut inside its data", kPacked.substr(0, 20), "its packed data is damaged", false},
        {"cut in its header", kPacked.substr(0, 9), "not a gzip file of one member", false},
        {"a name that never ends", kPackedWithName.substr(0, 18), "not a gzip file of one member", false},
        {"a flag gzip never sets", Changed(kPacked, 3, '\x20'), "not a gzip file of one member", false},
        {"not deflated", Changed(kPacked, 2, '\x07'), "not a gzip file of one member", false},
        {"not gzip", "{\"objects\": []}", "not a gzip file of one member", false},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<std::string> text = Gunzip(c.bytes, error);
        EXPECT_EQ(text.has_value(), c.unpacks) << c.what;
        // One column serves both outcomes, so a failure must give exactly the expected message.
        EXPECT_EQ(text ? *text : error, c.text) << c.what;
    }
    EXPECT_TRUE(IsGzip(kPacked));
    EXPECT_FALSE(IsGzip("{\"objects\": []}"));
    // Too short to hold the two bytes that mark a gzip file.
    EXPECT_FALSE(IsGzip("\x1f"));
}

}  // namespace
}  // namespace mm::test
