// Files packed with gzip: the desktop ships its scene this way, in 6 % of its bytes. One member,
// as `gzip` writes it; its length and CRC are checked, so a damaged file is said, never half read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mm {

// Whether `bytes` start as a gzip file does.
bool IsGzip(std::string_view bytes);
// What the gzip file `bytes` holds; nullopt with `error` set ("its packed data is damaged").
std::optional<std::string> Gunzip(std::string_view bytes, std::string& error);

}  // namespace mm
