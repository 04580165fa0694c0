#pragma once
// CharacterController: a capsule that a character moves itself. The game does not move characters
// through it; scene-object helpers only look it up and cache it, so it carries its shape settings
// and no simulation.
#include <glm/glm.hpp>

#include "platform/Component.h"

namespace platform {

class CharacterController final : public Component {
public:
    // Object-space capsule: centre, total height and radius (object units).
    glm::vec3 center{0.0f, 1.0f, 0.0f};
    float height = 2.0f;
    float radius = 0.5f;
};

}  // namespace platform
