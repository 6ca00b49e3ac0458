// stb_image's decoders (PNG and zlib) for the browser, whose stb (tools/deps-web) has none; the
// desktop takes them from Debian's shared stb, which the game links anyway.
#ifdef __EMSCRIPTEN__
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>
#endif
