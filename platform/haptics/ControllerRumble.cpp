// Opening game controllers lazily and rumbling them. The subsystem is started the first time a rumble is
// asked for; when something else shut SDL down meanwhile, the stale controllers are forgotten and it is
// started again.
#include "platform/haptics/ControllerRumble.h"

#include "engine/app/Log.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform::haptics {

namespace {

struct Opened {
    SDL_JoystickID id;
    SDL_GameController* controller;
};

struct RumbleState {
    bool started = false;
    bool failed = false;
    std::vector<Opened> opened;
};

RumbleState& State() {
    static RumbleState state;
    return state;
}

bool EnsureStarted(RumbleState& state) {
    if (state.started && SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        // SDL was shut down under us: its controller handles are gone with it.
        state.started = false;
        state.opened.clear();
    }
    if (state.started) {
        return true;
    }
    if (state.failed) {
        return false;
    }
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0 && SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS) == nullptr) {
        // Starting SDL's events here must not take Ctrl-C away from a headless run.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    }
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        state.failed = true;
        engine::Log::Info(std::string("Haptics: no game controller support (") + SDL_GetError() +
                          "); haptics are recorded only.");
        return false;
    }
    state.started = true;
    return true;
}

// The connected game controllers, in device order, opening new ones and closing unplugged ones.
std::vector<SDL_GameController*> Connected(RumbleState& state) {
    SDL_GameControllerUpdate();
    std::erase_if(state.opened, [](const Opened& o) {
        if (SDL_GameControllerGetAttached(o.controller) == SDL_FALSE) {
            SDL_GameControllerClose(o.controller);
            return true;
        }
        return false;
    });
    std::vector<SDL_GameController*> connected;
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_IsGameController(index) == SDL_FALSE) {
            continue;
        }
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
        auto known = std::find_if(state.opened.begin(), state.opened.end(),
                                  [id](const Opened& o) { return o.id == id; });
        if (known != state.opened.end()) {
            connected.push_back(known->controller);
            continue;
        }
        if (SDL_GameController* controller = SDL_GameControllerOpen(index)) {
            state.opened.push_back({id, controller});
            connected.push_back(controller);
        }
    }
    return connected;
}

Uint16 Motor(float strength) {
    return static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f + 0.5f);
}

} // namespace

int ControllerRumble::Rumble(int controller, float lowFrequency, float highFrequency, std::uint32_t ms) {
    RumbleState& state = State();
    if (!EnsureStarted(state)) {
        return 0;
    }
    const std::vector<SDL_GameController*> connected = Connected(state);
    int reached = 0;
    for (std::size_t i = 0; i < connected.size(); ++i) {
        if (controller >= 0 && static_cast<std::size_t>(controller) != i) {
            continue;
        }
        if (SDL_GameControllerRumble(connected[i], Motor(lowFrequency), Motor(highFrequency), ms) == 0) {
            ++reached;
        }
    }
    return reached;
}

} // namespace platform::haptics
