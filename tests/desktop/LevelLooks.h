#pragma once
// The shipped level's looks in a drawn frame, for the window tests: colour classes of the
// character, food and enemies, the hit-point labels' dark outline, and counting them in a window
// of pixels.
#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

#include "desktop/PngDecode.h"

namespace hc::testing {

struct Hsv {
    float h, s, v;  // degrees, 0..1, 0..1
};
inline Hsv ToHsv(const RgbaImage::Pixel& p) {
    const float r = static_cast<float>(p.r) / 255, g = static_cast<float>(p.g) / 255, b = static_cast<float>(p.b) / 255;
    const float high = std::max({r, g, b}), low = std::min({r, g, b}), d = high - low;
    float h = 0;
    if (d > 1e-6f) {
        if (high == r)
            h = 60 * std::fmod((g - b) / d + 6, 6.0f);
        else if (high == g)
            h = 60 * ((b - r) / d + 2);
        else
            h = 60 * ((r - g) / d + 4);
    }
    return {h, high > 0 ? d / high : 0, high};
}

enum class Look { Player, Food, Enemy };
inline const char* Name(Look look) { return look == Look::Player ? "player" : look == Look::Food ? "food" : "enemy"; }

// The shipped looks: a sunny yellow character, green food, enemies from coral red to purple, all
// saturated over pale floors.
inline bool Is(Look look, const RgbaImage::Pixel& p) {
    const Hsv c = ToHsv(p);
    switch (look) {
        case Look::Player: return c.h >= 35 && c.h <= 55 && c.s > 0.55f && c.v > 0.6f;
        case Look::Food: return c.h >= 115 && c.h <= 160 && c.s > 0.45f && c.v > 0.4f;
        case Look::Enemy: return (c.h >= 250 || c.h <= 15) && c.s > 0.4f && c.v > 0.35f;
    }
    return false;
}
inline bool IsLabelOutline(const RgbaImage::Pixel& p) { return std::max({p.r, p.g, p.b}) <= 100; }

struct Window {
    glm::vec2 centre;
    int halfWidth, halfHeight;
};
template <class Pred>
int Count(const RgbaImage& image, const Window& w, Pred pred) {
    int n = 0;
    for (int y = static_cast<int>(w.centre.y) - w.halfHeight; y <= static_cast<int>(w.centre.y) + w.halfHeight; ++y)
        for (int x = static_cast<int>(w.centre.x) - w.halfWidth; x <= static_cast<int>(w.centre.x) + w.halfWidth; ++x)
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && pred(image.At(x, y))) ++n;
    return n;
}

}  // namespace hc::testing
