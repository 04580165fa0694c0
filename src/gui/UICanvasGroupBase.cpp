/*
 * Reads and writes the alpha of one canvas group, either at once or over several frames through a
 * coroutine. Every access resolves the group through CanvasGroup(), so a group that is destroyed
 * or assigned later is picked up on the next call. Fades run as tracked routines, and
 * StopEveryRoutine ends them before a new fade starts and when the component is disabled or
 * destroyed.
 */
#include "gui/UICanvasGroupBase.h"

#include <cmath>

#include "platform/Async.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "util/KelvaneLog.h"

namespace kelvane::ui {

platform::ui::RectTransform* UICanvasGroupBase::ThisRectTransform() {
    if (auto* live = _rectTransform.Get()) return live;
    _rectTransform = RectTransform();
    return _rectTransform.Get();
}

platform::ui::CanvasGroup* UICanvasGroupBase::CanvasGroup() {
    // An assigned m_CanvasGroup wins on every call, even after the object's own group was cached.
    if (auto* group = m_CanvasGroup.Get()) return group;
    if (auto* own = _ownGroup.Get()) return own;
    _ownGroup = GetComponent<platform::ui::CanvasGroup>();
    return _ownGroup.Get();
}

float UICanvasGroupBase::Alpha() {
    auto* group = CanvasGroup();
    return group ? group->alpha() : 1.0f;
}

void UICanvasGroupBase::SetAlpha(float alpha) {
    if (auto* group = CanvasGroup()) group->SetAlpha(alpha);
}

bool UICanvasGroupBase::Visible() {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return false;
    return Alpha() > m_HideAlpha;
}

bool UICanvasGroupBase::InTransition() {
    if (!gameObject() || !gameObject()->activeInHierarchy()) return false;
    const float alpha = Alpha();
    // Judged from alpha alone, not from a running fade: a group resting at 0.5 with m_HideAlpha 0
    // counts as in transition.
    return m_HideAlpha < alpha && alpha < 1.0f;
}

void UICanvasGroupBase::SetVisible(bool value, bool affectRaycasts, bool hideCompletely) {
    SetAlpha(value ? 1.0f : (hideCompletely ? 0.0f : m_HideAlpha));
    if (affectRaycasts)
        if (auto* group = CanvasGroup()) group->SetBlocksRaycasts(value);
}

RoutineHandle UICanvasGroupBase::CrossFadeAlpha(float to, float speed, float delay, std::function<void()> finished) {
    return CrossFadeAlpha(to, speed, delay, TransitionType::MoveTowards, std::move(finished));
}

RoutineHandle UICanvasGroupBase::CrossFadeAlpha(float to, float speed, float delay, TransitionType transitionType,
                                                std::function<void()> finished) {
    // An older fade left running would keep writing alpha against the new one. A fade cancelled
    // before its end does not call its `finished`.
    StopEveryRoutine();
    return StartTrackedRoutine(CrossFadeRoutine(to, speed, delay, transitionType, std::move(finished)));
}

platform::Task<> UICanvasGroupBase::CrossFadeRoutine(float to, float speed, float delay, TransitionType transitionType,
                                                     std::function<void()> finished) {
    co_await platform::Delay(delay);
    for (;;) {
        float alpha = Alpha();
        // Tested before stepping, so a fade that starts at its target ends right after the delay.
        if (std::fabs(alpha - to) <= 0.01f) {
            SetAlpha(to);
            if (finished) finished();
            co_return;
        }
        // At speed 4 and a frame of 0.02 s the step is 0.08: from 0 towards 1, MoveTowards gives
        // 0.08, 0.16, while Lerp covers 8% of the remaining gap each time and gives 0.08, 0.1536.
        const float step = platform::Engine::Current().time().deltaTime * speed;
        switch (transitionType) {
            case TransitionType::MoveTowards:
                // Landing on `to` when the gap is no larger than the step prevents swinging around
                // it: 0.96 plus 0.08 would pass 1.
                alpha = std::fabs(to - alpha) <= step ? to : alpha + (to > alpha ? step : -step);
                break;
            case TransitionType::Lerp: {
                // A long frame can make the step exceed 1, which unclamped would carry alpha
                // beyond `to`.
                const float t = step < 0 ? 0.0f : (step > 1 ? 1.0f : step);
                alpha = alpha + (to - alpha) * t;
                break;
            }
            default:
                utils::KelvaneLog::LogErrorFormat("Invalid transition type {0}", static_cast<int>(transitionType));
                SetAlpha(0.0f);
                co_return;
        }
        SetAlpha(alpha);
        co_await platform::NextFrame();
    }
}

RoutineHandle UICanvasGroupBase::StartTrackedRoutine(platform::Task<> routine) {
    // Handles of routines that were stopped are dropped here, so the list stays short.
    std::erase_if(_trackedRoutines, [](const std::shared_ptr<platform::Subscription>& s) { return !s->IsActive(); });
    // The list and the returned handle share one subscription, so either can end the routine.
    auto handle = std::make_shared<platform::Subscription>(platform::StartRoutine(std::move(routine)));
    _trackedRoutines.push_back(handle);
    return RoutineHandle(handle);
}

void UICanvasGroupBase::StopEveryRoutine() {
    StopAllRoutines();
    // The list is detached before disposal, so code that runs during a Dispose can start or stop
    // routines without disturbing this loop.
    auto routines = std::move(_trackedRoutines);
    _trackedRoutines.clear();
    for (auto& r : routines) r->Dispose();
}

void UICanvasGroupBase::OnDisable() { StopEveryRoutine(); }

void UICanvasGroupBase::OnDestroy() { StopEveryRoutine(); }

}  // namespace kelvane::ui
