#pragma once
// Clip animation (the "legacy" kind: no state machine).
//   AnimationClip   named, with a length, a wrap mode and keyframed curves, each bound to a property
//                   of the animated object or of a descendant found by a path of child names
//                   ("Panel/Title"; empty for the object itself).
//   AnimationState  one clip on one Animation: time, speed, weight, enabled, wrap mode.
//   Animation       a component holding its clips in a fixed order (the order they were added).
//                   Play starts a clip; every frame the enabled states advance by the game frame time
//                   and are applied. Sample() applies the enabled states at their current times
//                   without advancing, so a caller can step a clip by hand (enable a state, set its
//                   normalised time, Sample, disable it again).
// Wrap modes: Once stops at the end, leaving the last pose applied and the time back at 0; Loop
// wraps; PingPong runs back and forth; ClampForever holds the last pose and keeps playing.
// Several enabled states blend by weight (weights below 1 in total mix with the current value).
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/ui/AnimationCurve.h"

namespace platform::ui {

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };
enum class PlayMode { StopSameLayer, StopAll };

enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalRotationZ,  // degrees
    AnchoredPositionX,
    AnchoredPositionY,
    SizeDeltaX,
    SizeDeltaY,
    CanvasGroupAlpha,
    GraphicColorR,
    GraphicColorG,
    GraphicColorB,
    GraphicColorA,
};

struct CurveBinding {
    std::string path;
    AnimatedProperty property;
    AnimationCurve curve;
};

class AnimationClip {
public:
    explicit AnimationClip(std::string name = {}) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }
    // Seconds: the length set, else the time of the latest key of any curve.
    float length() const;
    void SetLength(float seconds) { _length = seconds; }
    WrapMode wrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }

    // Adds a curve, replacing one for the same path and property.
    void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
    const std::vector<CurveBinding>& bindings() const { return _bindings; }

private:
    std::string _name;
    float _length = -1;
    WrapMode _wrapMode = WrapMode::Default;
    std::vector<CurveBinding> _bindings;
};

class Animation;

class AnimationState {
public:
    const std::string& name() const { return _name; }
    const AnimationClip& clip() const { return *_clip; }
    float length() const { return _clip->length(); }

    // Seconds since the clip's start (not wrapped).
    float time() const { return _time; }
    void SetTime(float seconds) { _time = seconds; }
    // time / length.
    float normalizedTime() const;
    void SetNormalizedTime(float value);
    float speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    float weight() const { return _weight; }
    void SetWeight(float weight) { _weight = weight; }
    // Enabled states advance every frame and are applied; enabled means playing.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    WrapMode wrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

private:
    friend class Animation;
    AnimationState(std::string name, std::shared_ptr<const AnimationClip> clip);

    std::string _name;
    std::shared_ptr<const AnimationClip> _clip;
    float _time = 0;
    float _speed = 1;
    float _weight = 1;
    bool _enabled = false;
    WrapMode _wrapMode = WrapMode::Default;
    int _layer = 0;
    std::vector<Weak<GameObject>> _targets;  // one per curve binding, found on first use
};

class Animation : public Component {
public:
    Animation();
    ~Animation() override;

    // Adds a clip under `name` (the clip's own name when empty) at the end of the order; a clip of
    // the same name is replaced in place. Throws ArgumentNullError for a null clip.
    AnimationState* AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = {});
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return static_cast<int>(_states.size()); }
    // Null when there is no such clip / not that many clips.
    AnimationState* GetState(const std::string& name) const;
    AnimationState* GetStateAt(int index) const;

    // The default clip (played by Play() and, with playAutomatically, on enable).
    const std::shared_ptr<const AnimationClip>& clip() const { return _clip; }
    void SetClip(std::shared_ptr<const AnimationClip> clip) { _clip = std::move(clip); }
    bool playAutomatically = false;
    // Used by states whose own wrap mode is Default (then the clip's, then Once).
    WrapMode wrapMode = WrapMode::Default;

    // Starts the clip (an already playing clip goes on from where it is) and stops the others on
    // its layer, or all with StopAll; the current pose is applied at once. False when no such clip.
    bool Play(const std::string& name, PlayMode mode = PlayMode::StopSameLayer);
    bool Play();
    // Stops (and rewinds) all clips, or one.
    void Stop();
    void Stop(const std::string& name);
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;

    void Sample();

protected:
    void OnEnable() override;
    void Update() override;

private:
    WrapMode EffectiveWrap(const AnimationState& s) const;
    float EvaluationTime(const AnimationState& s) const;
    GameObject* Target(AnimationState& s, std::size_t binding);

    std::vector<std::unique_ptr<AnimationState>> _states;
    std::shared_ptr<const AnimationClip> _clip;
    struct Accumulated {
        GameObject* target;
        AnimatedProperty property;
        float weight;
        float value;
    };
    std::vector<Accumulated> _accumulated;
};

}  // namespace platform::ui
