// [SECTION] the reader
// [SECTION] syntax errors
// [SECTION] values
#include "content/JsonReader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/Gzip.h"

namespace mm {

// [SECTION] the reader

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// One pass over the text, which it decodes in place: strings shrink as their escapes are read, so
// what is written never overtakes what is left to read. Accepts exactly what the standard allows
// (with // and /* */ comments where whitespace may stand, and a byte order mark at the start):
// what it refuses, the message comes from a second, slower reading that says why (see ParseJson).
class JsonParser {
public:
    // The document, or nullptr with `stoppedAt` the offset where it could not go on.
    static std::unique_ptr<JsonDocument> Read(std::string_view text, size_t& stoppedAt) {
        auto doc = std::make_unique<JsonDocument>();
        doc->text = std::make_unique<char[]>(text.size() + 1);
        char* begin = doc->text.get();
        std::memcpy(begin, text.data(), text.size());
        JsonParser parser(*doc);
        if (parser.Parse(begin, begin + text.size()))
            return doc;
        stoppedAt = static_cast<size_t>(parser.p - begin);
        return nullptr;
    }

private:
    explicit JsonParser(JsonDocument& d) : doc(d) {}

    bool Parse(char* begin, char* end) {
        p = begin;
        last = end;
        // Most values take a handful of bytes; the tables grow past this when they must.
        doc.values.reserve(static_cast<size_t>(end - begin) / 6 + 1);
        doc.items.reserve(static_cast<size_t>(end - begin) / 6 + 1);
        if (last - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
            p += 3;
        // A NUL where the next token would start ends the text, as it ends a C string.
        if (!Space() || !Value(kNoParent, 0) || !Space() || (p != last && *p != '\0'))
            return false;
        Link();
        return true;
    }

    static constexpr uint32_t kNoParent = UINT32_MAX;

    struct Open {
        std::string_view key;
        uint32_t value;
    };

    bool At(char c) const { return p != last && *p == c; }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    bool AtDigit() const { return p != last && IsDigit(*p); }

    // Whitespace and comments; false in a comment that never ends or a lone slash.
    bool Space() {
        for (;;) {
            while (p != last && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
                ++p;
            if (!At('/'))
                return true;
            if (last - p < 2)
                return false;
            if (p[1] == '/') {
                // To the end of the line; a NUL ends it too, and is skipped with it.
                for (p += 2; p != last; ++p)
                    if (*p == '\n' || *p == '\r' || *p == '\0') {
                        ++p;
                        break;
                    }
            } else if (p[1] == '*') {
                for (p += 2;; ++p) {
                    if (p == last || *p == '\0')
                        return false;
                    if (*p == '*' && p + 1 != last && p[1] == '/') {
                        p += 2;
                        break;
                    }
                }
            } else {
                return false;
            }
        }
    }

    bool Value(uint32_t parent, size_t depth) {
        if (p == last)
            return false;
        const auto index = static_cast<uint32_t>(doc.values.size());
        doc.values.emplace_back().parentIndex = parent;
        switch (*p) {
            case '{':
                return depth < kMaxJsonDepth && Container(index, depth + 1, Json::Type::Object);
            case '[':
                return depth < kMaxJsonDepth && Container(index, depth + 1, Json::Type::Array);
            case '"': {
                ++p;
                std::string_view s;
                if (!String(s))
                    return false;
                Json& v = doc.values[index];
                v.type = Json::Type::String;
                v.text = {s.data(), s.size()};
                return true;
            }
            case 't':
                return Literal("true", index, Json::Type::Boolean, true);
            case 'f':
                return Literal("false", index, Json::Type::Boolean, false);
            case 'n':
                return Literal("null", index, Json::Type::Null, false);
            default:
                return Number(doc.values[index]);
        }
    }

    bool Literal(std::string_view word, uint32_t index, Json::Type type, bool value) {
        if (static_cast<size_t>(last - p) < word.size() || std::string_view(p, word.size()) != word)
            return false;
        p += word.size();
        Json& v = doc.values[index];
        v.type = type;
        v.boolean = value;
        return true;
    }

    // An object's members or an array's elements, up to the closing bracket.
    bool Container(uint32_t index, size_t depth, Json::Type type) {
        const bool object = type == Json::Type::Object;
        const char close = object ? '}' : ']';
        ++p;
        const size_t mark = open.size();
        if (!Space())
            return false;
        if (At(close)) {
            ++p;
            return Close(index, mark, type);
        }
        for (;;) {
            std::string_view key;
            if (object) {
                if (!At('"'))
                    return false;
                ++p;
                if (!String(key) || !Space() || !At(':'))
                    return false;
                ++p;
                if (!Space())
                    return false;
            }
            const auto value = static_cast<uint32_t>(doc.values.size());
            if (!Value(index, depth) || !Space())
                return false;
            open.push_back({key, value});
            if (At(',')) {
                ++p;
                if (!Space())
                    return false;
                continue;
            }
            if (!At(close))
                return false;
            ++p;
            return Close(index, mark, type);
        }
    }

    // The container's items move from the open ones to the document's table, an object's sorted
    // by key with only the last of a key given twice kept.
    bool Close(uint32_t index, size_t mark, Json::Type type) {
        const auto first = open.begin() + static_cast<ptrdiff_t>(mark);
        if (type == Json::Type::Object) {
            // Stable, so that of equal keys the last written stays last; objects are small.
            for (auto i = first + 1; i < open.end(); ++i)
                for (auto j = i; j != first && j->key < (j - 1)->key; --j)
                    std::iter_swap(j, j - 1);
        }
        Json& v = doc.values[index];
        v.type = type;
        v.firstItem = static_cast<uint32_t>(doc.items.size());
        for (auto i = first; i < open.end(); ++i) {
            if (type == Json::Type::Object && i + 1 < open.end() && (i + 1)->key == i->key)
                continue;
            doc.items.push_back({i->key, nullptr});
            itemValues.push_back(i->value);
        }
        v.items.count = doc.items.size() - v.firstItem;
        open.erase(first, open.end());
        return true;
    }

    // Four hex digits after "\u"; -1 when they are not.
    int CodeUnit() {
        if (last - p < 4)
            return -1;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexDigit(p[i]);
            if (digit < 0)
                return -1;
            unit = unit * 16 + digit;
        }
        p += 4;
        return unit;
    }

    static bool Continues(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return c >= low && c <= high;
    }

    // The rest of a string after its opening quote, decoded in place into `out`.
    bool String(std::string_view& out) {
        char* const start = p;
        // The common case: plain ASCII, no escape, read a word at a time by the loop alone.
        while (p != last) {
            const auto c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\')
                break;
            ++p;
        }
        char* w = p;
        while (p != last) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                ++p;
                out = std::string_view(start, static_cast<size_t>(w - start));
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (++p == last)
                    return false;
                const char e = *p++;
                switch (e) {
                    case '"':
                    case '\\':
                    case '/':
                        *w++ = e;
                        continue;
                    case 'b':
                        *w++ = '\b';
                        continue;
                    case 'f':
                        *w++ = '\f';
                        continue;
                    case 'n':
                        *w++ = '\n';
                        continue;
                    case 'r':
                        *w++ = '\r';
                        continue;
                    case 't':
                        *w++ = '\t';
                        continue;
                    case 'u': {
                        int code = CodeUnit();
                        if (code < 0 || (code >= 0xDC00 && code <= 0xDFFF))
                            return false;
                        if (code >= 0xD800 && code <= 0xDBFF) {
                            if (last - p < 2 || p[0] != '\\' || p[1] != 'u')
                                return false;
                            p += 2;
                            const int low = CodeUnit();
                            if (low < 0xDC00 || low > 0xDFFF)
                                return false;
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        }
                        w = Encode(w, static_cast<uint32_t>(code));
                        continue;
                    }
                    default:
                        return false;
                }
            }
            // A character of one to four bytes, checked as UTF-8 allows it.
            size_t length = 1;
            if (c >= 0x80) {
                const auto at = [&](size_t i) {
                    return p + i < last ? static_cast<unsigned char>(p[i]) : static_cast<unsigned char>(0);
                };
                if (c >= 0xC2 && c <= 0xDF)
                    length = Continues(at(1)) ? 2 : 0;
                else if (c == 0xE0)
                    length = Continues(at(1), 0xA0) && Continues(at(2)) ? 3 : 0;
                else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
                    length = Continues(at(1)) && Continues(at(2)) ? 3 : 0;
                else if (c == 0xED)
                    length = Continues(at(1), 0x80, 0x9F) && Continues(at(2)) ? 3 : 0;
                else if (c == 0xF0)
                    length = Continues(at(1), 0x90) && Continues(at(2)) && Continues(at(3)) ? 4 : 0;
                else if (c >= 0xF1 && c <= 0xF3)
                    length = Continues(at(1)) && Continues(at(2)) && Continues(at(3)) ? 4 : 0;
                else if (c == 0xF4)
                    length = Continues(at(1), 0x80, 0x8F) && Continues(at(2)) && Continues(at(3)) ? 4 : 0;
                else
                    length = 0;
                if (length == 0)
                    return false;
            }
            for (size_t i = 0; i < length; ++i)
                *w++ = *p++;
        }
        return false;
    }

