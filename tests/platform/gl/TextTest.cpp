#include <gtest/gtest.h>

#include "platform/gl/Text.h"

using namespace platform::gl;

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
