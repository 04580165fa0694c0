// The browser's rasteriser (stb_truetype) against the desktop's (SDL2_ttf) on the same font file:
// the UI lays out from these metrics, so both builds must agree on them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/Errors.h"
#include "platform/gl/FontFace.h"
#include "platform/gl/Text.h"

using namespace platform::gl;

namespace {

class FontFaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        _path = FindFontFile("DejaVu Sans:bold");
        if (_path.find("DejaVuSans-Bold") == std::string::npos) GTEST_SKIP() << "DejaVu Sans Bold is not installed";
    }
    std::string _path;
};

const int kSizes[] = {10, 14, 16, 24, 27, 36, 48, 72};

TEST_F(FontFaceTest, StbMatchesSdlTtfLineHeightsAdvancesKerningAndCells) {
    auto ttf = MakeSdlTtfFontLibrary();
    auto stb = MakeStbFontLibrary(_path);
    // Latin with descenders and a negative left bearing ('j'), digits, an accented capital,
    // Cyrillic, Hebrew, and a code point the font lacks.
    const std::u32string glyphs = U"AgjW10 %\u00C5\u0416\u05D0\u4E00";
    for (int size : kSizes) {
        auto a = ttf->Open(_path, size);
        auto b = stb->Open(_path, size);
        ASSERT_EQ(b->LineHeight(), a->LineHeight()) << size;
        for (char32_t c : glyphs) {
            GlyphImage ga = a->RenderGlyph(c), gb = b->RenderGlyph(c);
            const std::string at = "size " + std::to_string(size) + " U+" + std::to_string(static_cast<unsigned>(c));
            EXPECT_NEAR(gb.advance, ga.advance, 1) << at;
            ASSERT_FALSE(gb.cell.Empty()) << at;
            EXPECT_NEAR(gb.cell.width, ga.cell.width, 1) << at;
            EXPECT_NEAR(gb.cell.height, ga.cell.height, 1) << at;
        }
        for (auto [first, second] : {std::pair{U'A', U'V'}, {U'T', U'o'}, {U'V', U'a'}, {U'L', U'T'}, {U'a', U'b'}})
            EXPECT_EQ(b->Kerning(first, second), a->Kerning(first, second))
                << size << " " << static_cast<char>(first) << static_cast<char>(second);
        const std::string sentence = "Level 12: Tap to play, Wavy jumps!";
        auto [wa, ha] = a->Measure(sentence);
        auto [wb, hb] = b->Measure(sentence);
        // Hinting moves the odd advance by a pixel.
        EXPECT_NEAR(wb, wa, 3) << size;
        EXPECT_NEAR(hb, ha, 1) << size;  // unhinted outlines may reach one row further down
    }
}

TEST_F(FontFaceTest, StbGlyphsAreWhiteWithCoverageFromTheLineTop) {
    auto stb = MakeStbFontLibrary(_path);
    auto face = stb->Open(_path, 32);
    GlyphImage glyph = face->RenderGlyph(U'A');
    ASSERT_EQ(glyph.cell.rgba.size(), static_cast<std::size_t>(glyph.cell.width * glyph.cell.height * 4));
    int covered = 0, firstInkRow = -1;
    for (int y = 0; y < glyph.cell.height; ++y)
        for (int x = 0; x < glyph.cell.width; ++x) {
            const std::uint8_t* p = &glyph.cell.rgba[static_cast<std::size_t>(y * glyph.cell.width + x) * 4];
            ASSERT_EQ(p[0] & p[1] & p[2], 255) << x << "," << y;
            if (p[3] > 128) {
                ++covered;
                if (firstInkRow < 0) firstInkRow = y;
            }
        }
    EXPECT_GT(covered, 100);
    // A capital starts a little below the line top (the ascent leaves room for accents).
    EXPECT_GT(firstInkRow, 2);
    EXPECT_LT(firstInkRow, 12);
    // A space has a blank cell as wide as its advance.
    GlyphImage space = face->RenderGlyph(U' ');
    EXPECT_EQ(space.cell.width, space.advance);
    EXPECT_EQ(space.cell.height, face->LineHeight());
    RgbaImage line = face->RenderLine("Ab");
    EXPECT_EQ(std::pair(line.width, line.height), face->Measure("Ab"));
}

TEST(StbFontLibraryTest, PatternsMapToTheDefaultFileAndBadFilesAreRefusedWithTheirPath) {
    const std::string font = FindFontFile("DejaVu Sans:bold");
    if (font.empty()) GTEST_SKIP() << "no font installed";
    const std::string missing = (std::filesystem::temp_directory_path() / "hc_no_such_font.ttf").string();
    EXPECT_EQ(MakeStbFontLibrary(font)->Resolve("Any Family:bold"), font);
    EXPECT_EQ(MakeStbFontLibrary(missing)->Resolve(font), font);  // a pattern naming a file is that file
    try {
        MakeStbFontLibrary(missing)->Resolve("Any Family");
        ADD_FAILURE() << "a missing default file resolved";
    } catch (const platform::InvalidOperationError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    const std::string notAFont = (std::filesystem::temp_directory_path() / "hc_not_a_font.ttf").string();
    std::ofstream(notAFont) << "plain text, not a font";
    for (const std::string& path : {notAFont, missing}) {
        try {
            MakeStbFontLibrary(font)->Open(path, 16);
            ADD_FAILURE() << path << " opened";
        } catch (const platform::InvalidOperationError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
    std::remove(notAFont.c_str());
}

}  // namespace