    static char* Encode(char* w, uint32_t code) {
        if (code < 0x80) {
            *w++ = static_cast<char>(code);
        } else if (code < 0x800) {
            *w++ = static_cast<char>(0xC0 | (code >> 6));
            *w++ = static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *w++ = static_cast<char>(0xE0 | (code >> 12));
            *w++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *w++ = static_cast<char>(0xF0 | (code >> 18));
            *w++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *w++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *w++ = static_cast<char>(0x80 | (code & 0x3F));
        }
        return w;
    }

    // Digits onto `n` while it stays at or under `limit`; false once it would pass it.
    static bool Accumulate(const char* from, const char* to, uint64_t& n, uint64_t limit) {
        for (; from != to; ++from) {
            const auto d = static_cast<uint64_t>(*from - '0');
            if (n > (limit - d) / 10)
                return false;
            n = n * 10 + d;
        }
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: a whole number that fits 64 bits is kept
    // whole (unsigned without a minus sign), as is every other one a double.
    bool Number(Json& v) {
        const char* start = p;
        const bool negative = At('-');
        if (negative)
            ++p;
        const char* whole = p;
        if (At('0')) {
            ++p;
        } else {
            if (!AtDigit())
                return false;
            while (AtDigit())
                ++p;
        }
        const char* wholeEnd = p;
        const char *fraction = p, *fractionEnd = p;
        if (At('.')) {
            fraction = ++p;
            if (!AtDigit())
                return false;
            while (AtDigit())
                ++p;
            fractionEnd = p;
        }
        bool hasExponent = false;
        int exponent = 0;
        if (At('e') || At('E')) {
            hasExponent = true;
            ++p;
            bool down = false;
            if (At('+') || At('-'))
                down = *p++ == '-';
            if (!AtDigit())
                return false;
            while (AtDigit())
                exponent = std::min(exponent * 10 + (*p++ - '0'), 100000);
            exponent = down ? -exponent : exponent;
        }
        if (fraction == fractionEnd && !hasExponent) {
            uint64_t n = 0;
            if (Accumulate(whole, wholeEnd, n, UINT64_MAX) && (!negative || n <= uint64_t{1} << 63)) {
                v.type = negative ? Json::Type::Integer : Json::Type::Unsigned;
                v.integer = !negative                ? static_cast<int64_t>(n)
                            : n == uint64_t{1} << 63 ? std::numeric_limits<int64_t>::min()
                                                     : -static_cast<int64_t>(n);
                return true;
            }
        }
        // The digits exact in a double and a power of ten that is too: one rounding, as strtod's.
        static constexpr std::array<double, 23> kTens{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        constexpr uint64_t kExact = uint64_t{1} << 53;
        uint64_t digits = 0;
        const int scale = exponent - static_cast<int>(std::min<ptrdiff_t>(fractionEnd - fraction, 1000));
        double d;
        if (Accumulate(whole, wholeEnd, digits, kExact) &&
            Accumulate(fraction, fractionEnd, digits, kExact) && scale >= -22 && scale <= 22) {
            d = static_cast<double>(digits);
            d = scale < 0 ? d / kTens[static_cast<size_t>(-scale)] : d * kTens[static_cast<size_t>(scale)];
            d = negative ? -d : d;
        } else {
            const std::string token(start, static_cast<size_t>(p - start));
            d = std::strtod(token.c_str(), nullptr);
        }
        if (!std::isfinite(d))
            return false;
        v.type = Json::Type::Float;
        v.number = d;
        return true;
    }

    // Indices become pointers once the tables have stopped growing.
    void Link() {
        Json* values = doc.values.data();
        for (Json& v : doc.values) {
            v.parent = v.parentIndex == kNoParent ? nullptr : values + v.parentIndex;
            if (v.type == Json::Type::Array || v.type == Json::Type::Object)
                v.items.first = doc.items.data() + v.firstItem;
        }
        for (size_t i = 0; i < doc.items.size(); ++i)
            doc.items[i].value = values + itemValues[i];
    }

    JsonDocument& doc;
    char* p = nullptr;
    char* last = nullptr;
    std::vector<Open> open;            // items of the containers being read, innermost last
    std::vector<uint32_t> itemValues;  // the value of each item of the document's table
};

double Json::Number() const {
    switch (type) {
        case Type::Unsigned:
            return static_cast<double>(Unsigned());
        case Type::Integer:
            return static_cast<double>(integer);
        case Type::Float:
            return number;
        default:
            return 0;
    }
}

std::span<const JsonItem> Json::Items() const {
    if (type != Type::Array && type != Type::Object)
        return {};
    return {items.first, items.count};
}

const Json* Json::Find(std::string_view key) const {
    if (type != Type::Object)
        return nullptr;
    const auto all = Items();
    const auto it = std::lower_bound(all.begin(), all.end(), key,
                                     [](const JsonItem& item, std::string_view k) { return item.key < k; });
    return it != all.end() && it->key == key ? it->value : nullptr;
}

std::string Json::Pointer() const {
    std::vector<const Json*> chain;
    for (const Json* v = this; v->parent; v = v->parent)
        chain.push_back(v);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Json& parent = *(*it)->parent;
        const auto all = parent.Items();
        const auto item =
            std::find_if(all.begin(), all.end(), [&](const JsonItem& i) { return i.value == *it; });
        out += '/';
        if (parent.IsArray()) {
            out += std::to_string(item - all.begin());
            continue;
        }
        for (char c : item->key) {
            if (c == '~')
                out += "~0";
            else if (c == '/')
                out += "~1";
            else
                out += c;
        }
    }
    return out;
}

// [SECTION] syntax errors

namespace {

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

// The byte (from 1) of the first bracket that opens level kMaxJsonDepth + 1, outside strings and
// comments.
size_t FirstTooDeep(std::string_view text) {
    size_t depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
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

// Reads a refused text again, building nothing, for nlohmann's account of what is wrong and where;
// nesting past kMaxJsonDepth and a number too big for a double are said in our words.
class SyntaxErrorFinder {
public:
    using Base = nlohmann::json;
    size_t byte = 0;  // counted from 1, as nlohmann does
    std::string message;
    bool tooDeep = false;  // the parser stops then without a place: see FirstTooDeep

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Base::number_integer_t) { return true; }
    bool number_unsigned(Base::number_unsigned_t) { return true; }
    bool number_float(Base::number_float_t, const Base::string_t&) { return true; }
    bool string(Base::string_t&) { return true; }
    bool binary(Base::binary_t&) { return true; }
    bool key(Base::string_t&) { return true; }
    bool start_object(size_t) { return Enter(); }
    bool end_object() { return Leave(); }
    bool start_array(size_t) { return Enter(); }
    bool end_array() { return Leave(); }

    template <class Exception>
    bool parse_error(size_t position, const std::string& token, const Exception& e) {
        byte = position;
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
    bool Leave() {
        --depth;
        return true;
    }
    static std::string Shortened(const std::string& token) {
        return token.size() <= 24 ? token : token.substr(0, 21) + "...";
    }

    size_t depth = 0;
};

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path, std::string& error) {
    std::error_code ec;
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
    while (in.read(block.data(), block.size()) || in.gcount() > 0)
        text.append(block.data(), static_cast<size_t>(in.gcount()));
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

std::unique_ptr<JsonDocument> ParseJson(std::string_view text, std::string_view fileName,
                                        std::string& error) {
    size_t stoppedAt = 0;
    if (auto doc = JsonParser::Read(text, stoppedAt))
        return doc;
    SyntaxErrorFinder finder;
    if (nlohmann::json::sax_parse(text, &finder, nlohmann::json::input_format_t::json, true, true)) {
        // The readers disagree: a fault of ours, said where ours stopped.
        error = std::string(fileName) + ":" + LineAndColumn(text, stoppedAt + 1) + ": cannot read this";
        return nullptr;
    }
    if (finder.tooDeep)
        finder.byte = FirstTooDeep(text);
    error = std::string(fileName) + ":" + LineAndColumn(text, finder.byte) + ": " + finder.message;
    return nullptr;
}

std::string FormatLoadError(std::string_view fileName, const LoadError& e) {
    return std::string(fileName) + ": " + (e.where.empty() ? "/" : e.where) + ": " + e.what;
}

// [SECTION] values

namespace {

// A string as JSON writes it; a byte that is not UTF-8 (a cut-off character) as U+FFFD.
std::string Quoted(std::string_view s) {
    return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <int N>
glm::vec<N, float> ReadVector(const Json& v) {
    if (!v.IsArray() || v.Size() != N)
        Expected(v, "an array of " + std::to_string(N) + " numbers");
    glm::vec<N, float> out;
    for (int i = 0; i < N; ++i)
        out[i] = ReadFloat(v[static_cast<size_t>(i)]);
    return out;
}

}  // namespace

std::string Describe(const Json& v) {
    switch (v.GetType()) {
        case Json::Type::Null:
            return "null";
        case Json::Type::Object:
            return "an object";
        case Json::Type::Array:
            return "an array of " + std::to_string(v.Size());
        case Json::Type::String: {
            const std::string_view s = v.String();
            return s.size() <= 40 ? Quoted(s) : Quoted(std::string(s.substr(0, 37)) + "...");
        }
        case Json::Type::Boolean:
            return v.Bool() ? "true" : "false";
        case Json::Type::Integer:
            return std::to_string(v.Int());
        case Json::Type::Unsigned:
            return std::to_string(v.Unsigned());
        case Json::Type::Float:
            return nlohmann::json(v.Number()).dump();
    }
    return {};
}

void Fail(const Json& at, std::string what) {
    throw LoadError{at.Pointer(), std::move(what)};
}

void Expected(const Json& v, std::string_view what) {
    Fail(v, "expected " + std::string(what) + ", got " + Describe(v));
}

void ExpectObject(const Json& v) {
    if (!v.IsObject())
        Expected(v, "an object");
}

void ExpectArray(const Json& v) {
    if (!v.IsArray())
        Expected(v, "an array");
}

void UnknownKey(const JsonItem& member, std::span<const std::string_view> keys) {
    std::string list;
    for (const std::string_view key : keys) {
        if (!list.empty())
            list += ", ";
        list += key;
    }
    Fail(*member.value, "unknown key \"" + std::string(member.key) + "\"; expected one of: " + list);
}

const Json& Member(const Json& v, std::string_view key) {
    return Member(v.Find(key), v, key);
}

const Json& Member(const Json* member, const Json& v, std::string_view key) {
    if (!member)
        Fail(v, "missing \"" + std::string(key) + "\"");
    return *member;
}

int ReadInt(const Json& v) {
    if (v.IsUnsigned()) {
        if (v.Unsigned() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            Expected(v, "a whole number that fits 32 bits");
        return static_cast<int>(v.Unsigned());
    }
    if (!v.IsInteger())
        Expected(v, "a whole number");
    const int64_t n = v.Int();
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        Expected(v, "a whole number that fits 32 bits");
    return static_cast<int>(n);
}

float ReadFloat(const Json& v) {
    if (!v.IsNumber())
        Expected(v, "a number");
    const double d = v.Number();
    if (!std::isfinite(static_cast<float>(d)))
        Expected(v, "a number within float range");
    return static_cast<float>(d);
}

bool ReadBool(const Json& v) {
    if (!v.IsBool())
        Expected(v, "true or false");
    return v.Bool();
}

std::string_view ReadString(const Json& v) {
    if (!v.IsString())
        Expected(v, "a string");
    return v.String();
}

std::string_view ReadName(const Json& v) {
    const std::string_view s = ReadString(v);
    if (s.empty())
        Expected(v, "a name");
    return s;
}

Vec2 ReadVec2(const Json& v) {
    return ReadVector<2>(v);
}

Vec3 ReadVec3(const Json& v) {
    return ReadVector<3>(v);
}

Color ReadColor(const Json& v) {
    constexpr std::string_view what = "a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1";
    if (v.IsString()) {
        const std::string_view s = v.String();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            Expected(v, what);
        float channels[4] = {1, 1, 1, 1};
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0)
                Expected(v, what);
            channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return {channels[0], channels[1], channels[2], channels[3]};
    }
    if (!v.IsArray() || v.Size() < 3 || v.Size() > 4)
        Expected(v, what);
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.Size(); ++i) {
        const float c = ReadFloat(v[i]);
        if (c < 0 || c > 1)
            Expected(v[i], "a channel in 0..1");
        channels[i] = c;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace mm
