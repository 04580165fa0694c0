#pragma once
// AnimationCurve: a value over time given by keyframes, each with a value and in/out slopes
// (cubic Hermite between keys). Before the first key and after the last the end values hold.
#include <vector>

namespace platform::ui {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key (value per second)
    float outTangent = 0;  // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat at both ends (smooth start and stop).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // Inserts a key in time order (a key at the same time is replaced).
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return _keys; }
    bool empty() const { return _keys.empty(); }
    // Time of the last key (0 without keys).
    float duration() const { return _keys.empty() ? 0.0f : _keys.back().time; }

    // 0 without keys.
    float Evaluate(float time) const;

private:
    std::vector<Keyframe> _keys;
};

}  // namespace platform::ui
