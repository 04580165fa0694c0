/*
 * Turns a label's string into styled runs and works out the size it draws at. ParseRichText walks
 * the source once, keeping a stack of open tags, and starts a new run when the style changes. Text
 * caches the runs and the auto-size result; a new string marks both stale, and runs() and
 * effectiveFontSize() redo the work when next asked. Measuring goes through one process-wide
 * measurer, whose version number is part of the key of the cached fit.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/Errors.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<float> ParseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // strtof needs a terminated string, which a view does not promise. The end check demands that
    // the whole value is a number: "40" gives 40, while "40px", "0", "-5" and "inf" are refused.
    std::string copy(s);
    char* end = nullptr;
    float v = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(v) || v <= 0) return std::nullopt;
    return v;
}

struct Style {
    std::optional<Color> color;
    bool bold = false;
    bool italic = false;
    float absoluteSize = 0;
    float relativeSize = 1;
    bool operator==(const Style&) const = default;
};

Style StyleOf(const TextRun& r) { return {r.color, r.bold, r.italic, r.absoluteSize, r.relativeSize}; }

// Applies an opening tag to `style`; false when the tag is not one we know or its value is bad.
bool ApplyOpeningTag(const std::string& name, std::string_view value, bool hasValue, Style& style) {
    if (name == "b" && !hasValue) {
        style.bold = true;
        return true;
    }
    if (name == "i" && !hasValue) {
        style.italic = true;
        return true;
    }
    if (name == "color" && hasValue) {
        // The length test keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        auto color = ParseColor(value);
        if (!color) return false;
        style.color = color;
        return true;
    }
    if (name == "size" && hasValue) {
        if (!value.empty() && value.back() == '%') {
            auto pct = ParseNumber(value.substr(0, value.size() - 1));
            if (!pct) return false;
            // A value of 150% becomes 1.5. The absolute size is zeroed because a value above 0
            // would take precedence, and the factor replaces an outer one instead of multiplying
            // it: 50% inside 50% is still 0.5.
            style.relativeSize = *pct / 100.0f;
            style.absoluteSize = 0;
            return true;
        }
        auto size = ParseNumber(value);
        if (!size) return false;
        style.absoluteSize = *size;
        return true;
    }
    return false;
}

glm::vec2 EstimateSize(std::string_view text, float fontSize, const std::string&, FontStyle) {
    std::size_t lines = 1, column = 0, widest = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            ++lines;
            column = 0;
        } else if ((c & 0xC0) != 0x80) {  // count code points, not UTF-8 continuation bytes
            widest = std::max(widest, ++column);
        }
    }
    // For a line of 2 characters and one of 3 at size 20 this gives 3 * 0.55 * 20 = 33 wide and 2
    // * 1.2 * 20 = 48 high. Empty text still counts as one line.
    return {static_cast<float>(widest) * 0.55f * fontSize, static_cast<float>(lines) * 1.2f * fontSize};
}

TextMeasurer& Measurer() {
    static TextMeasurer measurer = EstimateSize;
    return measurer;
}

// Bumped whenever the measurer changes, so fitted sizes measured with the old one are redone.
std::uint64_t& MeasurerVersion() {
    static std::uint64_t version = 1;
    return version;
}

}  // namespace

std::optional<Color> ParseColor(std::string_view value) {
    if (!value.empty() && value.front() == '#') {
        std::string_view hex = value.substr(1);
        // Digits are checked up front because HexDigit's -1 would otherwise flow into the
        // arithmetic below.
        for (char c : hex)
            if (HexDigit(c) < 0) return std::nullopt;
        auto digit = [&](std::size_t i) { return static_cast<float>(HexDigit(hex[i])); };
        auto byteAt = [&](std::size_t i) { return (digit(i) * 16 + digit(i + 1)) / 255.0f; };
        // A single digit is divided by 15 so that F reaches 1.0, as FF does over 255: #F80 gives
        // 1, 0.533 and 0, while 80 in the longer forms gives 128 / 255 = 0.502.
        if (hex.size() == 3) return Color(digit(0) / 15.0f, digit(1) / 15.0f, digit(2) / 15.0f, 1.0f);
        if (hex.size() == 6) return Color(byteAt(0), byteAt(2), byteAt(4), 1.0f);
        if (hex.size() == 8) return Color(byteAt(0), byteAt(2), byteAt(4), byteAt(6));
        return std::nullopt;
    }
    static const std::pair<const char*, Color> named[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},     {"blue", {0, 0, 1, 1}},
        {"white", Colors::White},        {"black", Colors::Black},       {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 0.647f, 0, 1}},   {"purple", {0.5f, 0, 0.5f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}},         {"magenta", {1, 0, 1, 1}},
        {"clear", Colors::Clear},
    };
    const std::string name = Lower(value);
    for (const auto& [n, c] : named)
        if (name == n) return c;
    return std::nullopt;
}

void ParseRichText(std::string_view source, std::vector<TextRun>& out) {
    out.clear();
    struct Open {
        std::string name;
        Style before;
    };
    std::vector<Open> open;
    Style style;
    std::string pending;

    auto flush = [&] {
        if (pending.empty()) return;
        // Text whose style equals the last run's is joined to it, so an empty bold pair between
        // "a" and "c" yields the single run "ac".
        if (!out.empty() && StyleOf(out.back()) == style) {
            out.back().text += pending;
        } else {
            TextRun run;
            run.text = std::move(pending);
            run.color = style.color;
            run.bold = style.bold;
            run.italic = style.italic;
            run.absoluteSize = style.absoluteSize;
            run.relativeSize = style.relativeSize;
            out.push_back(std::move(run));
        }
        pending.clear();
    };

    std::size_t i = 0;
    while (i < source.size()) {
        if (source[i] != '<') {
            pending += source[i++];
            continue;
        }
        const std::size_t close = source.find('>', i + 1);
        const std::size_t nextOpen = source.find('<', i + 1);
        // An opening bracket with no closing one after it, or with another opening one coming
        // first, is plain text. In "1 < 2" followed by a bold tag, the first bracket is kept and
        // the tag is still recognised.
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            pending += source[i++];
            continue;
        }
        const std::string_view tag = source.substr(i + 1, close - i - 1);
        bool handled = false;
        if (!tag.empty() && tag.front() == '/') {
            const std::string name = Lower(tag.substr(1));
            // Only the innermost open tag can be closed. With italic opened inside bold, a bold
            // closing tag that comes first stays as text, and italic remains open until its own.
            if (!open.empty() && open.back().name == name) {
                flush();
                style = open.back().before;
                open.pop_back();
                handled = true;
            }
        } else {
            const std::size_t eq = tag.find('=');
            const bool hasValue = eq != std::string_view::npos;
            const std::string name = Lower(hasValue ? tag.substr(0, eq) : tag);
            Style next = style;
            if (ApplyOpeningTag(name, hasValue ? tag.substr(eq + 1) : std::string_view{}, hasValue, next)) {
                // The collected text belongs to the old style, so it is flushed before the switch.
                // The style saved with the tag is what its closing tag restores.
                flush();
                open.push_back({name, style});
                style = next;
                handled = true;
            }
        }
        if (handled) {
            i = close + 1;
        } else {
            pending.append(source.substr(i, close - i + 1));
            i = close + 1;
        }
    }
    flush();
}

void Text::SetText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    _runsValid = false;
    _fit.valid = false;
}

void Text::SetRichText(bool value) {
    _richText = value;
    _runsValid = false;
    _fit.valid = false;
}

void Text::SetAutoSize(bool enabled, float minSize, float maxSize) {
    // Thrown before any member changes. The cached fit needs no reset here because both limits are
    // part of its key.
    if (minSize > maxSize) throw OutOfRangeError("Text auto-size minimum is above its maximum");
    _autoSize = enabled;
    _fontSizeMin = minSize;
    _fontSizeMax = maxSize;
}

const std::vector<TextRun>& Text::runs() const {
    if (!_runsValid) {
        if (_richText) {
            ParseRichText(_text, _runs);
        } else {
            _runs.clear();
            if (!_text.empty()) {
                TextRun plain;
                plain.text = _text;
                _runs.push_back(std::move(plain));
            }
        }
        _runsValid = true;
    }
    return _runs;
}

std::string Text::plainText() const {
    std::string out;
    for (const auto& r : runs()) out += r.text;
    return out;
}

float Text::effectiveFontSize() const {
    if (!_autoSize) return _fontSize;
    auto* rt = rectTransform();
    if (!rt) return _fontSize;
    const glm::vec2 box = rt->rect().size();
    // Drawn every frame: measure again only when something the fit depends on has changed.
    if (_fit.valid && _fit.box == box && _fit.min == _fontSizeMin && _fit.max == _fontSizeMax &&
        _fit.lineSpacing == _lineSpacing && _fit.style == _fontStyle && _fit.font == _font &&
        _fit.measurerVersion == MeasurerVersion())
        return _fit.size;
    _fit = {true, box, _fontSizeMin, _fontSizeMax, _lineSpacing, _fontStyle, _font, MeasurerVersion(), FitFontSize(box)};
    return _fit.size;
}

float Text::FitFontSize(glm::vec2 box) const {
    const std::string plain = plainText();
    auto fits = [&](float size) {
        glm::vec2 measured = Measure(plain, size, _font, _fontStyle);
        measured.y *= _lineSpacing;
        return measured.x <= box.x && measured.y <= box.y;
    };
    int lo = static_cast<int>(std::ceil(_fontSizeMin));
    int hi = static_cast<int>(std::floor(_fontSizeMax));
    // The smallest whole size is tried first, since the search below assumes that lo fits. With
    // limits 10.5 and 10.9, lo is 11 and hi is 10, so there is no whole size and 10.5 is returned
    // without measuring.
    if (hi < lo || !fits(static_cast<float>(lo))) return _fontSizeMin;
    while (lo < hi) {  // the largest size that fits, by halving the range
        // Rounding up matters: for lo 10 and hi 11 it gives 11, so either branch shrinks the
        // range, while rounding down would give 10 and loop forever whenever 10 fits. From 10 and
        // 72 the first try is 41.
        const int mid = lo + (hi - lo + 1) / 2;
        if (fits(static_cast<float>(mid)))
            lo = mid;
        else
            hi = mid - 1;
    }
    return static_cast<float>(lo);
}

void Text::SetMeasurer(TextMeasurer measurer) {
    // An empty function brings back the estimate, so Measure still has something to call.
    Measurer() = measurer ? std::move(measurer) : TextMeasurer(EstimateSize);
    ++MeasurerVersion();
}

glm::vec2 Text::Measure(std::string_view text, float fontSize, const std::string& font, FontStyle style) {
    return Measurer()(text, fontSize, font, style);
}

}  // namespace platform::ui
