// Touch pointer ids: the lowest free id at a touch's start, 0 left to a pressed mouse, kept until
// the touch ends.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/TouchPointers.h"

using platform::ui::TouchPointers;

TEST(TouchPointers, TouchesTakeTheLowestFreeIdAndKeepItUntilTheyEnd) {
    TouchPointers touches;
    EXPECT_EQ(touches.Pointer(70, false, false), -1);  // a move of a touch never started
    EXPECT_EQ(touches.Pointer(70, true, true), 1);     // the mouse holds 0
    EXPECT_EQ(touches.Pointer(71, true, false), 0);
    EXPECT_EQ(touches.Pointer(72, true, false), 2);
    EXPECT_EQ(touches.Pointer(70, false, false), 1);  // moves keep the id
    EXPECT_TRUE(touches.Holds(0));

    touches.End(70);
    EXPECT_FALSE(touches.Holds(1));
    EXPECT_EQ(touches.Pointer(73, true, false), 1);  // the freed id is reused first

    std::vector<int> ended;
    touches.EndAll([&](int pointer) { ended.push_back(pointer); });
    EXPECT_EQ(ended.size(), 3u);
    EXPECT_FALSE(touches.Holds(0));
    EXPECT_EQ(touches.Pointer(71, false, false), -1);
}
