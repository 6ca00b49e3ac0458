/*
 * Copies the text byte by byte, escaping control bytes other than newline: a tab comes out as
 * \x09, while the bytes of UTF-8 letters pass unchanged.
 */
#include "app/Printable.h"

#include <cstdio>

namespace mm {

std::string Printable(std::string_view text) {
    // Counted in input bytes, so the escaped result can be longer.
    constexpr size_t kLongest = 200;
    std::string out;
    for (const char c : text.substr(0, kLongest)) {
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return text.size() > kLongest ? out + "..." : out;
}

}  // namespace mm
