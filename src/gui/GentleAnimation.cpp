/*
 * Plays a legacy clip by sampling it at fixed steps instead of letting the animation component run
 * it. Play stores the clip's name, frame count and callback and shows frame 0; Update then counts
 * down unscaled time, advances a frame and samples it, and calls back once the frames run out. The
 * clip is looked up by name at each use, so losing it midway ends the playback normally.
 */
#include "gui/GentleAnimation.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/ui/Animation.h"
#include "util/KelvaneLog.h"
#include "util/sceneobjects/AnimationExtensions.h"

namespace kelvane::utils {

GentleAnimation::GentleAnimation() { UsePhases(platform::kPhaseUpdate); }

void GentleAnimation::Awake() { _animation = GetComponent<platform::ui::Animation>(); }

void GentleAnimation::Play(platform::ui::AnimationState* clip, FinishCallback onFinish) {
    // With nothing to play the callback still runs, so a caller waiting for it is not left
    // hanging; a clip already playing is not disturbed.
    if (!clip || !_animation) {
        if (onFinish) onFinish(std::string());
        return;
    }
    _clipName = clip->name();
    _playing = true;
    _currentFrame = 0;
    // A clip of 0.51 s gives 15 frames; one shorter than a single step gives 0 and is shown
    // directly in its end pose.
    _framesCount = static_cast<int>(std::floor(clip->length() / kFrameTime));
    _timeToNextFrame = kFrameTime;
    _onFinish = std::move(onFinish);
    SampleFrame();
}

void GentleAnimation::Play(const std::string& clipName, FinishCallback onFinish) {
    auto* animation = _animation.Get();
    Play(animation ? animation->GetState(clipName) : nullptr, std::move(onFinish));
}

void GentleAnimation::PlayClipByIndex(int index, FinishCallback onFinish) {
    auto* animation = _animation.Get();
    Play(animation ? AnimationExtensions::GetClipByIndex(animation, index) : nullptr, std::move(onFinish));
}

void GentleAnimation::Stop() { Forget(); }

// The threshold is tested only after Update steps a frame, so 0 fires at frame 1, and 0.5 of 30
// frames at frame 15. A clip with no frames never fires it.
void GentleAnimation::SetOnPercentPlayed(FinishCallback callback, float value) {
    _onPercentPlayed = std::move(callback);
    _percentThreshold = value;
}

platform::ui::AnimationState* GentleAnimation::Clip() const {
    auto* animation = _animation.Get();
    return _playing && animation ? animation->GetState(_clipName) : nullptr;
}

void GentleAnimation::Forget() {
    _playing = false;
    _clipName.clear();
    _currentFrame = 0;
    _framesCount = 0;
    _timeToNextFrame = 0;
    _onFinish = nullptr;
    _onPercentPlayed = nullptr;
}

void GentleAnimation::SampleFrame() {
    auto* animation = _animation.Get();
    platform::ui::AnimationState* clip = Clip();
    if (!clip || !animation) {
        KelvaneLog::LogWarning("Call SampleAnimFrame before initialization");
        return;
    }
    clip->SetNormalizedTime(_framesCount > 0 ? static_cast<float>(_currentFrame) / static_cast<float>(_framesCount)
                                             : 1.0f);
    // The state is enabled at full weight just for this sample, then disabled so that Update alone
    // moves it on.
    clip->SetEnabled(true);
    clip->SetWeight(1.0f);
    animation->Sample();
    clip->SetEnabled(false);
}

void GentleAnimation::Update() {
    if (!_playing) return;
    // A clip that vanished meanwhile counts as played to its end, so its owner still finishes.
    if (Clip()) {
        const platform::Time& time = platform::Engine::Current().time();
        _timeToNextFrame -= time.unscaledDeltaTime;
        // Steps early when the remaining wait is at most half a typical frame, as this update is
        // then closer to the due time than the next.
        if (_timeToNextFrame > time.smoothDeltaTime * 0.5f) return;
        ++_currentFrame;
        _timeToNextFrame = kFrameTime;
        // The last frame stays visible until the next step: with 30 frames, the count reaching 31
        // is what ends the clip.
        if (_currentFrame <= _framesCount) {
            SampleFrame();
            if (_onPercentPlayed && _framesCount > 0 &&
                _percentThreshold <= static_cast<float>(_currentFrame) / static_cast<float>(_framesCount)) {
                auto callback = std::move(_onPercentPlayed);
                _onPercentPlayed = nullptr;
                callback(_clipName);
            }
            return;
        }
    }
    // State is cleared before the callback runs, so a callback that starts another clip does not
    // have its new state wiped.
    const std::string name = _clipName;
    auto finish = std::move(_onFinish);
    _onFinish = nullptr;
    _playing = false;
    _clipName.clear();
    if (finish) finish(name);
}

}  // namespace kelvane::utils
