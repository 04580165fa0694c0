#pragma once
// The font rasteriser behind TextCache, one interface with two implementations: SDL2_ttf with
// fontconfig on the desktop, stb_truetype reading one font file in the browser. Both follow the
// same metric conventions so text lays out alike:
//   line height  ceil((ascender - descender) * pixelSize / unitsPerEm)
//   baseline     ceil(ascender * scale) pixels below the line top
//   advance      the rounded advance width; kerning as FreeType's grid-fitted default
//   glyph cell   from the line top, at least one line high; its left edge is at the pen, or at
//                the ink's left edge when the ink starts before the pen (so the ink shifts right)
// Images are tight RGBA8 rows, top to bottom, white with the coverage in alpha.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::gl {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    bool Empty() const { return width <= 0 || height <= 0; }
};

struct GlyphImage {
    int advance = 0;  // pixels
    RgbaImage cell;   // empty for a glyph that only advances
};

// One font file at one pixel size.
class FontFace {
public:
    virtual ~FontFace() = default;
    virtual int LineHeight() = 0;
    virtual GlyphImage RenderGlyph(std::uint32_t codepoint) = 0;
    virtual int Kerning(std::uint32_t previous, std::uint32_t codepoint) = 0;
    // One line of UTF-8 text; empty when it cannot be rendered.
    virtual RgbaImage RenderLine(const std::string& utf8) = 0;
    // The size RenderLine would give.
    virtual std::pair<int, int> Measure(const std::string& utf8) = 0;
};

class FontLibrary {
public:
    virtual ~FontLibrary() = default;
    // The font file to use for `pattern`; throws InvalidOperationError when there is none.
    virtual std::string Resolve(const std::string& pattern) = 0;
    // Throws InvalidOperationError naming `path` when the file cannot be opened as a font.
    virtual std::unique_ptr<FontFace> Open(const std::string& path, int pixelSize) = 0;
};

// SDL2_ttf + fontconfig (desktop builds only).
std::unique_ptr<FontLibrary> MakeSdlTtfFontLibrary();
// stb_truetype. A pattern naming an existing file uses that file; any other pattern gives
// `defaultFile`.
std::unique_ptr<FontLibrary> MakeStbFontLibrary(const std::string& defaultFile);
// The rasteriser of this build.
std::unique_ptr<FontLibrary> MakeFontLibrary();

}  // namespace platform::gl
