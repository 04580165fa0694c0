/*
 * Runs a state machine over a shared controller, whose Add methods fill plain lists that refer to
 * each other by name. SetController copies the parameters into this animator's own values, so
 * animators sharing a controller do not affect each other, and parameters added to the controller
 * afterwards are not picked up. The setters only store values; Step acts on them, first taking at
 * most one transition, then moving time, then firing events. Enter is the one place that turns a
 * state's clip name into an index.
 */
#include "platform/scene3d/Animator.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

namespace platform {

// ---- AnimatorController ----------------------------------------------------------------------

AnimatorController& AnimatorController::AddClip(AnimationClip clip) {
    _clips.push_back(std::move(clip));
    return *this;
}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    // Adding a known name overwrites its entry in place, so names stay unique and the list order
    // does not change.
    for (auto& p : _parameters)
        if (p.name == name) {
            p.type = type;
            p.defaultValue = defaultValue;
            return *this;
        }
    _parameters.push_back({std::move(name), type, defaultValue});
    return *this;
}

AnimatorController& AnimatorController::AddState(AnimatorState state) {
    // The test is on the stored name, so a SetDefaultState call made before the first AddState is
    // kept.
    if (_defaultState.empty()) _defaultState = state.name;
    _states.push_back(std::move(state));
    return *this;
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition transition) {
    _transitions.push_back(std::move(transition));
    return *this;
}

AnimatorController& AnimatorController::AddTriggerTransition(const std::string& from, const std::string& to,
                                                             const std::string& trigger) {
    // A parameter that already has this name keeps its type. If it is a Bool, the transition holds
    // while it is true, and taking it does not reset the value.
    bool known = false;
    for (auto& p : _parameters) known = known || p.name == trigger;
    if (!known) AddParameter(trigger, AnimatorParameterType::Trigger);
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.conditions.push_back({AnimatorConditionMode::If, trigger, 0.0f});
    return AddTransition(std::move(t));
}

AnimatorController& AnimatorController::SetDefaultState(const std::string& state) {
    _defaultState = state;
    return *this;
}

const AnimationClip* AnimatorController::FindClip(const std::string& name) const {
    // The first match wins. The pointer goes into _clips, so a later AddClip can invalidate it.
    for (auto& c : _clips)
        if (c.name == name) return &c;
    return nullptr;
}

const AnimatorState* AnimatorController::FindState(const std::string& name) const {
    for (auto& s : _states)
        if (s.name == name) return &s;
    return nullptr;
}

// ---- AnimatorStateInfo -----------------------------------------------------------------------

bool AnimatorStateInfo::IsName(const std::string& name) const { return shortNameHash == Animator::StringToHash(name); }
bool AnimatorStateInfo::IsTag(const std::string& tag) const { return tagHash == Animator::StringToHash(tag); }

// ---- Animator --------------------------------------------------------------------------------

