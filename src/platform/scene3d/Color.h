/*
 * Converts colours between bytes, hex text and floats, blends them, and samples gradients with the
 * same blending. Hex text is turned into bytes by ParseHex and then into floats by FromBytes;
 * FromHex wraps that path and throws on failure. Gradient sorts its keys when they are set, and
 * Evaluate depends on that order, running the one Sample routine over the colour keys and the
 * alpha keys separately.
 */
#pragma once
// Colours and colour gradients.
//   Color     linear RGBA in floats (0..1 per channel), with "#RRGGBB[AA]" parsing and lerp.
//   Gradient  colour keys and optional alpha keys over t in 0..1, evaluated piecewise linearly;
//             outside the keys the nearest key holds.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace platform {

// Nothing here forces channels into 0..1, so arithmetic and extrapolation can leave that range;
// ToHex clamps only the text it produces.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }

    // From 8-bit channels (0..255).
    static constexpr Color FromBytes(std::uint8_t r8, std::uint8_t g8, std::uint8_t b8, std::uint8_t a8 = 255) {
        // Dividing by 255 maps byte 255 to exactly 1.0, and the rounding in ToHex brings each byte
        // back unchanged.
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }

    // "#RRGGBB" or "#RRGGBBAA" (the '#' is optional, hex digits in either case); nothing on bad text.
    static std::optional<Color> ParseHex(std::string_view text) {
        // The empty check must come first, because front() on an empty view is undefined; empty
        // text then fails the length test.
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        if (text.size() != 6 && text.size() != 8) return std::nullopt;
        // Alpha starts at 255, so six digits give an opaque colour: "#FF8000" fills 255, 128, 0
        // and leaves the last byte alone.
        std::uint8_t bytes[4] = {0, 0, 0, 255};
        for (std::size_t i = 0; i < text.size() / 2; ++i) {
            int hi = HexDigit(text[2 * i]);
            int lo = HexDigit(text[2 * i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            bytes[i] = static_cast<std::uint8_t>(hi * 16 + lo);
        }
        return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    }

    // As ParseHex, but bad text is an error naming it.
    static Color FromHex(std::string_view text) {
        if (auto c = ParseHex(text)) return *c;
        throw std::invalid_argument("Invalid colour \"" + std::string(text) + "\": expected #RRGGBB or #RRGGBBAA");
    }

    // "#RRGGBBAA", upper case.
    std::string ToHex() const {
        static constexpr char digits[] = "0123456789ABCDEF";
        std::string out = "#";
        for (float channel : {r, g, b, a}) {
            // Clamping stops a channel such as 1.5 from indexing past the digit table, and adding
            // 0.5 rounds to the nearest byte. A channel of 0.5 becomes 128, written as "80".
            int v = static_cast<int>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
            out += digits[v / 16];
            out += digits[v % 16];
        }
        return out;
    }

    // t is clamped to 0..1.
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        return LerpUnclamped(from, to, std::clamp(t, 0.0f, 1.0f));
    }
    // With t outside 0..1 this extrapolates: a channel going from 0 to 1 reaches 1.5 at t = 1.5.
    static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    glm::vec4 ToVec4() const { return {r, g, b, a}; }

    // The operators treat alpha like the other channels, so adding two opaque colours gives an
    // alpha of 2.
    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(const Color& x, const Color& y) {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
    // Compares floats exactly, so two colours with the same hex text can still be unequal.
    friend constexpr bool operator==(const Color&, const Color&) = default;

private:
    // Returns -1 for a character that is not a hex digit, which ParseHex turns into an empty
    // result.
    static constexpr int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
};

struct GradientColorKey {
    Color color;
    float time = 0.0f;  // 0..1
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;  // 0..1
};

class Gradient {
public:
    Gradient() = default;
    // Alpha comes from the alpha keys; without alpha keys, from the colour keys' own alpha.
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys = {}) {
        SetKeys(std::move(colorKeys), std::move(alphaKeys));
    }

    // Keys may come in any order; they are kept sorted by time.
    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys = {}) {
        _colorKeys = std::move(colorKeys);
        _alphaKeys = std::move(alphaKeys);
        // Equal times keep their given order, which allows a hard step: with two keys at 0.5, t =
        // 0.5 yields the first, while any t just above it starts from the second.
        std::stable_sort(_colorKeys.begin(), _colorKeys.end(), [](auto& x, auto& y) { return x.time < y.time; });
        std::stable_sort(_alphaKeys.begin(), _alphaKeys.end(), [](auto& x, auto& y) { return x.time < y.time; });
    }

    const std::vector<GradientColorKey>& colorKeys() const { return _colorKeys; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return _alphaKeys; }

    // The colour at t (clamped to 0..1). An empty gradient is white.
    Color Evaluate(float t) const {
        t = std::clamp(t, 0.0f, 1.0f);
        Color result = Color::white();
        if (!_colorKeys.empty()) result = Sample(_colorKeys, t, [](const GradientColorKey& k) { return k.color; });
        // Alpha keys replace the alpha blended from the colour keys. Each one is wrapped in a
        // Color so that Sample can blend it, and only the a channel is used. With alpha keys
        // alone, the colour stays white.
        if (!_alphaKeys.empty()) {
            result.a = Sample(_alphaKeys, t, [](const GradientAlphaKey& k) { return Color(0, 0, 0, k.alpha); }).a;
        }
        return result;
    }

private:
    // Needs a non-empty list sorted by time. The first key at or after t closes the segment: with
    // keys at 0.2 and 0.6, t = 0.3 gives local = 0.25, a quarter of the way to the second key.
    template <class Key, class Value>
    static Color Sample(const std::vector<Key>& keys, float t, Value value) {
        // Also settles any t before the first key, so the loop can start at 1 and look back one
        // key.
        if (t <= keys.front().time) return value(keys.front());
        for (std::size_t i = 1; i < keys.size(); ++i) {
            if (t <= keys[i].time) {
                float span = keys[i].time - keys[i - 1].time;
                float local = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
                return Color::LerpUnclamped(value(keys[i - 1]), value(keys[i]), local);
            }
        }
        return value(keys.back());
    }

    // Both lists are put in ascending time by SetKeys, and the accessors are const so callers
    // cannot disturb that order.
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
};

}  // namespace platform
