/*
 * Loads text files, parses them into nlohmann JSON with bounded nesting, and turns JSON values
 * into C++ ones. ReadTextFile and ParseJson report a fault by returning nullopt with `error`
 * filled; the value readers throw LoadError through Fail instead, carrying the JSON pointer their
 * caller built with PathTo. A loader therefore reads and parses first, then walks the tree where
 * it can catch LoadError and word it with FormatLoadError.
 */
#include "content/JsonReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/Gzip.h"

namespace mm {

namespace {

// Counts the newlines before the byte. In "a\nbc" byte 4 is the c, giving 2:2; byte 0 gives 1:1.
// Columns are bytes, so a two-byte UTF-8 letter counts twice.
std::string LineAndColumn(std::string_view text, size_t byte) {
    // nlohmann counts the byte it stopped at from 1.
    const size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// nlohmann's message without its "[json.exception...] parse error at line 3, column 5: " head.
std::string_view ParseErrorText(std::string_view what) {
    const size_t colon = what.find(": ");
    return colon == std::string_view::npos ? what : what.substr(colon + 2);
}

std::string Join(std::initializer_list<std::string_view> words) {
    std::string out;
    for (auto w : words) {
        if (!out.empty())
            out += ", ";
        out += w;
    }
    return out;
}

// Gives -1 for anything but a hex digit, which ReadColor tests for.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The byte (from 1) of the first bracket that opens level kMaxJsonDepth + 1, outside strings and
// comments.
size_t FirstTooDeep(std::string_view text) {
    // Runs once the parser has refused the nesting, so the text is well formed up to that bracket
    // and `depth` cannot drop below zero on the way. With a limit of 2, "[[[" gives 3.
    size_t depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // The character after a backslash is skipped, or an escaped quote would seem to end
            // the string and brackets inside it would be counted.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\')
                    ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = std::min(text.find('\n', i), text.size());
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = std::min(text.find("*/", i + 2), text.size()) + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return i + 1;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}

// Builds the document like nlohmann's own parser, but refuses nesting past kMaxJsonDepth (the
// loaders walk the tree recursively) and turns a number too big for a double into a message with
// its place, where nlohmann would throw out of the parser.
class BoundedParser : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    // The false turns off the base's exceptions: a syntax error ends the parse with a false
    // result, its reason kept in `message`.
    explicit BoundedParser(Json& root) : Base(root, false) {}

    size_t byte = 0;  // counted from 1, as nlohmann does
    std::string message;
    bool tooDeep = false;  // the parser stops then without a place: see FirstTooDeep

    // sax_parse is a template over the handler's type, so these methods hide the base's without
    // being virtual. Passing the parser as a Base pointer would lose the depth limit. Enter comes
    // first, so a refused container is not added to the tree.
    bool start_object(size_t elements) { return Enter() && Base::start_object(elements); }
    bool end_object() {
        --depth;
        return Base::end_object();
    }
    bool start_array(size_t elements) { return Enter() && Base::start_array(elements); }
    bool end_array() {
        --depth;
        return Base::end_array();
    }

    template <class Exception>
    bool parse_error(size_t position, const std::string& token, const Exception& e) {
        byte = position;
        // 406 is nlohmann's id for a number that overflows a double, such as 1e999.
        if (e.id == 406)
            message = "number out of range: " + Shortened(token);
        else
            message = std::string(ParseErrorText(e.what()));
        return false;
    }

private:
    bool Enter() {
        if (++depth <= kMaxJsonDepth)
            return true;
        message = "nested deeper than " + std::to_string(kMaxJsonDepth) + " arrays and objects";
        tooDeep = true;
        return false;
    }
    static std::string Shortened(const std::string& token) {
        // A token of 25 characters or more becomes its first 21 and three dots, 24 in all.
        return token.size() <= 24 ? token : token.substr(0, 21) + "...";
    }

    size_t depth = 0;
};

template <int N>
glm::vec<N, float> ReadVector(const Json& v, const std::string& where) {
    const std::string what = "an array of " + std::to_string(N) + " numbers";
    // The length must match exactly. A bad element is reported at its own place: the second one of
    // "/pos" as "/pos/1".
    if (!v.is_array() || v.size() != N)
        Expected(v, where, what);
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i)
        out[i] = ReadFloat(v[i], PathTo(where, static_cast<size_t>(i)));
    return out;
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path, std::string& error) {
    std::error_code ec;
    // Opening a folder as a stream can succeed on some systems and fail only when read, so it is
    // ruled out first. With `ec` the check does not throw; a missing path goes on to the open
    // below.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the file";
        return std::nullopt;
    }
    // In blocks: a stream buffer copied into a string stream goes a character at a time.
    std::string text;
    std::array<char, 1 << 16> block;
    // The last block is usually short, which makes read fail though it delivered bytes; gcount
    // keeps them. A file of 100000 bytes comes as 65536 and then 34464.
    while (in.read(block.data(), block.size()) || in.gcount() > 0)
        text.append(block.data(), static_cast<size_t>(in.gcount()));
    // The loop ends the same way at the end of the file and on a read error; only bad() tells them
    // apart.
    if (in.bad()) {
        error = path + ": cannot read the file";
        return std::nullopt;
    }
#ifndef __EMSCRIPTEN__
    // The desktop ships its scene packed; the browser's files come compressed on the way instead, so
    // its download carries no unpacking code.
    if (IsGzip(text)) {
        std::optional<std::string> unpacked = Gunzip(text, error);
        if (!unpacked)
            error = path + ": " + error;
        return unpacked;
    }
#endif
    return text;
}

