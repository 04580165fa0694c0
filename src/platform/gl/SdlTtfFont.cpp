// Fonts on the desktop: files found through fontconfig, rasterised by SDL2_ttf.
#include <SDL_ttf.h>
#include <fmt/format.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/gl/FontFace.h"
#include "platform/gl/Text.h"

namespace platform::gl {

// Returns the path of the font file fontconfig ranks closest to the pattern, or an empty string
// when fontconfig does not start, the pattern does not parse or nothing matches. Matching is by
// nearness, so an unknown family usually still yields some installed font.
std::string FindFontFile(const std::string& pattern) {
    if (!FcInit()) return {};
    std::string path;
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!query) return {};
    // Both substitutions must come before the match: the first applies the user's configuration
    // rules, the second fills in attributes the pattern leaves open.
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    if (match) {
        FcChar8* file = nullptr;
        // The string belongs to the match pattern, so it is copied into path before that pattern
        // is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(query);
    return path;
}

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A rendered surface as tight RGBA rows; empty when rendering failed.
RgbaImage ToRgba(SDL_Surface* rendered) {
    // Takes ownership at once, so the surface is freed on every return; a null surface from a
    // failed render gives the empty image.
    Surface owned(rendered);
    RgbaImage image;
    if (!owned) return image;
    Surface rgba(SDL_ConvertSurfaceFormat(owned.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) return image;
    image.width = rgba->w;
    image.height = rgba->h;
    const auto row = static_cast<std::size_t>(rgba->w) * 4;
    image.rgba.resize(row * static_cast<std::size_t>(rgba->h));
    // Rows are copied one by one because a surface may pad them. With width 3 and pitch 16, row 1
    // is read from byte 16 and written at byte 12.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* source =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(source, source + row, image.rgba.begin() + static_cast<std::ptrdiff_t>(row) * y);
    }
    return image;
}

// Blended rendering stores coverage in alpha and this colour in the other channels, which matches
// the white pixels StbFace produces.
constexpr SDL_Color kWhite{255, 255, 255, 255};

// Owns its TTF_Font, so it must be destroyed before the library's last TTF_Quit.
class SdlTtfFace final : public FontFace {
public:
    explicit SdlTtfFace(TTF_Font* font) : _font(font) {}
    ~SdlTtfFace() override { TTF_CloseFont(_font); }
    SdlTtfFace(const SdlTtfFace&) = delete;
    SdlTtfFace& operator=(const SdlTtfFace&) = delete;

    int LineHeight() override { return TTF_FontHeight(_font); }

    GlyphImage RenderGlyph(std::uint32_t codepoint) override {
        GlyphImage glyph;
        int minX = 0, maxX = 0, minY = 0, maxY = 0;
        // Only the advance is kept; without metrics it is zero and the pen stays where it is.
        if (TTF_GlyphMetrics32(_font, codepoint, &minX, &maxX, &minY, &maxY, &glyph.advance) != 0) glyph.advance = 0;
        glyph.cell = ToRgba(TTF_RenderGlyph32_Blended(_font, codepoint, kWhite));
        return glyph;
    }

    int Kerning(std::uint32_t previous, std::uint32_t codepoint) override {
        return TTF_GetFontKerningSizeGlyphs32(_font, previous, codepoint);
    }

    RgbaImage RenderLine(const std::string& utf8) override {
        RgbaImage image = ToRgba(TTF_RenderUTF8_Blended(_font, utf8.c_str(), kWhite));
        if (image.Empty()) Debug::LogWarning(fmt::format("text '{}' does not render: {}", utf8, TTF_GetError()));
        return image;
    }

    std::pair<int, int> Measure(const std::string& utf8) override {
        int w = 0, h = 0;
        // A failed measurement has no width but keeps the line height.
        if (TTF_SizeUTF8(_font, utf8.c_str(), &w, &h) != 0) return {0, LineHeight()};
        return {w, h};
    }

private:
    TTF_Font* _font;
};

// Holds SDL_ttf open for its lifetime. TTF_Init counts its calls, so each library balances its own
// with one TTF_Quit.
class SdlTtfLibrary final : public FontLibrary {
public:
    SdlTtfLibrary() {
        if (TTF_Init() != 0) throw InvalidOperationError(fmt::format("SDL_ttf does not start: {}", TTF_GetError()));
    }
    ~SdlTtfLibrary() override { TTF_Quit(); }
    SdlTtfLibrary(const SdlTtfLibrary&) = delete;
    SdlTtfLibrary& operator=(const SdlTtfLibrary&) = delete;

    std::string Resolve(const std::string& pattern) override {
        std::error_code error;
        // An existing file wins over a font name. The error_code overload makes an unreadable path
        // count as no file instead of throwing.
        if (std::filesystem::is_regular_file(pattern, error)) return pattern;
        std::string path = FindFontFile(pattern);
        if (path.empty()) {
            Debug::LogWarning(fmt::format("font '{}' not found; using the default font", pattern));
            path = FindFontFile("sans-serif");
        }
        if (path.empty()) throw InvalidOperationError(fmt::format("no font found for '{}' nor a default font", pattern));
        return path;
    }

    std::unique_ptr<FontFace> Open(const std::string& path, int pixelSize) override {
        // SDL_ttf sizes are points at 72 DPI, so one point equals one pixel here.
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
        if (!font) throw InvalidOperationError(fmt::format("font '{}' does not open: {}", path, TTF_GetError()));
        return std::make_unique<SdlTtfFace>(font);
    }
};

}  // namespace

std::unique_ptr<FontLibrary> MakeSdlTtfFontLibrary() { return std::make_unique<SdlTtfLibrary>(); }

std::unique_ptr<FontLibrary> MakeFontLibrary() { return MakeSdlTtfFontLibrary(); }

}  // namespace platform::gl
