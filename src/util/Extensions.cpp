#include "util/Extensions.h"

#include <cmath>

#include "platform/Log.h"

namespace tarnwick::common::extensions {

void WarnEmptyCollection() { platform::Debug::LogWarning("Trying to get random from empty collection!"); }
void LogError(const std::string& message) { platform::Debug::LogError(message); }

bool ApproxEq(glm::vec2 a, glm::vec2 b, float sigma) {
    return std::abs(a.x - b.x) <= sigma && std::abs(a.y - b.y) <= sigma;
}
bool ApproxEq(glm::vec3 a, glm::vec3 b, float sigma) {
    return std::abs(a.x - b.x) <= sigma && std::abs(a.y - b.y) <= sigma && std::abs(a.z - b.z) <= sigma;
}

}  // namespace tarnwick::common::extensions
