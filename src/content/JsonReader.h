// Reading the game's JSON files: syntax errors with line and column, and value readers that name
// the place of a bad value (a JSON pointer such as /objects/2/behaviours/0/fields/speed) and what
// was expected there.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace mm {

using Json = nlohmann::json;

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
// Parses text that came from `fileName` (comments allowed); on a syntax error nullopt with
// `error` set ("file:3:14: ..."), as for nesting past kMaxJsonDepth or a number too big for a
// double.
std::optional<Json> ParseJson(std::string_view text, std::string_view fileName, std::string& error);
// "file: /objects/2: expected ..."
std::string FormatLoadError(std::string_view fileName, const LoadError& e);

// JSON pointers of members and elements (keys escaped as JSON pointers require).
std::string PathTo(const std::string& where, std::string_view key);
std::string PathTo(const std::string& where, size_t index);

// A short picture of a value for messages: "fast" (quoted), 2.5, an array of 3, an object, null.
std::string Describe(const Json& v);
[[noreturn]] void Fail(const std::string& where, std::string what);
[[noreturn]] void Expected(const Json& v, const std::string& where, std::string_view what);

void ExpectObject(const Json& v, const std::string& where);
void ExpectArray(const Json& v, const std::string& where);
// Fails on the first key of `v` that is not in `keys`.
void ExpectKeys(const Json& v, const std::string& where, std::initializer_list<std::string_view> keys);
// The member `key` of object `v`, which must be there.
const Json& Member(const Json& v, const std::string& where, std::string_view key);

int ReadInt(const Json& v, const std::string& where);
float ReadFloat(const Json& v, const std::string& where);
bool ReadBool(const Json& v, const std::string& where);
const std::string& ReadString(const Json& v, const std::string& where);
const std::string& ReadName(const Json& v, const std::string& where);  // a non-empty string
Vec2 ReadVec2(const Json& v, const std::string& where);
Vec3 ReadVec3(const Json& v, const std::string& where);
// "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] with channels in [0, 1].
Color ReadColor(const Json& v, const std::string& where);

}  // namespace mm
