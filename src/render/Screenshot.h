// Saving a frame as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mm {

// `pixels` is RGBA8, top row first; false with `error` set when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
              std::string& error);

}  // namespace mm
