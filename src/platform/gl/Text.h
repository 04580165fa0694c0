#pragma once
// Text for the renderer: fonts per pixel size (on the desktop a file found through fontconfig,
// rasterised by SDL2_ttf; in the browser the embedded kWebFontFile through stb_truetype, with the
// same metrics), a glyph atlas, and one cached GL texture per distinct (text, size); the renderer
// puts right-to-left runs in visual order first (platform::ToVisualOrder). Text is rasterised
// white; the renderer tints it. Textures unused for a while are freed by EndFrame. Needs a current GL context for Get()
// and GetGlyph().
#include "platform/gl/Gl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace platform::gl {

class FontFace;
class FontLibrary;

// The font file of the browser build, embedded with the page.
inline constexpr const char* kWebFontFile = "/assets/fonts/Game.ttf";

// The path of the font fontconfig picks for `pattern` (e.g. "DejaVu Sans:bold"), or "" when
// there is none. In the browser: `pattern` itself when it names a file, else kWebFontFile.
std::string FindFontFile(const std::string& pattern);

// One glyph in the shared atlas texture: drawn at the pen position (line top) with its full
// cell, then the pen moves by `advance`.
struct Glyph {
    bool valid = false;
    glm::vec4 uvRect{0.0f};     // u0, v0, u1, v1 (v down: row 0 at the top)
    int width = 0, height = 0;  // pixels
    int advance = 0;            // pixels
};

struct TextTexture {
    GLuint texture = 0;
    int width = 0, height = 0;  // pixels
};

class TextCache {
public:
    // A `fontPattern` naming a font file uses that file. Otherwise it is looked up through
    // fontconfig; when that finds nothing, the system's default font is used and a warning names
    // the pattern. In the browser any other pattern means kWebFontFile. Throws
    // InvalidOperationError when no font can be opened at all.
    explicit TextCache(const std::string& fontPattern = "DejaVu Sans:bold");
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    const std::string& fontPath() const { return _fontPath; }

    // The texture of one line of `utf8` (already in visual order) at `pixelSize`; an empty string
    // gives an empty texture (texture 0) with the line height.
    const TextTexture& Get(const std::string& utf8, int pixelSize);
    // Width and height in pixels without rasterising.
    std::pair<int, int> Measure(const std::string& utf8, int pixelSize);
    int LineHeight(int pixelSize);

    // A glyph of the atlas, rasterised on first use; invalid while the atlas is full (it is
    // emptied at the next EndFrame and refilled with what is drawn after).
    const Glyph& GetGlyph(std::uint32_t codepoint, int pixelSize);
    // Extra advance between two glyphs (kerning), pixels.
    int Kerning(std::uint32_t previous, std::uint32_t codepoint, int pixelSize);
    GLuint AtlasTexture() const { return _atlas; }
    // Unicode code points of UTF-8 text.
    static std::vector<std::uint32_t> Decode(const std::string& utf8);
    // Width in pixels of one line laid out from atlas glyphs.
    int LineWidth(const std::vector<std::uint32_t>& codepoints, int pixelSize);

    // Frees textures not used during the last `maxIdleFrames` frames.
    void EndFrame(int maxIdleFrames = 120);
    std::size_t CachedCount() const { return _entries.size(); }

private:
    struct Entry {
        TextTexture texture;
        std::uint64_t lastUsed = 0;
    };
    FontFace& Font(int pixelSize);

    std::unique_ptr<FontLibrary> _library;  // outlives the faces
    std::string _fontPath;
    std::map<int, std::unique_ptr<FontFace>> _fonts;
    std::map<std::pair<std::string, int>, Entry> _entries;
    std::uint64_t _frame = 0;
    static constexpr int kAtlasSize = 1024;
    GLuint _atlas = 0;
    std::map<std::pair<std::uint32_t, int>, Glyph> _glyphs;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    bool _atlasFull = false;
};

}  // namespace platform::gl
