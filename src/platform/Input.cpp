/*
 * Stores for each key the frame its press counts for, so a query only compares it with the current
 * frame and no step has to clear presses between frames.
 */
#include "platform/Input.h"

#include <array>

#include "platform/Engine.h"

namespace platform::Input {

namespace {
constexpr std::size_t kKeyCount = 1;

struct KeyState {
    long long downFrame = -1;  // the frame the press counts for
    bool held = false;
};

std::array<KeyState, kKeyCount>& Keys() {
    static std::array<KeyState, kKeyCount> keys;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Engine::AddShutdownHook([] { keys = {}; });
    }
    return keys;
}

long long FrameNow() { return Engine::HasCurrent() ? Engine::Current().time().frameCount : 0; }
}  // namespace

void PressKey(KeyCode key) {
    auto& state = Keys()[static_cast<std::size_t>(key)];
    // Pressed in frame 7, the key is stamped 8: GetKeyDown is true in frame 8 and false in frame
    // 9.
    state.downFrame = FrameNow() + 1;
    state.held = true;
}

// Leaves downFrame alone, so a key pressed and released within one frame is still seen as down in
// the next.
void ReleaseKey(KeyCode key) { Keys()[static_cast<std::size_t>(key)].held = false; }

bool GetKeyDown(KeyCode key) { return Keys()[static_cast<std::size_t>(key)].downFrame == FrameNow(); }

bool GetKey(KeyCode key) { return Keys()[static_cast<std::size_t>(key)].held; }

}  // namespace platform::Input
