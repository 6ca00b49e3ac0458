/*
 * Looks up each entry of MM_GL_FUNCTIONS through SDL, so a context must be current before Load; a
 * failure leaves the later pointers as they were.
 */
#include "render/GlApi.h"

#include <SDL.h>

namespace mm {

bool GlApi::Load(std::string& error) {
#define MM_GL_LOAD(type, name)                                        \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                      \
        error = "the OpenGL context has no gl" #name;                 \
        return false;                                                 \
    }
    MM_GL_FUNCTIONS(MM_GL_LOAD)
#undef MM_GL_LOAD
    return true;
}

}  // namespace mm
