// Fonts through stb_truetype: the browser's rasteriser, also built on the desktop so tests can
// hold its metrics against SDL2_ttf's.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Errors.h"
#include "platform/gl/FontFace.h"
#include "platform/gl/Text.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if __has_include(<stb_truetype.h>)
#include <stb_truetype.h>
#else
#include <stb/stb_truetype.h>
#endif

namespace platform::gl {
namespace {

// The parsed font file, shared by the faces of every size.
struct FontFile {
    // stbtt_InitFont makes info point into these bytes, so data must not be resized or replaced
    // while info is in use.
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

// Glyphs, whole lines and measurements all pass through Layout, and Render draws what Layout
// placed. Each face shares ownership of the font file, so it stays usable after the library has
// loaded another one.
class StbFace final : public FontFace {
public:
    StbFace(std::shared_ptr<const FontFile> file, int pixelSize) : _file(std::move(file)), _pixelSize(pixelSize) {
        const stbtt_fontinfo& info = _file->info;
        // The pixel size is that of the em square, not of the ascent-to-descent height. With 2048
        // units per em and size 32 the scale is 1/64.
        _scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
        int ascent = 0, descent = 0, lineGap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
        // Descent is negative below the baseline, so subtracting it adds its depth. At scale 1/64,
        // ascent 1900 and descent -500 give 29.69, raised to 30, and a line height of 37.5, raised
        // to 38. The line gap is left out.
        _ascent = static_cast<int>(std::ceil(static_cast<float>(ascent) * _scale));
        _lineHeight = static_cast<int>(std::ceil(static_cast<float>(ascent - descent) * _scale));
    }

    int LineHeight() override { return _lineHeight; }

    GlyphImage RenderGlyph(std::uint32_t codepoint) override {
        // A glyph is rendered as a line of one, so its cell spans at least the full line height
        // and the advance. A space therefore gets a transparent cell rather than an empty one,
        // provided its advance is above zero.
        const std::vector<int> glyphs{GlyphIndex(codepoint)};
        GlyphImage glyph;
        glyph.advance = Advance(glyphs.front());
        glyph.cell = Render(Layout(glyphs));
        return glyph;
    }

    int Kerning(std::uint32_t previous, std::uint32_t codepoint) override {
        return KerningOfGlyphs(GlyphIndex(previous), GlyphIndex(codepoint));
    }

    RgbaImage RenderLine(const std::string& utf8) override { return Render(Layout(GlyphsOf(utf8))); }

    std::pair<int, int> Measure(const std::string& utf8) override {
        // Uses the same layout as RenderLine, so the size equals that of the rendered image. Empty
        // text measures zero wide and one line high.
        const Line line = Layout(GlyphsOf(utf8));
        return {line.right - line.left, line.bottom - line.top};
    }

private:
    struct Placed {
        int glyph;
        int x0, y0, x1, y1;  // ink box, pixels from the pen and the line top
    };
    // Glyphs placed along a line, by their advances alone (whole lines come out of SDL2_ttf
    // unkerned as well; the renderer's own layout kerns glyph by glyph); the bounds cover the
    // ink, the pen's travel and the line height.
    struct Line {
        std::vector<Placed> glyphs;
        int left = 0, right = 0, top = 0, bottom = 0;
    };

    int GlyphIndex(std::uint32_t codepoint) const {
        // stb_truetype returns index 0 for a character the font lacks, which draws the font's
        // missing-glyph shape.
        return stbtt_FindGlyphIndex(&_file->info, static_cast<int>(codepoint));
    }

    std::vector<int> GlyphsOf(const std::string& utf8) const {
        std::vector<int> glyphs;
        for (std::uint32_t c : TextCache::Decode(utf8)) glyphs.push_back(GlyphIndex(c));
        return glyphs;
    }

    int Advance(int glyph) const {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&_file->info, glyph, &advance, &bearing);
        // Whole-pixel advances keep the pen on the pixel grid, so glyphs need no subpixel shift.
        // At scale 1/64, 1139 units are 17.8 pixels and become 18.
        return static_cast<int>(std::lround(static_cast<float>(advance) * _scale));
    }

    // Grid-fitted like FreeType's default kerning: damped below 25 pixels, rounded half up.
    int KerningOfGlyphs(int previous, int glyph) const {
        // At size 32 and scale 1/64, -152 units are -2.375 pixels and round to -2. At size 16 and
        // scale 1/128, -64 units are -0.5, damped by 0.64 to -0.32, and round to 0.
        float kerning = static_cast<float>(stbtt_GetGlyphKernAdvance(&_file->info, previous, glyph)) * _scale;
        if (_pixelSize < 25) kerning *= static_cast<float>(_pixelSize) / 25.0f;
        return static_cast<int>(std::floor(kerning + 0.5f));
    }

