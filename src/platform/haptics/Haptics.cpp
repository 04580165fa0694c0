/*
 * Checks vibration requests, passes them to the device when it can vibrate, and holds the
 * process-wide backend, which starts as a headless one and is swapped through SetCurrent.
 */
#include "platform/haptics/Haptics.h"

#include <string>

#include "platform/Errors.h"

namespace platform {

namespace {
std::shared_ptr<Haptics>& Slot() {
    static std::shared_ptr<Haptics> current = std::make_shared<HeadlessHaptics>();
    return current;
}
}  // namespace

void Haptics::Vibrate(int milliseconds, int amplitude) {
    // Both checks come before IsSupported, so a wrong argument throws even on a device that can't
    // vibrate.
    if (milliseconds <= 0)
        throw OutOfRangeError("Vibration duration must be positive, was " + std::to_string(milliseconds) + " ms");
    if (amplitude != kDefaultAmplitude && (amplitude < kMinAmplitude || amplitude > kMaxAmplitude))
        throw OutOfRangeError("Vibration amplitude must be 1 to 255 or the default, was " + std::to_string(amplitude));
    if (IsSupported()) DoVibrate(milliseconds, amplitude);
}

void Haptics::DefaultVibration() {
    if (IsSupported()) DoDefaultVibration();
}

Haptics& Haptics::Current() { return *Slot(); }

std::shared_ptr<Haptics> Haptics::SetCurrent(std::shared_ptr<Haptics> backend) {
    // Copied first, because the next line overwrites the slot.
    auto previous = Slot();
    Slot() = backend ? std::move(backend) : std::make_shared<HeadlessHaptics>();
    return previous;
}

}  // namespace platform
