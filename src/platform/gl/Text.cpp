#include "platform/gl/Text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "platform/Errors.h"
#include "platform/Log.h"

namespace platform::gl {

struct TextCache::FontHandle {
    TTF_Font* font = nullptr;
    ~FontHandle() {
        if (font) TTF_CloseFont(font);
    }
};

std::string FindFontFile(const std::string& pattern) {
    if (!FcInit()) return {};
    std::string path;
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!query) return {};
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(query);
    return path;
}

namespace {
std::vector<FriBidiChar> ToCodepoints(const std::string& utf8) {
    std::vector<FriBidiChar> chars(utf8.size() + 1);
    FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(), static_cast<FriBidiStrIndex>(utf8.size()), chars.data());
    chars.resize(static_cast<std::size_t>(std::max<FriBidiStrIndex>(n, 0)));
    return chars;
}

std::string LineToVisual(const std::string& line) {
    std::vector<FriBidiChar> logical = ToCodepoints(line);
    if (logical.empty()) return line;
    std::vector<FriBidiChar> visual(logical.size() + 1);
    FriBidiParType base = FRIBIDI_PAR_ON;
    if (!fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(logical.size()), &base, visual.data(), nullptr, nullptr, nullptr))
        return line;
    std::vector<char> out(visual.size() * 4 + 1, '\0');
    fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, visual.data(), static_cast<FriBidiStrIndex>(logical.size()), out.data());
    return std::string(out.data());
}
}  // namespace

std::string ToVisualOrder(const std::string& utf8) {
    std::string result;
    std::size_t start = 0;
    while (true) {
        std::size_t end = utf8.find('\n', start);
        result += LineToVisual(utf8.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        result += '\n';
        start = end + 1;
    }
    return result;
}

bool IsRightToLeft(const std::string& utf8) {
    for (FriBidiChar c : ToCodepoints(utf8)) {
        FriBidiCharType type = fribidi_get_bidi_type(c);
        if (FRIBIDI_IS_STRONG(type)) return FRIBIDI_IS_RTL(type);
    }
    return false;
}

TextCache::TextCache(const std::string& fontPattern) {
    if (TTF_Init() != 0) throw InvalidOperationError(fmt::format("SDL_ttf does not start: {}", TTF_GetError()));
    _ttfInitialised = true;
    _fontPath = FindFontFile(fontPattern);
    if (_fontPath.empty()) {
        Debug::LogWarning(fmt::format("font '{}' not found; using the default font", fontPattern));
        _fontPath = FindFontFile("sans-serif");
    }
    if (_fontPath.empty()) throw InvalidOperationError(fmt::format("no font found for '{}' nor a default font", fontPattern));
    Font(16);  // fails early, with the path, when the file cannot be opened
}

TextCache::~TextCache() {
    for (auto& [key, entry] : _entries)
        if (entry.texture.texture) glDeleteTextures(1, &entry.texture.texture);
    if (_atlas) glDeleteTextures(1, &_atlas);
    _fonts.clear();
    if (_ttfInitialised) TTF_Quit();
}

TextCache::FontHandle& TextCache::Font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto it = _fonts.find(pixelSize);
    if (it != _fonts.end()) return *it->second;
    auto handle = std::make_unique<FontHandle>();
    handle->font = TTF_OpenFont(_fontPath.c_str(), pixelSize);
    if (!handle->font) throw InvalidOperationError(fmt::format("font '{}' does not open: {}", _fontPath, TTF_GetError()));
    return *_fonts.emplace(pixelSize, std::move(handle)).first->second;
}

int TextCache::LineHeight(int pixelSize) { return TTF_FontHeight(Font(pixelSize).font); }

std::pair<int, int> TextCache::Measure(const std::string& utf8, int pixelSize) {
    int w = 0, h = 0;
    if (utf8.empty()) return {0, LineHeight(pixelSize)};
    if (TTF_SizeUTF8(Font(pixelSize).font, utf8.c_str(), &w, &h) != 0) return {0, LineHeight(pixelSize)};
    return {w, h};
}

