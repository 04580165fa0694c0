/*
 * Each enable starts a coroutine that, after its optional wait and checks, leaves an endless tween
 * running on its own; disabling kills that tween.
 */
#include "gameplay/components/RotateAround.h"

#include "platform/Async.h"
#include "platform/Random.h"
#include "platform/tween/Shortcuts.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

namespace {
constexpr float kMinStartDelay = 0.1f;  // seconds
constexpr float kMaxStartDelay = 0.5f;
}  // namespace

void RotateAround::OnEnable() { StartRoutine(Spin()); }

void RotateAround::OnDisable() { _rotateTween.Kill(); }

platform::Task<> RotateAround::Spin() {
    const float delay = platform::Random::Range(kMinStartDelay, kMaxStartDelay);
    if (_randomDelayStart) co_await platform::Delay(delay);
    if (!_rotate) co_return;
    if (_rotateDuration <= 0.0f) {
        // Endless steps of no time would never let a frame end.
        kelvane::utils::KelvaneLog::LogWarningFormat("RotateAround: step duration {0} is not positive", _rotateDuration);
        co_return;
    }
    // The angle is relative to the current rotation, so a spin enabled again goes on from where it
    // stopped: from 30 degrees with a step of 90 it runs to 120, then 210, each loop adding to the
    // last.
    _rotateTween = platform::tween::LocalRotate(transform(), glm::vec3(0.0f, _rotateAngle, 0.0f), _rotateDuration,
                                                platform::tween::RotateMode::FastBeyond360)
                       .SetRelative()
                       .SetEase(_rotateEase)
                       .SetLoops(-1, platform::tween::LoopType::Incremental);
}

}  // namespace kelvane::hypercasual
