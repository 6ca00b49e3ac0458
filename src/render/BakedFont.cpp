#include "render/BakedFont.h"

// The desktop takes stb_image's PNG decoder from Debian's shared stb, which the game links anyway; the
// browser's stb (tools/deps-web) has none, so there the decoder alone is built here, private to this file.
#ifdef __EMSCRIPTEN__
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#endif
#include <stb_image.h>

namespace mm {

std::vector<uint8_t> UnpackAtlas(const BakedFont& font) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(
        font.packedAtlas.data(), static_cast<int>(font.packedAtlas.size()), &width, &height, &channels, 1);
    std::vector<uint8_t> atlas;
    if (pixels && width == font.atlasWidth && height == font.atlasHeight)
        atlas.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    stbi_image_free(pixels);
    return atlas;
}

}  // namespace mm
