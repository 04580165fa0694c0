#pragma once
// Text: a label. Its string may carry rich-text tags, parsed into runs of equal style:
//   <color=#RRGGBB> <color=#RRGGBBAA> <color=#RGB> <color=red> ... </color>
//   <b>...</b>  <i>...</i>  <size=40>...</size> (canvas units)  <size=150%>...</size>
// Tags nest; a tag that is unknown or malformed stays in the text as written, and a closing tag
// without its opening one too. With richText off the whole string is one plain run.
// Auto-size picks the largest whole font size between fontSizeMin and fontSizeMax at which the text
// fits its rectangle, measured by the installed TextMeasurer (the renderer installs one that knows
// the fonts; the default estimates 0.55 em per character and 1.2 em per line).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphic.h"

namespace platform::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

struct TextRun {
    std::string text;
    std::optional<Color> color;  // empty: the label's colour
    bool bold = false;
    bool italic = false;
    float absoluteSize = 0;  // > 0: this size in canvas units
    float relativeSize = 1;  // otherwise the label's font size times this
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Splits rich text into runs (appended to `out`, which is cleared first).
void ParseRichText(std::string_view source, std::vector<TextRun>& out);
// Parses "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name (red, green, blue, white, black, yellow,
// orange, purple, grey/gray, cyan, magenta, clear).
std::optional<Color> ParseColor(std::string_view value);

// Size of a plain text at a font size, in canvas units.
using TextMeasurer =
    std::function<glm::vec2(std::string_view text, float fontSize, const std::string& font, FontStyle style)>;

class Text : public Graphic {
public:
    GraphicKind kind() const override { return GraphicKind::Text; }

    const std::string& text() const { return _text; }
    void SetText(std::string text);
    float fontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    const std::string& font() const { return _font; }
    void SetFont(std::string font) { _font = std::move(font); }
    FontStyle fontStyle() const { return _fontStyle; }
    void SetFontStyle(FontStyle style) { _fontStyle = style; }
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
    float lineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing) { _lineSpacing = spacing; }
    bool richText() const { return _richText; }
    void SetRichText(bool value);

    bool autoSize() const { return _autoSize; }
    float fontSizeMin() const { return _fontSizeMin; }
    float fontSizeMax() const { return _fontSizeMax; }
    // Refuses min > max (OutOfRangeError).
    void SetAutoSize(bool enabled, float minSize = 10, float maxSize = 72);

    // The runs of the current text (parsed on first use after a change).
    const std::vector<TextRun>& runs() const;
    // The text without tags.
    std::string plainText() const;
    // The size the label draws at: fontSize, or the auto-size result.
    float effectiveFontSize() const;

    static void SetMeasurer(TextMeasurer measurer);
    static glm::vec2 Measure(std::string_view text, float fontSize, const std::string& font, FontStyle style);

private:
    std::string _text;
    float _fontSize = 14;
    std::string _font;
    FontStyle _fontStyle = FontStyle::Normal;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    float _lineSpacing = 1;
    bool _richText = true;
    bool _autoSize = false;
    float _fontSizeMin = 10;
    float _fontSizeMax = 72;
    mutable std::vector<TextRun> _runs;
    mutable bool _runsValid = false;

    float FitFontSize(glm::vec2 box) const;
    // The last auto-size result and what it was measured for.
    struct Fit {
        bool valid = false;
        glm::vec2 box{0.0f};
        float min = 0, max = 0, lineSpacing = 0;
        FontStyle style = FontStyle::Normal;
        std::string font;
        std::uint64_t measurerVersion = 0;
        float size = 0;
    };
    mutable Fit _fit;
};

}  // namespace platform::ui
