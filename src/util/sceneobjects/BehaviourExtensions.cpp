/*
 * Runs a callback after a delay, once or repeatedly, as a coroutine started on a component. The
 * shorter overloads forward to the full one, which checks the component, creates a shared stop
 * flag and gives it to both the routine and the caller. Stopping only sets that flag; the routine
 * reads it after each wait and again after each repeating call.
 */
#include "util/sceneobjects/BehaviourExtensions.h"

#include "platform/Async.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ui/RectTransform.h"

namespace kelvane::utils {

namespace {
// The handle and action are taken by value so the coroutine frame owns them while suspended;
// references could dangle once the starter returns.
platform::Task<> TimerRoutine(BehaviourTimerHandle timer, float delay, bool repeatable, bool ignoreTimeScale,
                              std::function<void()> action) {
    do {
        if (ignoreTimeScale) {
            // Read afresh each round, so time spent in the action delays the next call: with a
            // delay of 2, an action returning at 10.5 is due again at 12.5.
            const double start = platform::Engine::Current().time().realtimeSinceStartup;
            // A non-positive delay would otherwise repeat within the same call.
            if (repeatable && delay <= 0) co_await platform::NextFrame();
            // A named awaiter: g++ 12 may destroy a temporary awaiter with captures twice.
            BehaviourTimer* state = timer.get();  // kept alive by this frame's parameter
            auto due = platform::WaitUntil([state, start, delay] {
                // Testing the flag here lets a stopped timer end its wait early instead of sitting
                // out the delay.
                return state->IsStopped() ||
                       platform::Engine::Current().time().realtimeSinceStartup - start >= double(delay);
            });
            co_await due;
        } else {
            co_await platform::Delay(delay);
        }
        // Catches a stop made during the wait; the loop condition catches one made by the action
        // itself.
        if (timer->IsStopped()) co_return;
        action();
    } while (repeatable && !timer->IsStopped());
}
}  // namespace

BehaviourTimerHandle BehaviourExtensions::StartBehaviourTimer(platform::Component* component, float delay,
                                                              std::function<void()> action) {
    return StartBehaviourTimer(component, delay, false, false, std::move(action));
}

BehaviourTimerHandle BehaviourExtensions::StartBehaviourTimer(platform::Component* component, float delay,
                                                              bool repeatable, std::function<void()> action) {
    return StartBehaviourTimer(component, delay, repeatable, false, std::move(action));
}

BehaviourTimerHandle BehaviourExtensions::StartBehaviourTimer(platform::Component* component, float delay,
                                                              bool repeatable, bool ignoreTimeScale,
                                                              std::function<void()> action) {
    if (!component || component->IsDestroyRequested()) return nullptr;
    if (!component->isActiveAndEnabled()) {
        platform::Debug::LogWarning("Timer not started: " + component->ClassName() + " is not active", component);
        return nullptr;
    }
    auto timer = std::make_shared<BehaviourTimer>();
    // The handle is copied because it is also returned, while the action has no further use here
    // and is moved.
    component->StartRoutine(TimerRoutine(timer, delay, repeatable, ignoreTimeScale, std::move(action)));
    return timer;
}

void BehaviourExtensions::StopBehaviourTimer(platform::Component* /*component*/, BehaviourTimerHandle& timer) {
    // The routine belongs to the component; once stopped it ends at its next wake-up without calling.
    if (timer) timer->Stop();
    timer.reset();
}

platform::ui::RectTransform* BehaviourExtensions::GetRectTransform(const platform::Component* component) {
    return component ? dynamic_cast<platform::ui::RectTransform*>(component->transform()) : nullptr;
}

}  // namespace kelvane::utils
