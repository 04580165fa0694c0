#pragma once
// Bounds: an axis-aligned box in world units, given by its centre and full size.
#include <glm/glm.hpp>

namespace platform {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};

    glm::vec3 extents() const { return size * 0.5f; }
    glm::vec3 min() const { return center - extents(); }
    glm::vec3 max() const { return center + extents(); }
    bool Contains(const glm::vec3& p) const {
        const glm::vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    bool Intersects(const Bounds& other) const {
        const glm::vec3 d = glm::abs(center - other.center), e = extents() + other.extents();
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
};

}  // namespace platform
