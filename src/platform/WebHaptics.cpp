#include "platform/WebHaptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace mm {

bool WebHaptics::DoPerform() {
#ifdef __EMSCRIPTEN__
    // As short as a key's tick on a phone.
    // clang-format off
    return EM_ASM_INT({ return typeof navigator.vibrate == 'function' && navigator.vibrate(15) ? 1 : 0; }) != 0;
    // clang-format on
#else
    return false;
#endif
}

}  // namespace mm
