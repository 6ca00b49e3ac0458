// Reading the game's JSON files: syntax errors with line and column, and value readers that name
// the place of a bad value (a JSON pointer such as /objects/2/behaviours/0/fields/speed) and what
// was expected there.
//
// A document is read in one pass over its text into two flat tables (values, and the items of
// arrays and objects), its strings left in place where they hold no escapes: no allocation per
// value, and a place is worked out from a value's parents only when something is wrong there.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace mm {

class Json;

// An element of an array (its key empty) or a member of an object.
struct JsonItem {
    std::string_view key;
    const Json* value = nullptr;
};

// One value of a parsed document, valid while the document lives.
class Json {
public:
    enum class Type : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    Type GetType() const { return type; }
    bool IsNull() const { return type == Type::Null; }
    bool IsBool() const { return type == Type::Boolean; }
    // A whole number written without a fraction or exponent that fits 64 bits; Unsigned when it
    // has no minus sign.
    bool IsInteger() const { return type == Type::Integer || type == Type::Unsigned; }
    bool IsUnsigned() const { return type == Type::Unsigned; }
    bool IsNumber() const { return IsInteger() || type == Type::Float; }
    bool IsString() const { return type == Type::String; }
    bool IsArray() const { return type == Type::Array; }
    bool IsObject() const { return type == Type::Object; }

    bool Bool() const { return boolean; }
    int64_t Int() const { return integer; }  // of a whole number
    uint64_t Unsigned() const { return static_cast<uint64_t>(integer); }
    double Number() const;
    std::string_view String() const { return {text.data, text.size}; }

    // Elements of an array in order, or members of an object by key (a key given twice keeps its
    // last value); empty for any other value.
    std::span<const JsonItem> Items() const;
    size_t Size() const { return Items().size(); }
    const Json& operator[](size_t index) const { return *Items()[index].value; }
    const Json* Find(std::string_view key) const;

    // Where it is in its document: "" for the root, "/objects/2/name" (keys escaped as JSON
    // pointers require).
    std::string Pointer() const;

private:
    friend class JsonParser;

    struct Text {
        const char* data;
        size_t size;
    };
    struct Span {
        const JsonItem* first;
        size_t count;
    };

    const Json* parent = nullptr;
    union {
        bool boolean;
        int64_t integer;  // an Unsigned one's bits too
        double number;
        Text text;
        Span items;
    };
    uint32_t parentIndex = 0;  // while the document is read
    uint32_t firstItem = 0;    // the same
    Type type = Type::Null;
};

// A parsed file: its text, decoded in place, and its values.
class JsonDocument {
public:
    const Json& Root() const { return values.front(); }

private:
    friend class JsonParser;
    std::unique_ptr<char[]> text;
    std::vector<Json> values;
    std::vector<JsonItem> items;
};

// A bad value: its JSON pointer and what was expected. Loaders throw it and turn it into one
// message at their edge.
struct LoadError {
    std::string where;
    std::string what;
};

// Arrays and objects nested deeper than this are refused: no file of ours comes near it, and the
// loaders walk what they read recursively.
inline constexpr size_t kMaxJsonDepth = 128;

// A whole file, unpacked if it is a gzip file (on the desktop); nullopt with `error` set ("file:
// cannot open the file", "file: its packed data is damaged").
std::optional<std::string> ReadTextFile(const std::string& path, std::string& error);
// Parses text that came from `fileName` (comments allowed); on a syntax error nullptr with
// `error` set ("file:3:14: ..."), as for nesting past kMaxJsonDepth or a number too big for a
// double.
std::unique_ptr<JsonDocument> ParseJson(std::string_view text, std::string_view fileName, std::string& error);
// "file: /objects/2: expected ..."
std::string FormatLoadError(std::string_view fileName, const LoadError& e);

// A short picture of a value for messages: "fast" (quoted), 2.5, an array of 3, an object, null.
std::string Describe(const Json& v);
[[noreturn]] void Fail(const Json& at, std::string what);
[[noreturn]] void Expected(const Json& v, std::string_view what);

void ExpectObject(const Json& v);
void ExpectArray(const Json& v);
[[noreturn]] void UnknownKey(const JsonItem& member, std::span<const std::string_view> keys);
// The members of object `v`, each at the place of its key in `keys` (nullptr where it has none);
// fails on the first key of `v` that is not in `keys`. One pass, each key compared by its length first.
template <size_t N>
std::array<const Json*, N> ReadMembers(const Json& v, const std::array<std::string_view, N>& keys) {
    ExpectObject(v);
    std::array<const Json*, N> found{};
    for (const JsonItem& item : v.Items()) {
        size_t k = 0;
        while (k < N && keys[k] != item.key)
            ++k;
        if (k == N)
            UnknownKey(item, keys);
        found[k] = item.value;
    }
    return found;
}
// The member `key` of object `v`, which must be there.
const Json& Member(const Json& v, std::string_view key);
// `member`, found in `v` under `key` by ReadMembers, which must be there.
const Json& Member(const Json* member, const Json& v, std::string_view key);

int ReadInt(const Json& v);
float ReadFloat(const Json& v);
bool ReadBool(const Json& v);
std::string_view ReadString(const Json& v);
std::string_view ReadName(const Json& v);  // a non-empty string
Vec2 ReadVec2(const Json& v);
Vec3 ReadVec3(const Json& v);
// "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] with channels in [0, 1].
Color ReadColor(const Json& v);

}  // namespace mm
