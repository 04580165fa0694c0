// Voice ids of slot-based backends: a stopped voice, or one whose slot went to a later sound,
// never reaches the slot again.
#include <gtest/gtest.h>

#include "platform/audio/VoiceSlots.h"

using platform::audio::VoiceSlots;

TEST(VoiceSlots, ALaterSoundOnTheSlotOrAStopLeavesTheOldIdWithoutASlot) {
    VoiceSlots voices;
    voices.Resize(2);
    const auto first = voices.Start(0);
    const auto other = voices.Start(1);
    EXPECT_EQ(voices.SlotOf(first), 0);
    EXPECT_EQ(voices.SlotOf(other), 1);

    const auto second = voices.Start(0);  // the slot finished and was reused
    EXPECT_NE(second, first);
    EXPECT_EQ(voices.SlotOf(first), -1);
    EXPECT_EQ(voices.SlotOf(second), 0);

    voices.Release(first);  // stale: the later sound keeps the slot
    EXPECT_EQ(voices.SlotOf(second), 0);
    voices.Release(second);
    EXPECT_EQ(voices.SlotOf(second), -1);
    EXPECT_EQ(voices.SlotOf(other), 1);

    const auto third = voices.Start(0);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(voices.SlotOf(0), -1);  // 0 is no voice
}
