#pragma once
// Haptics through game-controller rumble: supported while a controller with rumble is connected.
// The device's default pulse is 400 ms at medium strength.
#include <SDL.h>

#include "platform/haptics/Haptics.h"

namespace platform::sdl {

class SdlRumbleHaptics final : public Haptics {
public:
    SdlRumbleHaptics();
    ~SdlRumbleHaptics() override;
    bool IsSupported() const override;
    // Opens or drops controllers as they come and go (the app forwards device events).
    void OnDeviceEvent(const SDL_Event& event);

protected:
    void DoVibrate(int milliseconds, int amplitude) override;
    void DoDefaultVibration() override;

private:
    SDL_GameController* _controller = nullptr;
};

}  // namespace platform::sdl
