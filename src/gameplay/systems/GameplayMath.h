#pragma once
// Small rules shared by the gameplay systems.
//   Remap(imin, imax, omin, omax, v)  omin + (omax - omin) * clamp01((v - imin) / (imax - imin)); omin
//                                     when imin == imax.
//   YawFor(direction)                 the body's yaw in degrees for a move direction: d.x * 90 when
//                                     d.x != 0, else d.z * 90 - 90.
#include <algorithm>

#include <glm/vec3.hpp>

namespace kelvane::hypercasual {

inline float Remap(float imin, float imax, float omin, float omax, float v) {
    if (imin == imax) return omin;
    const float t = std::clamp((v - imin) / (imax - imin), 0.0f, 1.0f);
    return omin + (omax - omin) * t;
}

inline float YawFor(const glm::vec3& d) { return d.x != 0.0f ? d.x * 90.0f : d.z * 90.0f - 90.0f; }

inline bool IsZero(const glm::vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

}  // namespace kelvane::hypercasual
