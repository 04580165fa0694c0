#pragma once
// Haptics: short vibration pulses of the device.
//   Haptics          the interface: Vibrate for a duration at an amplitude, the device's default
//                    vibration, and whether the device can vibrate at all. Arguments are checked
//                    here; backends only drive the device.
//   HeadlessHaptics  records every call (tests, desktop without a rumble device).
// Haptics::Current() is the backend in use (headless until a platform backend is installed).
#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class Haptics {
public:
    static constexpr int kDefaultAmplitude = -1;  // the device's own strength
    static constexpr int kMinAmplitude = 1;
    static constexpr int kMaxAmplitude = 255;

    virtual ~Haptics() = default;

    // Vibrates for `milliseconds` (> 0) at `amplitude` (1..255, or kDefaultAmplitude).
    // OutOfRangeError otherwise. Does nothing on a device that cannot vibrate.
    void Vibrate(int milliseconds, int amplitude = kDefaultAmplitude);
    // The device's default pulse. Does nothing on a device that cannot vibrate.
    void DefaultVibration();
    virtual bool IsSupported() const = 0;

    // The backend in use; never null.
    static Haptics& Current();
    // Installs a backend (null restores the headless one). Returns the previous one.
    static std::shared_ptr<Haptics> SetCurrent(std::shared_ptr<Haptics> backend);

protected:
    virtual void DoVibrate(int milliseconds, int amplitude) = 0;
    virtual void DoDefaultVibration() = 0;
};

class HeadlessHaptics final : public Haptics {
public:
    static constexpr int kDefaultVibrationMs = 400;

    struct Call {
        bool isDefault = false;  // DefaultVibration rather than Vibrate
        int milliseconds = 0;
        int amplitude = kDefaultAmplitude;
        friend bool operator==(const Call&, const Call&) = default;
    };

    explicit HeadlessHaptics(bool supported = true) : _supported(supported) {}

    bool IsSupported() const override { return _supported; }
    void SetSupported(bool supported) { _supported = supported; }

    // The pulses that reached the "device", in order; after a long run (a desktop without a rumble
    // device plays for hours) only the latest kKeptCalls / 2 to kKeptCalls of them.
    static constexpr std::size_t kKeptCalls = 4096;
    const std::vector<Call>& calls() const { return _calls; }
    void ClearCalls() { _calls.clear(); }

protected:
    void DoVibrate(int milliseconds, int amplitude) override { Record({false, milliseconds, amplitude}); }
    void DoDefaultVibration() override { Record({true, kDefaultVibrationMs, kDefaultAmplitude}); }

private:
    void Record(Call call) {
        if (_calls.size() >= kKeptCalls)
            _calls.erase(_calls.begin(), _calls.begin() + static_cast<std::ptrdiff_t>(kKeptCalls / 2));
        _calls.push_back(call);
    }

    bool _supported;
    std::vector<Call> _calls;
};

}  // namespace platform
