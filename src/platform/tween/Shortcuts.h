#pragma once
// Ready-made tweens of transforms and materials. Each one targets what it animates (the transform,
// or the material), so tween::Kill(transform), tween::Kill(gameObject) or Kill(material) finds it,
// and it ends silently once that target is destroyed or released. A null target is an
// ArgumentNullError, a negative duration an OutOfRangeError.
#include <string>

#include <glm/vec3.hpp>

#include "platform/scene3d/Color.h"
#include "platform/scene3d/Material.h"
#include "platform/tween/Tween.h"

namespace platform {
class Transform;
}

namespace platform::tween {

// Fast: each Euler angle takes the short way to its target (a turn of 360 degrees is no turn).
// FastBeyond360: angles move by their full difference, so a target 360 degrees on spins once.
enum class RotateMode { Fast, FastBeyond360 };

// Local scale to `end`; the float form scales uniformly.
Tween Scale(Transform* transform, const glm::vec3& end, float duration);
Tween Scale(Transform* transform, float end, float duration);
// World position, all axes or one (the other axes keep whatever value they have at each update).
Tween Move(Transform* transform, const glm::vec3& end, float duration);
Tween MoveX(Transform* transform, float end, float duration);
Tween MoveY(Transform* transform, float end, float duration);
Tween MoveZ(Transform* transform, float end, float duration);
Tween LocalMove(Transform* transform, const glm::vec3& end, float duration);
// Local / world rotation to Euler angles in degrees. With SetRelative the angles are a turn *by*.
Tween LocalRotate(Transform* transform, const glm::vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween Rotate(Transform* transform, const glm::vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);

// Shakes the local position around where it is when the shake starts and puts it back there at the
// end. Every offset stays within `strength` on each axis (units). vibrato: shakes per second (at
// least one shake and the way back whatever the value); randomness: degrees (0..180) by which each
// shake's direction may turn away from straight back-and-forth; snapping: whole units only;
// fadeOut: the shakes shrink towards the end. Linear unless another ease is set.
struct ShakeDef {
    float duration = 1.0f;
    glm::vec3 strength{1.0f};
    int vibrato = 10;
    float randomness = 90.0f;
    bool snapping = false;
    bool fadeOut = true;
};
Tween ShakePosition(Transform* transform, const ShakeDef& def);
Tween ShakePosition(Transform* transform, float duration, const glm::vec3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

// A material's colour property ("_Color", "_EmissionColor", ...) to `end`, or along `gradient`
// (the eased progress picks the point of the gradient).
Tween MaterialColor(const MaterialPtr& material, const Color& end, const std::string& property, float duration);
Tween GradientColor(const MaterialPtr& material, const Gradient& gradient, const std::string& property, float duration);
// Ends every tween of `material`; returns how many ended.
int Kill(const MaterialPtr& material, bool complete = false);

}  // namespace platform::tween