namespace {
int IndexOfState(const AnimatorController& c, const std::string& name) {
    const auto& states = c.states();
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}
int IndexOfClip(const AnimatorController& c, const std::string& name) {
    const auto& clips = c.animationClips();
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

Animator::Animator(AnimatorControllerPtr controller) {
    UsePhases(kPhaseUpdate);
    SetController(std::move(controller));
}

int Animator::StringToHash(const std::string& name) {
    std::uint32_t h = 2166136261u;
    // The cast to unsigned char keeps bytes above 127 from being sign-extended, and the unsigned
    // multiply wraps modulo 2^32. Both are needed for equal hashes on every platform.
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::SetController(AnimatorControllerPtr controller) {
    _controller = std::move(controller);
    // Cleared before the null check, so a null controller leaves no parameters and no state, and
    // Step then returns at once.
    _values.clear();
    _state = _clip = -1;
    _normalizedTime = 0.0f;
    if (!_controller) return;
    // Triggers start unset whatever default they were given.
    for (const auto& p : _controller->parameters())
        _values.push_back({p.name, p.type, p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue});
    // An unknown default name gives index -1: no state is current, and Step does nothing until
    // Play enters one.
    Enter(IndexOfState(*_controller, _controller->defaultState()), 0.0f);
}

const AnimatorState* Animator::State() const {
    return (_controller && _state >= 0) ? &_controller->states()[static_cast<std::size_t>(_state)] : nullptr;
}

const AnimationClip* Animator::Clip() const {
    return (_controller && _clip >= 0) ? &_controller->animationClips()[static_cast<std::size_t>(_clip)] : nullptr;
}

void Animator::Warn(const std::string& message) const {
    if (_logWarnings) Debug::LogWarning(message, this);
}

Animator::Value* Animator::FindParameter(const std::string& name, AnimatorParameterType type) {
    // The const overload does the search and the warnings. Casting const away is allowed because
    // this call came through a non-const Animator.
    return const_cast<Value*>(static_cast<const Animator*>(this)->FindParameter(name, type));
}

const Animator::Value* Animator::FindParameter(const std::string& name, AnimatorParameterType type) const {
    for (const auto& v : _values) {
        if (v.name != name) continue;
        // The first entry with the name decides; a wrong type ends the search and is reported like
        // a missing name, with null.
        if (v.type != type) {
            Warn("Parameter '" + name + "' is not of the requested type.");
            return nullptr;
        }
        return &v;
    }
    Warn("Parameter '" + name + "' does not exist.");
    return nullptr;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (auto* v = FindParameter(name, AnimatorParameterType::Float)) v->value = value;
}
float Animator::GetFloat(const std::string& name) const {
    auto* v = FindParameter(name, AnimatorParameterType::Float);
    return v ? v->value : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    // Every parameter type shares one float, which holds whole numbers exactly up to 16777216.
    if (auto* v = FindParameter(name, AnimatorParameterType::Int)) v->value = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
    auto* v = FindParameter(name, AnimatorParameterType::Int);
    return v ? static_cast<int>(v->value) : 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (auto* v = FindParameter(name, AnimatorParameterType::Bool)) v->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
    auto* v = FindParameter(name, AnimatorParameterType::Bool);
    return v && v->value != 0.0f;
}
void Animator::SetTrigger(const std::string& name) {
    if (auto* v = FindParameter(name, AnimatorParameterType::Trigger)) v->value = 1.0f;
}
void Animator::ResetTrigger(const std::string& name) {
    if (auto* v = FindParameter(name, AnimatorParameterType::Trigger)) v->value = 0.0f;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    // Searches by itself instead of through FindParameter, so asking about an unknown trigger
    // gives no warning.
    for (const auto& v : _values)
        if (v.name == name && v.type == AnimatorParameterType::Trigger) return v.value != 0.0f;
    return false;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    const AnimatorState* state = State();
    // The info is still default-constructed here: hashes, time and length 0, speed 1.
    if (layer != 0 || !state) return info;
    const AnimationClip* clip = Clip();
    info.shortNameHash = StringToHash(state->name);
    info.tagHash = StringToHash(state->tag);
    info.normalizedTime = _normalizedTime;
    info.length = clip ? clip->length : 0.0f;
    info.loop = clip && clip->loop;
    info.speed = state->speed * _speed;
    return info;
}

bool Animator::HasState(int layer, int stateNameHash) const {
    if (layer != 0 || !_controller) return false;
    for (const auto& s : _controller->states())
        if (StringToHash(s.name) == stateNameHash) return true;
    return false;
}

const std::string& Animator::currentStateName() const {
    // Static, so the returned reference outlives the call when there is no state.
    static const std::string none;
    const AnimatorState* state = State();
    return state ? state->name : none;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    if (!_controller || layer != 0) return;
    int index = IndexOfState(*_controller, stateName);
    if (index < 0) {
        Warn("Animator.Play: state '" + stateName + "' could not be found.");
        return;
    }
    // With "Run" current at 2.4, Play("Run", 0, -1) stays at 2.4, while a negative time for
    // another state starts it at 0.
    if (normalizedTime < 0.0f) normalizedTime = index == _state ? _normalizedTime : 0.0f;
    Enter(index, normalizedTime);
}

// _state must be set first, because State() reads it to find the clip. An empty or unknown clip
// name gives -1, and normalised time then stands still in that state. No events fire here.
void Animator::Enter(int stateIndex, float normalizedTime) {
    _state = stateIndex;
    const AnimatorState* state = State();
    _clip = state ? IndexOfClip(*_controller, state->clip) : -1;
    _normalizedTime = normalizedTime;
}

// All conditions must hold, so an empty list does too, which lets a transition depend on exit time
// alone. A condition on an unknown parameter blocks the transition without a warning.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const Value* v = nullptr;
        for (const auto& candidate : _values)
            if (candidate.name == c.parameter) v = &candidate;
        if (!v) return false;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v->value != 0.0f; break;
            case AnimatorConditionMode::IfNot: ok = v->value == 0.0f; break;
            case AnimatorConditionMode::Greater: ok = v->value > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v->value < c.threshold; break;
            case AnimatorConditionMode::Equals: ok = v->value == c.threshold; break;
            case AnimatorConditionMode::NotEqual: ok = v->value != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    // Only triggers named by the transition taken are reset; others stay set for a later Step.
    // Bools, ints and floats keep their values.
    for (const auto& c : t.conditions)
        for (auto& v : _values)
            if (v.name == c.parameter && v.type == AnimatorParameterType::Trigger) v.value = 0.0f;
}

void Animator::Update() {
    const Time& t = Engine::Current().time();
    Step(_updateMode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void Animator::Step(float seconds) {
    // Without a current state even any-state transitions are not tried.
    if (!_controller || _state < 0) return;

    // 1. Transitions: any-state ones first, then the current state's, in authored order.
    const AnimatorState* current = State();
    const AnimatorTransition* taken = nullptr;
    // The second pass runs only if the first found nothing. As one transition is taken per Step,
    // going from A through B to C needs two Steps.
    for (int pass = 0; pass < 2 && !taken; ++pass) {
        for (const auto& t : _controller->transitions()) {
            bool anyState = t.from.empty();
            if (pass == 0 ? !anyState : (anyState || t.from != current->name)) continue;
            // Without this check, an any-state transition on a bool that stays true would re-enter
            // its own target on every Step and hold it at time 0.
            if (anyState && !t.canTransitionToSelf && t.to == current->name) continue;
            // Compares the total time left by the previous Step, not the position within a cycle.
            // With exitTime 0.75, a looping clip at 1.2 passes.
            if (t.hasExitTime && _normalizedTime < t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            taken = &t;
            break;
        }
    }
    if (taken) {
        int target = IndexOfState(*_controller, taken->to);
        // Done before the target is checked, so a trigger leading to a missing state is used up
        // and does not repeat the warning on each Step.
        ConsumeTriggers(*taken);
        if (target < 0) {
            Warn("Animator: transition target state '" + taken->to + "' could not be found.");
        } else {
            Enter(target, 0.0f);
        }
    }

    // 2. Time, and the events it passes.
    const AnimatorState* state = State();
    // Read after the transition, so a state entered in this Step receives the whole of `seconds`.
    const AnimationClip* clip = Clip();
    // Also guards the divisions by length below.
    if (!clip || clip->length <= 0.0f) return;
    float before = _normalizedTime;
    // With 0.5 seconds, animator speed 1, state speed 2 and a 4 second clip, this adds 0.25.
    _normalizedTime += seconds * _speed * state->speed / clip->length;
    // Time that stands still or runs backwards fires nothing.
    if (clip->events.empty() || _normalizedTime <= before) return;
    // Events fire once per pass of the clip: every cycle of a looping clip, the first of a
    // non-looping one.
    float lastCycle = clip->loop ? std::floor(_normalizedTime) : 0.0f;
    // Example: a looping 2 second clip has an event at 0.5 s, which is 0.25 of a cycle. Going from
    // 0.9 to 1.3 visits cycles 0 and 1; 0.25 is already behind, 1.25 fires. A non-looping clip
    // that has reached 1 does not enter the loop.
    for (float cycle = std::floor(before); cycle <= lastCycle; cycle += 1.0f) {
        for (const auto& e : clip->events) {
            float at = cycle + e.time / clip->length;
            // The start is excluded and the end included, so an event exactly on a Step boundary
            // fires once. The extra test below lets an event at time 0 fire when the state starts
            // from 0.
            bool passed = at > before && at <= _normalizedTime;
            if (passed || (before == 0.0f && at == 0.0f)) _animationEvent.Fire(this, e);
        }
        // From 16777216 on, adding 1 no longer changes a float, so the loop might not end without
        // this stop.
        if (cycle > 1e6f) break;
    }
}

}  // namespace platform
