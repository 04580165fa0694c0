#pragma once
// Pop-in effects on scale:
//   LabelPopupFx     whenever the label is enabled: grows from startScale to 1 (out-back ease),
//                    stays showDuration seconds, shrinks to 0 (in-back ease) and deactivates its
//                    object.
//   UIWindowPopupFx  StartFx grows every active element from startScale x its current scale back to
//                    that scale, all starting together, the n-th taking animationTime + n x
//                    delayBetweenElements seconds, so they settle one after another; EffectEnded
//                    fires once per element as it settles. CancelFx stops them where they are.
// Times are game seconds.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"

namespace platform {
class Transform;
}

namespace tarnwick::common::modules::ui {

enum class VisibilityState { Closed = 0, Opening = 1, Opened = 2, Closing = 3 };

class LabelPopupFx : public platform::Component {
public:
    float animationTime = 0.5f;  // seconds of each of the grow and shrink tweens
    float showDuration = 1.0f;   // seconds at full size
    float startScale = 0.3f;

    void ShowFx();
    void HideFx();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Task<> StayThenHide();
};

class UIWindowPopupFx : public platform::Component {
public:
    float animationTime = 0.5f;         // seconds of the first element's tween
    float delayBetweenElements = 0.2f;  // seconds each later element takes longer
    float startScale = 0.3f;
    std::vector<platform::Weak<platform::Transform>> elements;
    platform::Signal<> EffectEnded;

    void StartFx();
    void CancelFx();
    // The duration the next element would be given.
    float NextDuration() const { return _time; }

private:
    float _time = 0.0f;
};

}  // namespace tarnwick::common::modules::ui
