#pragma once
// The character body's outline, shared by the mesh builder and by what sits on the body's surface.
// The body is a surface of revolution about y with its feet at y = 0, given as a profile point
// (radius, height) for a latitude θ from -π/2 (the feet) over 0 (the middle) to π/2 (the crown of
// the head). Two blend shapes change it: "stretch" (taller, narrower) and "fat" (a swollen band
// around the belly, the head a little lower). Sizes are the mesh's local units.
#include <glm/vec2.hpp>

namespace platform::bodyshape {

inline constexpr float kDefaultFatSwell = 0.5f;  // extra belly radius at full fat, as a fraction

// The three unscaled outlines (height 1, a little wider than 0.8 at the widest).
glm::vec2 Base(float theta);
glm::vec2 Stretch(float theta);
glm::vec2 Fat(float theta, float fatSwell = kDefaultFatSwell);

// The radial factor that makes the base outline `width` across at its widest.
float RadialScale(float width = 1.0f);

// A point of the outline with the blend-shape weights applied (0 none, 1 the full shape; beyond
// extrapolates), for a body `width` across and `height` tall.
glm::vec2 Profile(float theta, float stretch, float fat, float width = 1.0f, float height = 1.0f,
                  float fatSwell = kDefaultFatSwell);
// The outward unit normal (radial, up) of the outline at that point.
glm::vec2 ProfileNormal(float theta, float stretch, float fat, float width = 1.0f, float height = 1.0f,
                        float fatSwell = kDefaultFatSwell);

}  // namespace platform::bodyshape
