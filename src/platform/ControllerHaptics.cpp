/*
 * Rumbles a game controller through SDL. The pad is opened at the first request that finds one and
 * kept for later ones until it is detached.
 */
#include "platform/ControllerHaptics.h"

#include <SDL.h>

namespace mm {

struct ControllerHaptics::Pad {
    explicit Pad(SDL_GameController* c) : controller(c) {}
    ~Pad() { SDL_GameControllerClose(controller); }
    Pad(const Pad&) = delete;
    Pad& operator=(const Pad&) = delete;
    SDL_GameController* controller;
};

ControllerHaptics::ControllerHaptics() : ready(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

// The pad must close while its subsystem still runs. SDL counts subsystem starts, so only a
// successful one is matched by a quit.
ControllerHaptics::~ControllerHaptics() {
    pad.reset();
    if (ready)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool ControllerHaptics::DoPerform() {
    if (!ready)
        return false;
    // Dropping a detached pad lets the search below open another within the same call.
    if (pad && !SDL_GameControllerGetAttached(pad->controller))
        pad.reset();
    for (int i = 0; !pad && i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* c = SDL_GameControllerOpen(i))
                pad = std::make_unique<Pad>(c);
    if (!pad)
        return false;
    // About as long and as light as a phone's key click.
    constexpr Uint16 kStrength = 0x5000;
    constexpr Uint32 kMilliseconds = 40;
    return SDL_GameControllerRumble(pad->controller, kStrength, kStrength, kMilliseconds) == 0;
}

}  // namespace mm
