#include "platform/Gzip.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace mm {
namespace {

// The CRC-32 of gzip, four bytes a step: a quarter of the time of a byte a step (a tenth of a
// millisecond per 100 KB here), words read as little-endian as on every machine the game is built
// for. Its 4 KB of tables are made at the first use, not kept in the binary.
static_assert(std::endian::native == std::endian::little);
using CrcTables = std::array<std::array<uint32_t, 256>, 4>;

CrcTables MakeCrcTables() {
    CrcTables t;
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[0][i] = c;
    }
    for (size_t s = 1; s < t.size(); ++s)
        for (size_t i = 0; i < 256; ++i)
            t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xff];
    return t;
}

uint32_t Crc32(std::string_view bytes) {
    static const CrcTables tables = MakeCrcTables();
    uint32_t c = ~0u;
    size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        uint32_t word;
        std::memcpy(&word, bytes.data() + i, 4);
        c ^= word;
        c = tables[3][c & 0xff] ^ tables[2][(c >> 8) & 0xff] ^ tables[1][(c >> 16) & 0xff] ^
            tables[0][c >> 24];
    }
    for (; i < bytes.size(); ++i)
        c = tables[0][(c ^ static_cast<uint8_t>(bytes[i])) & 0xff] ^ (c >> 8);
    return ~c;
}

uint32_t LittleEndian32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return v;
}

// Where the packed data starts past the header and its optional parts, or 0 if the header is not
// one gzip writes.
size_t DataStart(std::string_view bytes) {
    enum : uint8_t { kHeaderCrc = 2, kExtra = 4, kName = 8, kComment = 16, kReserved = 0xe0 };
    constexpr size_t kFixedHeader = 10;
    constexpr uint8_t kDeflate = 8;
    if (bytes.size() < kFixedHeader || static_cast<uint8_t>(bytes[2]) != kDeflate)
        return 0;
    const auto flags = static_cast<uint8_t>(bytes[3]);
    if (flags & kReserved)
        return 0;
    size_t at = kFixedHeader;
    if (flags & kExtra) {
        if (bytes.size() < at + 2)
            return 0;
        const size_t extra = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
        at += 2 + extra;
    }
    for (const uint8_t zeroEnded : {kName, kComment}) {
        if (!(flags & zeroEnded))
            continue;
        const size_t end = at < bytes.size() ? bytes.find('\0', at) : std::string_view::npos;
        if (end == std::string_view::npos)
            return 0;
        at = end + 1;
    }
    if (flags & kHeaderCrc)
        at += 2;
    return at;
}

}  // namespace

bool IsGzip(std::string_view bytes) {
    return bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0x1f &&
           static_cast<uint8_t>(bytes[1]) == 0x8b;
}

std::optional<std::string> Gunzip(std::string_view bytes, std::string& error) {
    constexpr size_t kTrailer = 8;  // the CRC-32 and the length of what was packed
    const size_t start = IsGzip(bytes) ? DataStart(bytes) : 0;
    if (start == 0 || bytes.size() < start + kTrailer || bytes.size() > static_cast<size_t>(INT_MAX)) {
        error = "not a gzip file of one member";
        return std::nullopt;
    }
    const uint32_t crc = LittleEndian32(bytes, bytes.size() - kTrailer);
    const uint32_t length = LittleEndian32(bytes, bytes.size() - 4);
    // The stated length sizes the first guess only, so a damaged one cannot ask for gigabytes.
    const int guess = static_cast<int>(std::clamp<uint32_t>(length, 1, 1u << 26));
    // The trailer goes to the decoder too: it reads a few bytes ahead of where its data ends.
    int unpackedLength = 0;
    const std::unique_ptr<char, decltype(&std::free)> unpacked(
        stbi_zlib_decode_malloc_guesssize_headerflag(
            bytes.data() + start, static_cast<int>(bytes.size() - start), guess, &unpackedLength, 0),
        &std::free);
    if (!unpacked) {
        error = "its packed data is damaged";
        return std::nullopt;
    }
    std::string text(unpacked.get(), static_cast<size_t>(unpackedLength));
    if (static_cast<uint32_t>(text.size()) != length || Crc32(text) != crc) {
        error = "its packed data is damaged (its check does not match)";
        return std::nullopt;
    }
    return text;
}

}  // namespace mm
