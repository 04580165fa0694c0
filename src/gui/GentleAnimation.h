#pragma once
// GentleAnimation: steps a clip of the legacy animation on its object by hand, one frame every
// 1/30 s of real time (so a window animates the same at any time scale).
//   Play(state, onFinish)   from frame 0; framesCount = floor(length / (1/30)). A missing clip calls
//                           onFinish("") at once. After the last frame onFinish(clip name) runs.
//   Play(name, ...), PlayClipByIndex(index, ...)  the clip by name or by position
//   SetOnPercentPlayed(callback, threshold)  called once with the clip name when the played share
//                           (frame / framesCount) reaches the threshold (0..1)
//   Stop()                  forgets the clip and both callbacks
// A pool's OnUnspawn and the component's destruction forget everything too.
#include <functional>
#include <string>

#include "gui/guipool/Pool.h"
#include "platform/Component.h"
#include "platform/Object.h"

namespace platform::ui {
class Animation;
class AnimationState;
}  // namespace platform::ui

namespace kelvane::utils {

class GentleAnimation : public platform::Component, public gui::guipool::IPoolable {
public:
    using FinishCallback = std::function<void(const std::string& clipName)>;
    static constexpr float kFrameTime = 0.03333333f;

    GentleAnimation();

    void Play(platform::ui::AnimationState* clip, FinishCallback onFinish);
    void Play(const std::string& clipName, FinishCallback onFinish);
    void PlayClipByIndex(int index, FinishCallback onFinish);
    void Stop();
    void SetOnPercentPlayed(FinishCallback callback, float value);

    bool IsPlaying() const { return _playing; }
    int CurrentFrame() const { return _currentFrame; }
    int FramesCount() const { return _framesCount; }
    platform::ui::Animation* LegacyAnimation() const { return _animation.Get(); }

    void OnSpawn() override {}
    void OnUnspawn() override { Forget(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override { Forget(); }

private:
    void SampleFrame();
    void Forget();

    platform::Weak<platform::ui::Animation> _animation;
    // The clip is found by name each time, so a clip removed meanwhile is never touched.
    platform::ui::AnimationState* Clip() const;
    std::string _clipName;
    bool _playing = false;
    int _currentFrame = 0;
    int _framesCount = 0;
    float _timeToNextFrame = 0;
    FinishCallback _onFinish;
    FinishCallback _onPercentPlayed;
    float _percentThreshold = 0;
};

}  // namespace kelvane::utils
