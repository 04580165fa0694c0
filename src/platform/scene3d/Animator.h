#pragma once
// Animator: a small state machine that plays named animation states from a shared controller.
//   AnimatorController  the authored part: clips (name, length, looping, events), parameters
//                       with defaults, the states of layer 0 and the transitions between them.
//   Animator            the component: parameter values, the current state and its normalised
//                       time (0 at the start of the state, 1 after one clip length; it keeps
//                       counting past 1, a looping clip repeats, a non-looping one holds its end).
// Every frame (game time, or real time with UpdateMode::UnscaledTime) the animator first takes
// the first transition whose conditions hold (transitions from any state first, then those of
// the current state, in authored order; a trigger a transition uses is consumed by it), then
// advances the normalised time by deltaTime * speed * state speed / clip length, and fires the
// clip's events that the time passed. Transitions are instantaneous.
// Names hash with StringToHash; unknown parameters are warnings when logWarnings is set.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Reactive.h"

namespace platform {

struct AnimationEvent {
    float time = 0.0f;  // seconds into the clip
    std::string functionName;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<AnimationEvent> events;
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;  // floats; ints and bools as 0/1
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;  // If: bool true or trigger set
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string from;  // a state name; "" means any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalised time of `from` after which the transition may be taken
    bool canTransitionToSelf = false;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    std::string clip;  // name of one of the controller's clips ("" for an empty state)
    float speed = 1.0f;
    std::string tag;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller") : _name(std::move(name)) {}

    const std::string& name() const { return _name; }

    AnimatorController& AddClip(AnimationClip clip);
    AnimatorController& AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0.0f);
    // The first state added is the default one unless SetDefaultState says otherwise.
    AnimatorController& AddState(AnimatorState state);
    AnimatorController& AddTransition(AnimatorTransition transition);
    // Shorthand: from `from` ("" = any state) to `to` when `trigger` is set (adds the trigger).
    AnimatorController& AddTriggerTransition(const std::string& from, const std::string& to, const std::string& trigger);
    AnimatorController& SetDefaultState(const std::string& state);

    const std::vector<AnimationClip>& animationClips() const { return _clips; }
    const std::vector<AnimatorParameter>& parameters() const { return _parameters; }
    const std::vector<AnimatorState>& states() const { return _states; }
    const std::vector<AnimatorTransition>& transitions() const { return _transitions; }
    const std::string& defaultState() const { return _defaultState; }

    const AnimationClip* FindClip(const std::string& name) const;
    const AnimatorState* FindState(const std::string& name) const;

private:
    std::string _name;
    std::vector<AnimationClip> _clips;
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::vector<AnimatorTransition> _transitions;
    std::string _defaultState;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int tagHash = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds of the clip (0 for an empty state)
    float speed = 1.0f;   // the state's speed times the animator's speed
    bool loop = false;
    bool IsName(const std::string& name) const;
    bool IsTag(const std::string& tag) const;
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator : public Component {
public:
    explicit Animator(AnimatorControllerPtr controller = nullptr);

    // The same text always gives the same hash (32-bit FNV-1a).
    static int StringToHash(const std::string& name);

    const AnimatorControllerPtr& runtimeAnimatorController() const { return _controller; }
    // Resets the parameters to their defaults and enters the default state.
    void SetController(AnimatorControllerPtr controller);

    float speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    AnimatorUpdateMode updateMode() const { return _updateMode; }
    void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }
    bool logWarnings() const { return _logWarnings; }
    void SetLogWarnings(bool log) { _logWarnings = log; }

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // Whether a trigger is set and not yet consumed.
    bool IsTriggerSet(const std::string& name) const;

    // Layer 0 only; other layers read as an empty state.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool HasState(int layer, int stateNameHash) const;
    // The current state's name ("" without a controller).
    const std::string& currentStateName() const;
    // Jumps to a state at a normalised time (negative keeps the state's current time when it
    // is already current). Unknown names are warnings when logWarnings is set.
    void Play(const std::string& stateName, int layer = 0, float normalizedTime = 0.0f);
    // Advances by `seconds` of animation time (the engine calls it every frame).
    void Step(float seconds);

    // Fired for each clip event the time passes: (animator, event).
    Signal<Animator*, AnimationEvent>& animationEvent() { return _animationEvent; }

protected:
    void Update() override;

private:
    struct Value {
        std::string name;
        AnimatorParameterType type;
        float value;
    };
    Value* FindParameter(const std::string& name, AnimatorParameterType type);
    const Value* FindParameter(const std::string& name, AnimatorParameterType type) const;
    void Warn(const std::string& message) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);
    // Indices into the controller's lists (-1: none), so a controller is never pointed into.
    void Enter(int stateIndex, float normalizedTime);
    const AnimatorState* State() const;
    const AnimationClip* Clip() const;

    AnimatorControllerPtr _controller;
    std::vector<Value> _values;
    int _state = -1;
    int _clip = -1;
    float _normalizedTime = 0.0f;
    float _speed = 1.0f;
    AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
    bool _logWarnings = true;
    Signal<Animator*, AnimationEvent> _animationEvent;
};

}  // namespace platform
