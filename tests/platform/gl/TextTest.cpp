#include <gtest/gtest.h>

#include "platform/gl/Text.h"

using namespace platform::gl;

TEST(BidiTest, RightToLeftRunsAreReversedAndLeftToRightKept) {
    struct Case {
        const char* logical;
        const char* visual;
        bool rtl;
    };
    const Case cases[] = {
        {"Level 12", "Level 12", false},
        {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xD7\x9D\xD7\x95\xD7\x9C\xD7\xA9", true},  // shalom -> reversed
        {"12 \xD7\x90\xD7\x91", "\xD7\x91\xD7\x90 12", true},  // number stays left-to-right, on the right
        {"ab\n\xD7\x90\xD7\x91", "ab\n\xD7\x91\xD7\x90", false},  // each line on its own
        {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToVisualOrder(c.logical), c.visual) << c.logical;
        EXPECT_EQ(IsRightToLeft(c.logical), c.rtl) << c.logical;
    }
}

TEST(FontTest, FontconfigFindsTheBoldSansAndFallsBackForUnknownNames) {
    std::string bold = FindFontFile("DejaVu Sans:bold");
    ASSERT_FALSE(bold.empty());
    EXPECT_NE(bold.find("DejaVuSans-Bold"), std::string::npos) << bold;
    // fontconfig always answers with its closest match; the cache then still has a font.
    TextCache cache("No Such Font Family 123");
    EXPECT_FALSE(cache.fontPath().empty());
    auto [w, h] = cache.Measure("Hello", 24);
    EXPECT_GT(w, 20);
    EXPECT_GT(h, 10);
}
