/*
 * Holds at most one game controller and turns vibration requests into rumble on it. The
 * constructor takes the first one that opens, and OnDeviceEvent releases it on removal or takes a
 * new one when none is held.
 */
#include "platform/sdl/SdlHaptics.h"

#include <algorithm>

namespace platform::sdl {

SdlRumbleHaptics::SdlRumbleHaptics() {
    for (int i = 0; i < SDL_NumJoysticks() && !_controller; ++i)
        if (SDL_IsGameController(i)) _controller = SDL_GameControllerOpen(i);
}

SdlRumbleHaptics::~SdlRumbleHaptics() {
    if (_controller) SDL_GameControllerClose(_controller);
}

bool SdlRumbleHaptics::IsSupported() const { return _controller && SDL_GameControllerHasRumble(_controller); }

void SdlRumbleHaptics::OnDeviceEvent(const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED && !_controller) {
        // On an added event `which` is a device index; on a removed event it is an instance id,
        // hence the different comparison below.
        _controller = SDL_GameControllerOpen(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && _controller &&
               SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(_controller)) == event.cdevice.which) {
        SDL_GameControllerClose(_controller);
        _controller = nullptr;
    }
}

void SdlRumbleHaptics::DoVibrate(int milliseconds, int amplitude) {
    if (!IsSupported()) return;
    int strength = amplitude == kDefaultAmplitude ? 160 : std::clamp(amplitude, kMinAmplitude, kMaxAmplitude);
    // Multiplied before dividing, as integer division first would lose the fraction; kMaxAmplitude
    // gives the full 0xFFFF.
    auto motor = static_cast<Uint16>(strength * 0xFFFF / kMaxAmplitude);
    SDL_GameControllerRumble(_controller, motor, motor, static_cast<Uint32>(milliseconds));
}

void SdlRumbleHaptics::DoDefaultVibration() { DoVibrate(400, kDefaultAmplitude); }

}  // namespace platform::sdl
