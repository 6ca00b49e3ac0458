/*
 * Checks that a pixel buffer matches its stated size, then has stb_image_write store it as a PNG.
 */
#include "render/Screenshot.h"

#include <stb_image_write.h>

namespace mm {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
              std::string& error) {
    // A 2 by 3 frame must hold exactly 24 bytes, four per pixel.
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4) {
        error = "no frame to save as " + path;
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace mm
