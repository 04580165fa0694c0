#pragma once
// BehaviourExtensions: timers bound to a component, and its rectangle transform.
//   StartBehaviourTimer(component, delay, [repeatable], [ignoreTimeScale], action)
//       calls `action` after `delay` seconds (game time, which stands still at time scale 0; or
//       real time with ignoreTimeScale), and again every `delay` after each call returns when
//       repeatable. The timer runs as a routine of `component`: it stops for good when the
//       component is disabled, its object deactivated, or it is destroyed. Returns the handle,
//       or null (and does nothing) when `component` is null, being destroyed or not active.
//       A repeating timer with a delay of 0 or less waits one frame between calls.
//   StopBehaviourTimer(component, timer)
//       stops `timer` if set (its action is never called again) and clears it.
//   GetRectTransform(component)  its transform as a rectangle transform, or null.
#include <functional>
#include <memory>

#include "platform/Component.h"

namespace platform::ui {
class RectTransform;
}

namespace kelvane::utils {

class BehaviourTimer {
public:
    bool IsStopped() const { return _stopped; }
    void Stop() { _stopped = true; }

private:
    bool _stopped = false;
};

using BehaviourTimerHandle = std::shared_ptr<BehaviourTimer>;

struct BehaviourExtensions {
    static BehaviourTimerHandle StartBehaviourTimer(platform::Component* component, float delay,
                                                    std::function<void()> action);
    static BehaviourTimerHandle StartBehaviourTimer(platform::Component* component, float delay, bool repeatable,
                                                    std::function<void()> action);
    static BehaviourTimerHandle StartBehaviourTimer(platform::Component* component, float delay, bool repeatable,
                                                    bool ignoreTimeScale, std::function<void()> action);
    static void StopBehaviourTimer(platform::Component* component, BehaviourTimerHandle& timer);

    static platform::ui::RectTransform* GetRectTransform(const platform::Component* component);
};

}  // namespace kelvane::utils