std::optional<Json> ParseJson(std::string_view text, std::string_view fileName, std::string& error) {
    Json root;
    BoundedParser parser(root);
    // The first true refuses anything after the top value; the second lets comments through, which
    // is why FirstTooDeep has to skip them too.
    if (Json::sax_parse(text, &parser, Json::input_format_t::json, true, true))
        return root;
    if (parser.tooDeep)
        parser.byte = FirstTooDeep(text);
    error = std::string(fileName) + ":" + LineAndColumn(text, parser.byte) + ": " + parser.message;
    return std::nullopt;
}

std::string FormatLoadError(std::string_view fileName, const LoadError& e) {
    // An empty `where` is the root of the document, shown as "/".
    return std::string(fileName) + ": " + (e.where.empty() ? "/" : e.where) + ": " + e.what;
}

// Escapes the key as JSON pointers require: "a/b~c" adds "/a~1b~0c". Going one character at a time
// keeps the tildes it writes from being escaped again.
std::string PathTo(const std::string& where, std::string_view key) {
    std::string out = where;
    out += '/';
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string PathTo(const std::string& where, size_t index) {
    return where + "/" + std::to_string(index);
}

std::string Describe(const Json& v) {
    // Objects and arrays are named rather than written out, so a fault in a big one still gives a
    // short message.
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array of " + std::to_string(v.size());
        case Json::value_t::string: {
            const auto& s = v.get_ref<const std::string&>();
            return s.size() <= 40 ? v.dump() : Json(s.substr(0, 37) + "...").dump();
        }
        default:
            return v.dump();
    }
}

// Does not return, and so neither does Expected: the code after a failed check may rely on the
// value having passed it.
void Fail(const std::string& where, std::string what) {
    throw LoadError{where, std::move(what)};
}

void Expected(const Json& v, const std::string& where, std::string_view what) {
    Fail(where, "expected " + std::string(what) + ", got " + Describe(v));
}

void ExpectObject(const Json& v, const std::string& where) {
    if (!v.is_object())
        Expected(v, where, "an object");
}

void ExpectArray(const Json& v, const std::string& where) {
    if (!v.is_array())
        Expected(v, where, "an array");
}

// Refuses unknown keys, so a misspelt one is reported rather than ignored. It does not ask that
// the listed keys be present; Member does that for a required one.
void ExpectKeys(const Json& v, const std::string& where, std::initializer_list<std::string_view> keys) {
    ExpectObject(v, where);
    for (const auto& [key, value] : v.items())
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            Fail(PathTo(where, key), "unknown key \"" + key + "\"; expected one of: " + Join(keys));
}

// The reference points into `v` and lives no longer than it does. On a value that is not an
// object, find gives end() and the key is reported missing.
const Json& Member(const Json& v, const std::string& where, std::string_view key) {
    auto it = v.find(key);
    if (it == v.end())
        Fail(where, "missing \"" + std::string(key) + "\"");
    return *it;
}

int ReadInt(const Json& v, const std::string& where) {
    // nlohmann stores whole numbers from 0 up as unsigned, and they must be checked as such:
    // 18446744073709551615 taken as int64_t would be -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            Expected(v, where, "a whole number that fits 32 bits");
        return static_cast<int>(v.get<uint64_t>());
    }
    // 5.0 is refused here, since nlohmann keeps a number written with a point as a float.
    if (!v.is_number_integer())
        Expected(v, where, "a whole number");
    const int64_t n = v.get<int64_t>();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        Expected(v, where, "a whole number that fits 32 bits");
    return static_cast<int>(n);
}

float ReadFloat(const Json& v, const std::string& where) {
    if (!v.is_number())
        Expected(v, where, "a number");
    const double d = v.get<double>();
    // Checked after narrowing: 1e39 is finite as a double but infinite as a float.
    if (!std::isfinite(static_cast<float>(d)))
        Expected(v, where, "a number within float range");
    return static_cast<float>(d);
}

bool ReadBool(const Json& v, const std::string& where) {
    if (!v.is_boolean())
        Expected(v, where, "true or false");
    return v.get<bool>();
}

const std::string& ReadString(const Json& v, const std::string& where) {
    if (!v.is_string())
        Expected(v, where, "a string");
    // Refers to the string inside `v`, so the document must outlive its use.
    return v.get_ref<const std::string&>();
}

const std::string& ReadName(const Json& v, const std::string& where) {
    const std::string& s = ReadString(v, where);
    if (s.empty())
        Expected(v, where, "a name");
    return s;
}

Vec2 ReadVec2(const Json& v, const std::string& where) {
    return ReadVector<2>(v, where);
}

Vec3 ReadVec3(const Json& v, const std::string& where) {
    return ReadVector<3>(v, where);
}

Color ReadColor(const Json& v, const std::string& where) {
    constexpr std::string_view what = "a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1";
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            Expected(v, where, what);
        float channels[4] = {1, 1, 1, 1};
        // Seven characters give three rounds and nine give four, so alpha stays 1 when it is left
        // out. "#ff8000" becomes 1, 128/255, 0, 1.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0)
                Expected(v, where, what);
            channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return {channels[0], channels[1], channels[2], channels[3]};
    }
    if (!v.is_array() || v.size() < 3 || v.size() > 4)
        Expected(v, where, what);
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        const float c = ReadFloat(v[i], PathTo(where, i));
        // Values outside the range are refused rather than clamped, with the path of the channel
        // at fault.
        if (c < 0 || c > 1)
            Expected(v[i], PathTo(where, i), "a channel in 0..1");
        channels[i] = c;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace mm
