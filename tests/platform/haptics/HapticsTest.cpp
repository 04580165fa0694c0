/*
 * Checks pulse recording by installing a headless device as the current haptics backend, sending
 * pulses through the global access point and reading the device's call list. The backend is shared
 * by the whole process, so the fixture puts its own in before each test and clears it afterwards.
 */
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "platform/haptics/Haptics.h"

using namespace platform;

namespace {
struct HapticsTest : ::testing::Test {
    std::shared_ptr<HeadlessHaptics> device = std::make_shared<HeadlessHaptics>();
    void SetUp() override { Haptics::SetCurrent(device); }
    void TearDown() override { Haptics::SetCurrent(nullptr); }
};
using Call = HeadlessHaptics::Call;
}  // namespace

TEST_F(HapticsTest, RecordsPulsesThroughTheCurrentBackend) {
    Haptics::Current().Vibrate(10, 10);
    Haptics::Current().Vibrate(25);
    Haptics::Current().DefaultVibration();
    EXPECT_EQ(device->calls(),
              (std::vector<Call>{{false, 10, 10},
                                 {false, 25, Haptics::kDefaultAmplitude},
                                 {true, HeadlessHaptics::kDefaultVibrationMs, Haptics::kDefaultAmplitude}}));
}

TEST_F(HapticsTest, RejectsImpossiblePulsesAndStaysSilentWithoutAVibrator) {
    struct Case {
        int ms, amplitude;
    };
    // Each case breaks one value and leaves the other valid: the duration must be above 0 and the
    // amplitude within 1 to 255.
    for (Case c : {Case{0, 10}, Case{-5, 10}, Case{10, 0}, Case{10, 256}, Case{10, -2}})
        EXPECT_THROW(Haptics::Current().Vibrate(c.ms, c.amplitude), OutOfRangeError) << c.ms << " ms @" << c.amplitude;
    Haptics::Current().Vibrate(10, 1);
    Haptics::Current().Vibrate(10, 255);
    // Only the two pulses at the amplitude limits count; the refused ones left no record.
    EXPECT_EQ(device->calls().size(), 2u);

    device->ClearCalls();
    device->SetSupported(false);
    EXPECT_FALSE(Haptics::Current().IsSupported());
    Haptics::Current().Vibrate(10, 10);
    Haptics::Current().DefaultVibration();
    EXPECT_TRUE(device->calls().empty());
}

TEST_F(HapticsTest, ClearingTheBackendRestoresAHeadlessOne) {
    auto previous = Haptics::SetCurrent(nullptr);
    EXPECT_EQ(previous, device);
    Haptics::Current().Vibrate(10, 10);
    EXPECT_TRUE(device->calls().empty());
}

TEST_F(HapticsTest, ALongRunKeepsOnlyTheRecentPulses) {
    // Enough to overflow the list. The bounds below let the device drop old calls in blocks: a
    // limit of 100 would allow 50 to 100 left after 300 pulses.
    constexpr int kPulses = 3 * static_cast<int>(HeadlessHaptics::kKeptCalls);
    for (int i = 1; i <= kPulses; ++i) Haptics::Current().Vibrate(i);
    EXPECT_LE(device->calls().size(), HeadlessHaptics::kKeptCalls);
    EXPECT_GE(device->calls().size(), HeadlessHaptics::kKeptCalls / 2);
    // The duration doubles as a serial number, which shows that the newest pulse survived.
    EXPECT_EQ(device->calls().back(), (Call{false, kPulses, Haptics::kDefaultAmplitude}));
}
