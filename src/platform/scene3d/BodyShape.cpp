/*
 * Evaluates the outline by formula, with Profile adding the weighted differences of Stretch and
 * Fat to Base, and ProfileNormal differentiating Profile, so shape changes reach the normals too.
 */
#include "platform/scene3d/BodyShape.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace platform::bodyshape {

namespace {
constexpr float kHalfPi = 1.57079632679f;
}

glm::vec2 Base(float theta) {
    // Slightly pear-shaped: a little fuller towards the bottom, like a plump figure.
    const float s = std::sin(theta);
    return {0.42f * std::cos(theta) * (1.0f + 0.1f * (1.0f - s)), 0.5f * (1.0f + s)};
}

glm::vec2 Stretch(float theta) {
    const glm::vec2 p = Base(theta);
    return {p.x * 0.85f, p.y * 1.3f};
}

glm::vec2 Fat(float theta, float fatSwell) {
    // The belly band sits a little below the middle; the feet stay put.
    const glm::vec2 p = Base(theta);
    const float s = std::sin(theta);
    // Peaks at s = -0.1, where a fatSwell of 0.5 gives 1.5 times the radius.
    const float belly = std::exp(-std::pow((s + 0.1f) / 0.8f, 2.0f));
    return {p.x * (1.0f + fatSwell * belly), p.y * 0.95f};
}

float RadialScale(float width) {
    // Sampled once, on the first call; a change to Base alters the scale by itself.
    static const float widest = [] {
        float w = 0;
        for (int i = 0; i <= 512; ++i) w = std::max(w, Base(-kHalfPi + 2 * kHalfPi * static_cast<float>(i) / 512.0f).x);
        return w;
    }();
    return width / (2 * widest);
}

glm::vec2 Profile(float theta, float stretch, float fat, float width, float height, float fatSwell) {
    const glm::vec2 base = Base(theta);
    const glm::vec2 p = base + (Stretch(theta) - base) * stretch + (Fat(theta, fatSwell) - base) * fat;
    return {std::max(p.x, 0.0f) * RadialScale(width), p.y * height};
}

glm::vec2 ProfileNormal(float theta, float stretch, float fat, float width, float height, float fatSwell) {
    const float h = 1e-3f;
    // Clamping makes the difference one-sided at the poles, beyond which the outline would fold
    // back.
    const glm::vec2 tangent = Profile(std::min(theta + h, kHalfPi), stretch, fat, width, height, fatSwell) -
                              Profile(std::max(theta - h, -kHalfPi), stretch, fat, width, height, fatSwell);
    // The tangent points up the outline, so this quarter turn faces outward.
    const glm::vec2 normal(tangent.y, -tangent.x);
    const float length = glm::length(normal);
    // Coinciding points, as with zero width and height, have no direction to normalise.
    if (length < 1e-8f) return {0.0f, theta < 0 ? -1.0f : 1.0f};
    return normal / length;
}

}  // namespace platform::bodyshape
