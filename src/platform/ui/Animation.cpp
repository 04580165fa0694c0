/*
 * Plays keyframed clips on an object and its descendants. Play enables a state and samples at
 * once; after that Update advances the enabled states by the frame time, samples them, and ends
 * those that ran out. Sampling turns a state's running time into a time inside the clip, evaluates
 * the curves, sums the results by object and property with their weights, and writes them in a
 * second pass. Stopping resets flags and times but leaves the objects in their last pose.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

namespace {

// Walks down one child name per path segment. Empty segments are skipped, so "A//B" finds the same
// object as "A/B" and an empty path gives the root itself. A missing child ends the walk with
// null.
GameObject* FindByPath(GameObject* root, const std::string& path) {
    GameObject* g = root;
    std::size_t start = 0;
    while (g && start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) g = g->FindChild(path.substr(start, end - start));
        start = end + 1;
    }
    return g;
}

// Reads (write = false) or writes one animated property; false when the object lacks what it needs.
bool AccessProperty(GameObject* target, AnimatedProperty p, float& value, bool write) {
    Transform* t = target->transform();
    // Works on a copy of the whole vector and changes one axis, so the other two axes are written
    // back as they were.
    auto vectorPart = [&](glm::vec3 v, int i, auto set) {
        if (write) {
            v[i] = value;
            set(v);
        } else {
            value = v[i];
        }
        return true;
    };
    switch (p) {
        case AnimatedProperty::LocalPositionX:
        case AnimatedProperty::LocalPositionY:
        case AnimatedProperty::LocalPositionZ:
            // The axis index is the distance from the X enumerator, so the X, Y and Z entries must
            // stay adjacent and in that order in AnimatedProperty. Scale and colour below rely on
            // the same layout.
            return vectorPart(t->localPosition(),
                              static_cast<int>(p) - static_cast<int>(AnimatedProperty::LocalPositionX),
                              [&](const glm::vec3& v) { t->SetLocalPosition(v); });
        case AnimatedProperty::LocalScaleX:
        case AnimatedProperty::LocalScaleY:
        case AnimatedProperty::LocalScaleZ:
            return vectorPart(t->localScale(), static_cast<int>(p) - static_cast<int>(AnimatedProperty::LocalScaleX),
                              [&](const glm::vec3& v) { t->SetLocalScale(v); });
        case AnimatedProperty::LocalRotationZ:
            return vectorPart(t->localEulerAngles(), 2, [&](const glm::vec3& v) { t->SetLocalEulerAngles(v); });
        case AnimatedProperty::AnchoredPositionX:
        case AnimatedProperty::AnchoredPositionY:
        case AnimatedProperty::SizeDeltaX:
        case AnimatedProperty::SizeDeltaY: {
            // An object with a plain Transform has no anchored position or size, so the access
            // fails and changes nothing.
            auto* rt = dynamic_cast<RectTransform*>(t);
            if (!rt) return false;
            const bool anchored = p == AnimatedProperty::AnchoredPositionX || p == AnimatedProperty::AnchoredPositionY;
            const int i = (p == AnimatedProperty::AnchoredPositionX || p == AnimatedProperty::SizeDeltaX) ? 0 : 1;
            glm::vec2 v = anchored ? rt->anchoredPosition() : rt->sizeDelta();
            if (!write) {
                value = v[i];
                return true;
            }
            v[i] = value;
            if (anchored)
                rt->SetAnchoredPosition(v);
            else
                rt->SetSizeDelta(v);
            return true;
        }
        case AnimatedProperty::CanvasGroupAlpha: {
            auto* group = target->GetComponent<CanvasGroup>();
            if (!group) return false;
            if (write)
                group->SetAlpha(value);
            else
                value = group->alpha();
            return true;
        }
        case AnimatedProperty::GraphicColorR:
        case AnimatedProperty::GraphicColorG:
        case AnimatedProperty::GraphicColorB:
        case AnimatedProperty::GraphicColorA: {
            auto* graphic = target->GetComponent<Graphic>();
            if (!graphic) return false;
            const int i = static_cast<int>(p) - static_cast<int>(AnimatedProperty::GraphicColorR);
            Color c = graphic->color();
            if (!write) {
                value = c[i];
                return true;
            }
            c[i] = value;
            graphic->SetColor(c);
            return true;
        }
    }
    return false;
}

}  // namespace

// A negative stored length means it was not set; an explicit 0 counts as set and gives a clip of
// zero length.
float AnimationClip::length() const {
    if (_length >= 0) return _length;
    float longest = 0;
    for (const auto& b : _bindings) longest = std::max(longest, b.curve.duration());
    return longest;
}

// Replacing a curve keeps its index and path, so targets that states cached by index still fit.
// Adding one changes the binding count, which makes Target drop its cache.
void AnimationClip::SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
    for (auto& b : _bindings)
        if (b.path == path && b.property == property) {
            b.curve = std::move(curve);
            return;
        }
    _bindings.push_back({std::move(path), property, std::move(curve)});
}

AnimationState::AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip)
    : _name(std::move(name)), _clip(std::move(clip)) {}

// Not wrapped: 3 seconds into a 2 second clip gives 1.5. A clip without length gives 0 instead of
// dividing by zero.
float AnimationState::normalizedTime() const {
    const float l = length();
    return l > 0 ? _time / l : 0.0f;
}

void AnimationState::SetNormalizedTime(float value) { _time = value * length(); }

Animation::Animation() { UsePhases(kPhaseUpdate); }
Animation::~Animation() = default;

// The new state starts disabled at time 0. Replacing a clip of the same name destroys the old
// state, so pointers to it handed out earlier must not be used again.
AnimationState* Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (!clip) throw ArgumentNullError("clip");
    if (name.empty()) name = clip->name();
    // The constructor is private and open to Animation as a friend, which std::make_unique could
    // not use.
    auto state = std::unique_ptr<AnimationState>(new AnimationState(name, std::move(clip)));
    AnimationState* raw = state.get();
    for (auto& s : _states)
        if (s->name() == name) {
            s = std::move(state);
            return raw;
        }
    _states.push_back(std::move(state));
    return raw;
}

// Destroys the state, so pointers to it become invalid. The default clip is untouched, and a later
// Play() without a name adds it again.
void Animation::RemoveClip(const std::string& name) {
    _states.erase(std::remove_if(_states.begin(), _states.end(),
                                 [&](const std::unique_ptr<AnimationState>& s) { return s->name() == name; }),
                  _states.end());
}

AnimationState* Animation::GetState(const std::string& name) const {
    for (auto& s : _states)
        if (s->name() == name) return s.get();
    return nullptr;
}

AnimationState* Animation::GetStateAt(int index) const {
    if (index < 0 || index >= GetClipCount()) return nullptr;
    return _states[static_cast<std::size_t>(index)].get();
}

// The time of the started state is not reset, while its weight goes back to 1. With StopSameLayer,
// states on other layers play on and blend with it.
bool Animation::Play(const std::string& name, PlayMode mode) {
    AnimationState* state = GetState(name);
    if (!state) return false;
    for (auto& s : _states) {
        if (s.get() == state) continue;
        if (mode == PlayMode::StopAll || s->layer() == state->layer()) {
            s->_enabled = false;
            s->_time = 0;
        }
    }
    state->_enabled = true;
    state->_weight = 1;
    Sample();
    return true;
}

bool Animation::Play() {
    if (!_clip) return false;
    // Matches by clip object, not by name, so a default clip that was added under another name is
    // found.
    for (auto& s : _states)
        if (s->_clip == _clip) return Play(s->name());
    return Play(AddClip(_clip)->name());
}

void Animation::Stop() {
    for (auto& s : _states) {
        s->_enabled = false;
        s->_time = 0;
    }
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = GetState(name)) {
        s->_enabled = false;
        s->_time = 0;
    }
}

bool Animation::isPlaying() const {
    return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return s->_enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
    AnimationState* s = GetState(name);
    return s && s->_enabled;
}

// The state's setting wins over the component's, and the component's over the clip's. Once is the
// last resort, so Default is never returned.
WrapMode Animation::EffectiveWrap(const AnimationState& s) const {
    if (s._wrapMode != WrapMode::Default) return s._wrapMode;
    if (wrapMode != WrapMode::Default) return wrapMode;
    if (s._clip->wrapMode() != WrapMode::Default) return s._clip->wrapMode();
    return WrapMode::Once;
}

float Animation::EvaluationTime(const AnimationState& s) const {
    const float l = s.length();
    // Without a length the fmod calls below would divide by zero and yield NaN.
    if (l <= 0) return 0;
    switch (EffectiveWrap(s)) {
        case WrapMode::Loop: {
            // fmod keeps the sign of the time, so backward play needs the shift: with length 2,
            // time 5 gives 1, and time -0.5 gives -0.5, then 1.5.
            float t = std::fmod(s._time, l);
            return t < 0 ? t + l : t;
        }
        case WrapMode::PingPong: {
            // One full cycle is there and back, twice the length. With length 2, time 3 falls in
            // the returning half and gives 4 - 3 = 1.
            float t = std::fmod(s._time, 2 * l);
            if (t < 0) t += 2 * l;
            return t <= l ? t : 2 * l - t;
        }
        // Once and ClampForever both hold the end pose here; they differ in Update, which ends
        // Once states.
        default: return std::clamp(s._time, 0.0f, l);
    }
}

// Caches the found object per binding. An empty slot is searched again on the next call, so a
// child that appears later is picked up. A cached object stays the target even if it is renamed or
// moved.
GameObject* Animation::Target(AnimationState& s, std::size_t binding) {
    if (s._targets.size() != s._clip->bindings().size()) s._targets.assign(s._clip->bindings().size(), {});
    if (!s._targets[binding]) s._targets[binding] = FindByPath(gameObject(), s._clip->bindings()[binding].path);
    return s._targets[binding].Get();
}

// Gathers before writing, so that no state's result is mistaken for the current value when another
// state is blended in.
void Animation::Sample() {
    _accumulated.clear();
    for (auto& s : _states) {
        if (!s->_enabled || s->_weight <= 0) continue;
        const float t = EvaluationTime(*s);
        const auto& bindings = s->_clip->bindings();
        for (std::size_t i = 0; i < bindings.size(); ++i) {
            GameObject* target = Target(*s, i);
            if (!target) continue;
            const float v = bindings[i].curve.Evaluate(t);
            // States animating the same property of the same object share one entry, which holds
            // the sum of weights and of weighted values.
            auto it = std::find_if(_accumulated.begin(), _accumulated.end(), [&](const Accumulated& a) {
                return a.target == target && a.property == bindings[i].property;
            });
            if (it == _accumulated.end())
                _accumulated.push_back({target, bindings[i].property, s->_weight, s->_weight * v});
            else {
                it->weight += s->_weight;
                it->value += s->_weight * v;
            }
        }
    }
    for (auto& a : _accumulated) {
        float value = 0;
        // At a total weight of 1 or more the result is a weighted average: values 10 and 20 at
        // weight 1 each give 30 / 2 = 15.
        if (a.weight >= 1) {
            value = a.value / a.weight;
        } else {
            if (!AccessProperty(a.target, a.property, value, false)) continue;
            // The current value fills the missing weight. At weight 0.25 with curve value 20 and
            // current value 4, the result is 4 * 0.75 + 5 = 8. The current value includes whatever
            // an earlier Sample wrote.
            value = value * (1 - a.weight) + a.value;
        }
        AccessProperty(a.target, a.property, value, true);
    }
}

void Animation::OnEnable() {
    if (playAutomatically && _clip) Play();
}

void Animation::Update() {
    if (!isPlaying()) return;
    const float dt = Engine::Current().time().deltaTime;
    // Times grow past the clip length unwrapped; EvaluationTime maps them when sampling. A
    // negative speed runs the time down.
    for (auto& s : _states)
        if (s->_enabled) s->_time += dt * s->_speed;
    Sample();
    // Clips that ran out stop after their last pose was applied.
    for (auto& s : _states) {
        if (!s->_enabled || EffectiveWrap(*s) != WrapMode::Once) continue;
        const float l = s->length();
        // Backward play ends at 0, so a Once state with negative speed must first be given a later
        // time, such as its length; started at 0 it ends in its first update. A Once clip of zero
        // length also ends there.
        if ((s->_speed >= 0 && s->_time >= l) || (s->_speed < 0 && s->_time <= 0)) {
            s->_enabled = false;
            s->_time = 0;
        }
    }
}

}  // namespace platform::ui
