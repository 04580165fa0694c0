/*
 * Turns strings and single glyphs into GL textures and keeps them for reuse. Get uploads one
 * texture per string and size, while GetGlyph packs glyphs of all sizes into one shared atlas;
 * both take their pixels from Font, which opens a face per size on demand. Get stamps its entries
 * with the frame counter. EndFrame compares those stamps to free idle textures, empties the glyph
 * table of a full atlas and advances the counter, so it belongs at the end of each frame.
 */
#include "platform/gl/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/gl/FontFace.h"
#include "platform/locale/Localization.h"

namespace platform::gl {

namespace {
// Acts on the bound texture, so bind first. The minifying filter has to be set because GL's
// default expects mipmaps, and only level 0 is uploaded here.
void SetTextureParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}
}  // namespace

TextCache::TextCache(const std::string& fontPattern) : _library(MakeFontLibrary()) {
    _fontPath = _library->Resolve(fontPattern);
    Font(16);  // fails early, with the path, when the file cannot be opened
}

TextCache::~TextCache() {
    for (auto& [key, entry] : _entries)
        if (entry.texture.texture) glDeleteTextures(1, &entry.texture.texture);
    if (_atlas) glDeleteTextures(1, &_atlas);
    _fonts.clear();
}

FontFace& TextCache::Font(int pixelSize) {
    // Sizes outside 4 to 512 share the face of the nearest limit: 2 gets the same face as 4.
    pixelSize = std::clamp(pixelSize, 4, 512);
    auto it = _fonts.find(pixelSize);
    if (it != _fonts.end()) return *it->second;
    return *_fonts.emplace(pixelSize, _library->Open(_fontPath, pixelSize)).first->second;
}

int TextCache::LineHeight(int pixelSize) { return Font(pixelSize).LineHeight(); }

std::pair<int, int> TextCache::Measure(const std::string& utf8, int pixelSize) {
    if (utf8.empty()) return {0, LineHeight(pixelSize)};
    return Font(pixelSize).Measure(utf8);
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
        RgbaImage image = Font(pixelSize).RenderLine(utf8);
        if (!image.Empty()) {
            entry.texture.width = image.width;
            entry.texture.height = image.height;
            glGenTextures(1, &entry.texture.texture);
            glBindTexture(GL_TEXTURE_2D, entry.texture.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image.rgba.data());
            SetTextureParameters();
        }
    }
    // Text without pixels is stored too, with texture 0, so it isn't rendered again. The reference
    // points into a std::map and survives later inserts, but not the EndFrame that erases the
    // entry.
    return _entries.emplace(std::move(key), entry).first->second.texture;
}

std::vector<std::uint32_t> TextCache::Decode(const std::string& utf8) { return Utf8Codepoints(utf8); }

int TextCache::Kerning(std::uint32_t previous, std::uint32_t codepoint, int pixelSize) {
    return Font(pixelSize).Kerning(previous, codepoint);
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
    // Glyphs already stored are still served while the atlas is full; new ones come back invalid
    // with an advance of 0 and aren't stored, so they are tried again after EndFrame.
    if (_atlasFull) return kNone;
    GlyphImage rendered = Font(pixelSize).RenderGlyph(codepoint);
    Glyph glyph;
    glyph.advance = rendered.advance;
    if (rendered.cell.Empty()) return _glyphs.emplace(key, glyph).first->second;  // a glyph that only advances
    const int w = rendered.cell.width, h = rendered.cell.height;
    // Cells fill a row from left to right with one spare texel after each, so linear filtering
    // doesn't blend neighbours. With _shelfX at 1000, a cell 30 wide would need 1031 of 1024
    // texels, so it starts a new row; if the tallest cell of the old row was 20 high, the new one
    // lies 21 lower.
    if (_shelfX + w + 1 > kAtlasSize) {
        _shelfX = 0;
        _shelfY += _shelfHeight + 1;
        _shelfHeight = 0;
    }
    if (w + 1 > kAtlasSize || _shelfY + h + 1 > kAtlasSize) {
        _atlasFull = true;
        Debug::LogWarning("glyph atlas full; it is rebuilt next frame");
        return kNone;
    }
    if (!_atlas) {
        glGenTextures(1, &_atlas);
        glBindTexture(GL_TEXTURE_2D, _atlas);
        std::vector<std::uint8_t> clear(static_cast<std::size_t>(kAtlasSize) * kAtlasSize * 4, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
        SetTextureParameters();
    }
    glBindTexture(GL_TEXTURE_2D, _atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, _shelfX, _shelfY, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rendered.cell.rgba.data());
    const float size = static_cast<float>(kAtlasSize);
    glyph.valid = true;
    glyph.width = w;
    glyph.height = h;
    glyph.uvRect = {static_cast<float>(_shelfX) / size, static_cast<float>(_shelfY) / size,
                    static_cast<float>(_shelfX + w) / size, static_cast<float>(_shelfY + h) / size};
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
        // With a limit of 120, an entry last used in frame 10 survives the EndFrame of frame 130
        // and goes in that of 131. A limit of 0 still keeps text used in the current frame.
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
