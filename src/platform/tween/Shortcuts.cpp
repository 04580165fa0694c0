/*
 * Builds tweens that animate a transform's scale, position or rotation and a material's colours,
 * plus a shake that follows random points. A call checks its target and duration, then makes a
 * core that reaches the target through a weak handle, sets the core's target link and passes it to
 * detail::Register. The caller gets back a Tween handle, not the core. Rotation and shake have
 * core types of their own; the others use detail::Tweener with a pair of lambdas.
 */
#include "platform/tween/Shortcuts.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/tween/TweenManager.h"

namespace platform::tween {

namespace {

Transform* Required(Transform* transform) {
    if (!transform) throw ArgumentNullError("transform");
    return transform;
}

template <class T>
Tween Make(std::shared_ptr<detail::Tweener<T>> core, Object* target) {
    // The link must be set before Register, because the core is moved away on the next line.
    core->target = detail::LinkTo(target);
    return Tween(detail::Register(std::move(core)));
}

// A transform property: reads and writes through a weak handle, so a destroyed transform is never touched.
template <class T, class Get, class Set>
Tween TransformTween(Transform* transform, T end, float duration, Get get, Set set) {
    // Both checks come before anything is built, so a bad argument throws without leaving a
    // half-made tween registered.
    Required(transform);
    detail::CheckDuration(duration, "duration");
    Weak<Transform> weak(transform);
    // Once the transform is gone the getter yields a zero value and the setter does nothing, so a
    // late update is harmless to both.
    auto core = std::make_shared<detail::Tweener<T>>([weak, get]() -> T { return weak ? get(*weak) : T{}; },
                                                     [weak, set](const T& v) {
                                                         if (weak) set(*weak, v);
                                                     },
                                                     end, duration);
    return Make(std::move(core), transform);
}

// Brings an angle difference into (-180, 180]. fmod keeps the sign and leaves a value between -360
// and 360, so one correction is enough: -340 becomes 20, 270 becomes -90, and -180 becomes 180, so
// a half turn always goes the positive way.
float WrapSigned180(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

class RotationTweener final : public detail::Tweener<glm::vec3> {
public:
    RotationTweener(Getter getter, Setter setter, glm::vec3 end, double duration, RotateMode mode)
        : Tweener(std::move(getter), std::move(setter), end, duration), _mode(mode) {}

protected:
    // In Fast mode the end is moved to the equivalent angle nearest the start. From 350 to 10 the
    // difference of -340 wraps to 20, so the end becomes 370 and the tween turns 20 degrees
    // forward instead of 340 back. The axes are treated separately.
    void AdjustEnd(const glm::vec3& start, glm::vec3& end) override {
        if (_mode != RotateMode::Fast) return;
        for (int axis = 0; axis < 3; ++axis) end[axis] = start[axis] + WrapSigned180(end[axis] - start[axis]);
    }

private:
    RotateMode _mode;
};

// Shared by Rotate and LocalRotate; `local` picks which pair of Euler accessors is used. It builds
// its core directly rather than through TransformTween because it needs RotationTweener's
// AdjustEnd.
Tween RotationTween(Transform* transform, const glm::vec3& endEuler, float duration, RotateMode mode, bool local) {
    Required(transform);
    detail::CheckDuration(duration, "duration");
    Weak<Transform> weak(transform);
    auto core = std::make_shared<RotationTweener>(
        [weak, local]() -> glm::vec3 {
            if (!weak) return glm::vec3(0.0f);
            return local ? weak->localEulerAngles() : weak->eulerAngles();
        },
        [weak, local](const glm::vec3& euler) {
            if (!weak) return;
            if (local)
                weak->SetLocalEulerAngles(euler);
            else
                weak->SetEulerAngles(euler);
        },
        endEuler, duration, mode);
    core->target = detail::LinkTo(transform);
    return Tween(detail::Register(std::move(core)));
}

class ShakeCore final : public detail::TweenCore {
public:
    // Linear replaces the usual default ease, which starts fast and would bunch the shakes at the
    // beginning. A later SetEase can still change it.
    ShakeCore(Weak<Transform> transform, const ShakeDef& def) : _transform(transform), _def(def) { ease = Ease::Linear; }
    double LoopDuration() const override { return _def.duration; }

protected:
    // Records the resting position and works out all the shake's offsets in advance; Render then
    // only interpolates between them. Offsets are relative to _start.
    void Startup() override {
        _start = _transform ? _transform->localPosition() : glm::vec3(0.0f);
        // vibrato is per second, so 10 over 1 second gives 10 segments: nine shakes and the way
        // back. The minimum of 2 guarantees one shake and also keeps the fade's divisor, segments
        // - 1, above zero.
        int segments =
            std::max(2, static_cast<int>(std::lround(static_cast<float>(std::max(0, _def.vibrato)) * _def.duration)));
        float randomness = std::clamp(_def.randomness, 0.0f, 180.0f);
        _points.clear();
        _points.reserve(static_cast<std::size_t>(segments));
        for (int i = 0; i + 1 < segments; ++i) {
            // Straight back and forth along the strength, turned by up to `randomness` degrees.
            glm::vec3 direction = glm::vec3(i % 2 == 0 ? 1.0f : -1.0f);
            if (randomness > 0.0f) {
                glm::vec3 axis(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f));
                // A nearly zero axis cannot be normalized, so that shake keeps its straight
                // direction.
                if (glm::dot(axis, axis) > 1e-6f) {
                    float angle = glm::radians(Random::Range(-randomness, randomness));
                    direction = glm::angleAxis(angle, glm::normalize(axis)) * direction;
                }
            }
            // Turning (1, 1, 1) can push one component up to about 1.73. The clamp keeps each
            // offset within `strength` on its axis.
            direction = glm::clamp(direction, glm::vec3(-1.0f), glm::vec3(1.0f));
            // With 10 segments the fade runs from 9/9 for the first shake down to 1/9 for the
            // ninth.
            float fade = _def.fadeOut ? static_cast<float>(segments - 1 - i) / static_cast<float>(segments - 1) : 1.0f;
            _points.push_back(_def.strength * direction * fade);
        }
        _points.push_back(glm::vec3(0.0f));  // and back to the start
    }

    void Render(double, double pos) override {
        if (!_transform || _points.empty()) return;
        int loop = 0;
        float t = 1;
        Locate(pos, loop, t);
        // Every second yoyo loop runs the same points backwards, so the offsets are not drawn
        // again.
        if (loopType == LoopType::Yoyo && loop % 2 == 1) t = 1.0f - t;
        // Back and Elastic eases leave [0, 1]. Without the clamp a negative value would be
        // converted to an unsigned index below.
        float e = std::clamp(Eased(t), 0.0f, 1.0f);
        // Each point ends one equal share of the progress. With 10 points and e = 0.25, scaled is
        // 2.5: segment 2, half way from _points[1] to _points[2]. At e = 1 the index would be one
        // past the end, so it is held at the last point.
        float scaled = e * static_cast<float>(_points.size());
        std::size_t segment = std::min(static_cast<std::size_t>(scaled), _points.size() - 1);
        float local = std::clamp(scaled - static_cast<float>(segment), 0.0f, 1.0f);
        // The first segment starts from no offset, the resting position itself.
        glm::vec3 from = segment == 0 ? glm::vec3(0.0f) : _points[segment - 1];
        glm::vec3 offset = from + (_points[segment] - from) * local;
        if (e >= 1.0f) offset = glm::vec3(0.0f);
        glm::vec3 shaken = _start + offset;
        if (_def.snapping) shaken = glm::round(shaken);
        _transform->SetLocalPosition(shaken);
    }

private:
    Weak<Transform> _transform;
    ShakeDef _def;
    // The local position read in Startup, to which every offset is added.
    glm::vec3 _start{0.0f};
    // Offsets at the end of each segment; the last one is zero.
    std::vector<glm::vec3> _points;
};

// The key is the material's address, the same value Kill at the end of the file passes to
// KillTarget, so the two must stay in step. The life pointer shares the material's ownership count
// with its type erased.
detail::TargetLink MaterialLink(const MaterialPtr& material) {
    detail::TargetLink link;
    link.key = material.get();
    link.life = std::static_pointer_cast<const void>(material);
    link.watchesLife = true;
    return link;
}

}  // namespace

Tween Scale(Transform* transform, const glm::vec3& end, float duration) {
    return TransformTween<glm::vec3>(
        transform, end, duration, [](Transform& t) { return t.localScale(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalScale(v); });
}

Tween Scale(Transform* transform, float end, float duration) { return Scale(transform, glm::vec3(end), duration); }

Tween Move(Transform* transform, const glm::vec3& end, float duration) {
    return TransformTween<glm::vec3>(
        transform, end, duration, [](Transform& t) { return t.position(); },
        [](Transform& t, const glm::vec3& v) { t.SetPosition(v); });
}

namespace {
// Reads the whole position again on each write and replaces one component, so MoveX and MoveZ can
// run on the same transform together without undoing each other.
Tween MoveAxis(Transform* transform, int axis, float end, float duration) {
    return TransformTween<float>(
        transform, end, duration, [axis](Transform& t) { return t.position()[axis]; },
        [axis](Transform& t, const float& v) {
            glm::vec3 p = t.position();
            p[axis] = v;
            t.SetPosition(p);
        });
}
}  // namespace

Tween MoveX(Transform* transform, float end, float duration) { return MoveAxis(transform, 0, end, duration); }
Tween MoveY(Transform* transform, float end, float duration) { return MoveAxis(transform, 1, end, duration); }
Tween MoveZ(Transform* transform, float end, float duration) { return MoveAxis(transform, 2, end, duration); }

Tween LocalMove(Transform* transform, const glm::vec3& end, float duration) {
    return TransformTween<glm::vec3>(
        transform, end, duration, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, const glm::vec3& v) { t.SetLocalPosition(v); });
}

// Angles are the transform's own, relative to its parent.
Tween LocalRotate(Transform* transform, const glm::vec3& endEuler, float duration, RotateMode mode) {
    return RotationTween(transform, endEuler, duration, mode, true);
}

Tween Rotate(Transform* transform, const glm::vec3& endEuler, float duration, RotateMode mode) {
    return RotationTween(transform, endEuler, duration, mode, false);
}

Tween ShakePosition(Transform* transform, const ShakeDef& def) {
    Required(transform);
    detail::CheckDuration(def.duration, "duration");
    auto core = std::make_shared<ShakeCore>(Weak<Transform>(transform), def);
    core->target = detail::LinkTo(transform);
    return Tween(detail::Register(std::move(core)));
}

Tween ShakePosition(Transform* transform, float duration, const glm::vec3& strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut) {
    // The values are matched to ShakeDef's fields by position. Reordering the fields would
    // silently swap snapping and fadeOut, which are both bool.
    return ShakePosition(transform, ShakeDef{duration, strength, vibrato, randomness, snapping, fadeOut});
}

Tween MaterialColor(const MaterialPtr& material, const Color& end, const std::string& property, float duration) {
    if (!material) throw ArgumentNullError("material");
    detail::CheckDuration(duration, "duration");
    // The name is turned into an id once here, so updates do not need the string.
    int id = Material::PropertyToID(property);
    // The lambdas hold the material weakly; a strong pointer in them would keep it alive for as
    // long as the tween exists.
    std::weak_ptr<Material> weak = material;
    auto core = std::make_shared<detail::Tweener<Color>>(
        [weak, id] {
            auto m = weak.lock();
            return m ? m->GetColor(id) : Color::clear();
        },
        [weak, id](const Color& c) {
            if (auto m = weak.lock()) m->SetColor(id, c);
        },
        end, duration);
    core->target = MaterialLink(material);
    return Tween(detail::Register(std::move(core)));
}

Tween GradientColor(const MaterialPtr& material, const Gradient& gradient, const std::string& property, float duration) {
    if (!material) throw ArgumentNullError("material");
    detail::CheckDuration(duration, "duration");
    int id = Material::PropertyToID(property);
    std::weak_ptr<Material> weak = material;
    // Tweens a plain number from 0 to 1 and uses it as the position in the gradient, so at 0.5 the
    // colour is the gradient's middle. The gradient is captured by copy, so the lambda does not
    // refer to the caller's object after this call returns.
    auto core = std::make_shared<detail::Tweener<float>>([] { return 0.0f; },
                                                         [weak, id, gradient](const float& t) {
                                                             if (auto m = weak.lock())
                                                                 m->SetColor(id, gradient.Evaluate(t));
                                                         },
                                                         1.0f, duration);
    // The start is fixed at 0; the material's current colour plays no part.
    core->SetFrom(0.0f);
    core->target = MaterialLink(material);
    return Tween(detail::Register(std::move(core)));
}

// Gives 0 when there is no manager or the material is null, so a null never reaches KillTarget as
// a key.
int Kill(const MaterialPtr& material, bool complete) {
    auto* manager = TweenManager::Find();
    return manager && material ? manager->KillTarget(material.get(), complete) : 0;
}

}  // namespace platform::tween