const TextTexture& TextCache::Get(const std::string& utf8, int pixelSize) {
    auto key = std::make_pair(utf8, pixelSize);
    auto it = _entries.find(key);
    if (it != _entries.end()) {
        it->second.lastUsed = _frame;
        return it->second.texture;
    }
    Entry entry;
    entry.lastUsed = _frame;
    entry.texture.height = LineHeight(pixelSize);
    if (!utf8.empty()) {
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(Font(pixelSize).font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (rendered) SDL_FreeSurface(rendered);
        if (rgba) {
            entry.texture.width = rgba->w;
            entry.texture.height = rgba->h;
            glGenTextures(1, &entry.texture.texture);
            glBindTexture(GL_TEXTURE_2D, entry.texture.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            // Rows may be padded; upload row by row when the pitch is not tight.
            if (rgba->pitch == rgba->w * 4) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
            } else {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
                for (int y = 0; y < rgba->h; ++y)
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, rgba->w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch);
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            SDL_FreeSurface(rgba);
        } else {
            Debug::LogWarning(fmt::format("text '{}' does not render: {}", utf8, TTF_GetError()));
        }
    }
    return _entries.emplace(std::move(key), entry).first->second.texture;
}

std::vector<std::uint32_t> TextCache::Decode(const std::string& utf8) {
    std::vector<FriBidiChar> chars = ToCodepoints(utf8);
    return std::vector<std::uint32_t>(chars.begin(), chars.end());
}

int TextCache::Kerning(std::uint32_t previous, std::uint32_t codepoint, int pixelSize) {
    return TTF_GetFontKerningSizeGlyphs32(Font(pixelSize).font, previous, codepoint);
}

int TextCache::LineWidth(const std::vector<std::uint32_t>& codepoints, int pixelSize) {
    int width = 0;
    std::uint32_t previous = 0;
    for (std::uint32_t c : codepoints) {
        if (previous) width += Kerning(previous, c, pixelSize);
        width += GetGlyph(c, pixelSize).advance;
        previous = c;
    }
    return width;
}

const Glyph& TextCache::GetGlyph(std::uint32_t codepoint, int pixelSize) {
    static const Glyph kNone;
    auto key = std::make_pair(codepoint, pixelSize);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;
    if (_atlasFull) return kNone;
    TTF_Font* font = Font(pixelSize).font;
    Glyph glyph;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &glyph.advance) != 0) glyph.advance = 0;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
    SDL_Surface* rgba = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rendered) SDL_FreeSurface(rendered);
    if (!rgba) return _glyphs.emplace(key, glyph).first->second;  // a glyph that only advances
    const int w = rgba->w, h = rgba->h;
    if (_shelfX + w + 1 > kAtlasSize) {
        _shelfX = 0;
        _shelfY += _shelfHeight + 1;
        _shelfHeight = 0;
    }
    if (w + 1 > kAtlasSize || _shelfY + h + 1 > kAtlasSize) {
        SDL_FreeSurface(rgba);
        _atlasFull = true;
        Debug::LogWarning("glyph atlas full; it is rebuilt next frame");
        return kNone;
    }
    if (!_atlas) {
        glGenTextures(1, &_atlas);
        glBindTexture(GL_TEXTURE_2D, _atlas);
        std::vector<std::uint8_t> clear(static_cast<std::size_t>(kAtlasSize) * kAtlasSize * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, _atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int y = 0; y < h; ++y)
        glTexSubImage2D(GL_TEXTURE_2D, 0, _shelfX, _shelfY + y, w, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch);
    SDL_FreeSurface(rgba);
    const float size = static_cast<float>(kAtlasSize);
    glyph.valid = true;
    glyph.width = w;
    glyph.height = h;
    glyph.uvRect = {static_cast<float>(_shelfX) / size, static_cast<float>(_shelfY) / size, static_cast<float>(_shelfX + w) / size,
                    static_cast<float>(_shelfY + h) / size};
    _shelfX += w + 1;
    _shelfHeight = std::max(_shelfHeight, h);
    return _glyphs.emplace(key, glyph).first->second;
}

void TextCache::EndFrame(int maxIdleFrames) {
    if (_atlasFull) {
        _glyphs.clear();
        _shelfX = _shelfY = _shelfHeight = 0;
        _atlasFull = false;
    }
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (_frame - it->second.lastUsed > static_cast<std::uint64_t>(std::max(maxIdleFrames, 0))) {
            if (it->second.texture.texture) glDeleteTextures(1, &it->second.texture.texture);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    ++_frame;
}

}  // namespace platform::gl