    Line Layout(const std::vector<int>& glyphs) const {
        Line line;
        // The bounds start as the line height at zero width and only grow, so left and top are
        // never above zero.
        line.bottom = _lineHeight;
        int pen = 0;
        for (int glyph : glyphs) {
            Placed placed{glyph, 0, 0, 0, 0};
            stbtt_GetGlyphBitmapBox(&_file->info, glyph, _scale, _scale, &placed.x0, &placed.y0, &placed.x1, &placed.y1);
            // The box from stb_truetype is relative to the pen on the baseline, with y pointing
            // down. Adding the ascent measures it from the line top instead: y0 of -23 with an
            // ascent of 30 becomes 7.
            placed.x0 += pen;
            placed.x1 += pen;
            placed.y0 += _ascent;
            placed.y1 += _ascent;
            // Glyphs without ink, such as spaces, are not drawn, but the pen still advances past
            // them below.
            if (placed.x1 > placed.x0 && placed.y1 > placed.y0) {
                line.left = std::min(line.left, placed.x0);
                line.right = std::max(line.right, placed.x1);
                line.top = std::min(line.top, placed.y0);
                line.bottom = std::max(line.bottom, placed.y1);
                line.glyphs.push_back(placed);
            }
            pen += Advance(glyph);
        }
        // Counts the travel after the last ink, so trailing spaces widen the line.
        line.right = std::max(line.right, pen);
        return line;
    }

    RgbaImage Render(const Line& line) const {
        RgbaImage image;
        image.width = line.right - line.left;
        image.height = line.bottom - line.top;
        if (image.Empty()) return {};
        // White everywhere so filtering at the glyph edges never pulls in a dark colour.
        image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 255);
        // Every fourth byte from index 3 is alpha; zero makes the whole image transparent until
        // coverage is written.
        for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 0;
        std::vector<unsigned char> coverage;
        for (const Placed& p : line.glyphs) {
            const int w = p.x1 - p.x0, h = p.y1 - p.y0;
            coverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            // The scale must be the one Layout used for the box, or the glyph would not fit its w
            // by h bitmap. Rows are tightly packed, hence the stride of w.
            stbtt_MakeGlyphBitmap(&_file->info, coverage.data(), w, h, w, _scale, _scale, p.glyph);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Subtracting the line's left and top shifts the ink into the image: with left
                    // at -2, a glyph starting at x0 = -2 lands in column 0. The bounds contain
                    // every placed box, so the index stays in range.
                    const std::size_t target =
                        (static_cast<std::size_t>(p.y0 - line.top + y) * static_cast<std::size_t>(image.width) +
                         static_cast<std::size_t>(p.x0 - line.left + x)) *
                            4 +
                        3;
                    // Boxes of neighbouring glyphs can overlap, and taking the larger value stops
                    // the empty corner of one from erasing the ink of another: 200 against 0 stays
                    // 200.
                    image.rgba[target] =
                        std::max(image.rgba[target], coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                                              static_cast<std::size_t>(x)]);
                }
            }
        }
        return image;
    }

    std::shared_ptr<const FontFile> _file;
    // Needed after construction only for the kerning damping.
    int _pixelSize;
    float _scale = 1.0f;
    int _ascent = 0, _lineHeight = 0;
};

// Remembers the last font file opened, so opening further sizes of it neither reads nor parses it
// again.
class StbLibrary final : public FontLibrary {
public:
    explicit StbLibrary(std::string defaultFile) : _defaultFile(std::move(defaultFile)) {}

    std::string Resolve(const std::string& pattern) override {
        std::error_code error;
        if (std::filesystem::is_regular_file(pattern, error)) return pattern;
        // Any pattern that is not itself a file falls back to the default file; names are not
        // searched for.
        if (std::filesystem::is_regular_file(_defaultFile, error)) return _defaultFile;
        throw InvalidOperationError(
            fmt::format("no font for '{}': the font file '{}' is missing", pattern, _defaultFile));
    }

    std::unique_ptr<FontFace> Open(const std::string& path, int pixelSize) override {
        // Only one file is kept, so alternating between two paths reloads each time. The path is
        // stored after Load succeeds, so a failed load leaves the previous pair intact.
        if (!_file || _path != path) {
            _file = Load(path);
            _path = path;
        }
        return std::make_unique<StbFace>(_file, pixelSize);
    }

private:
    static std::shared_ptr<const FontFile> Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw InvalidOperationError(fmt::format("font '{}' does not open: the file cannot be read", path));
        auto file = std::make_shared<FontFile>();
        file->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Empty data is turned into -1 before stb_truetype could read from it. Index 0 picks the
        // first font when the file is a collection.
        const int offset = file->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(file->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&file->info, file->data.data(), offset))
            throw InvalidOperationError(fmt::format("font '{}' does not open: not a TrueType font", path));
        return file;
    }

    std::string _defaultFile;
    std::string _path;
    std::shared_ptr<const FontFile> _file;
};

}  // namespace

std::unique_ptr<FontLibrary> MakeStbFontLibrary(const std::string& defaultFile) {
    return std::make_unique<StbLibrary>(defaultFile);
}

#if defined(__EMSCRIPTEN__)
// The browser has no fontconfig: every pattern maps to the font file embedded with the page.
std::string FindFontFile(const std::string& pattern) {
    std::error_code error;
    if (std::filesystem::is_regular_file(pattern, error)) return pattern;
    // Returns an empty string when the embedded file is absent too, where StbLibrary::Resolve
    // throws.
    if (std::filesystem::is_regular_file(kWebFontFile, error)) return kWebFontFile;
    return {};
}

// Browser counterpart of the definition in SdlTtfFont.cpp; a build may link only one of the two.
std::unique_ptr<FontLibrary> MakeFontLibrary() { return MakeStbFontLibrary(kWebFontFile); }
#endif

}  // namespace platform::gl
