/*
 * Hands JniHaptics SDL's two functions themselves, not values fetched here.
 */
#ifdef __ANDROID__

#include "platform/AndroidHaptics.h"

#include <SDL.h>
#include <SDL_system.h>

namespace mm {

AndroidHaptics::AndroidHaptics() : JniHaptics(SDL_AndroidGetJNIEnv, SDL_AndroidGetActivity) {}

}  // namespace mm

#endif
