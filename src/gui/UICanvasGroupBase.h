#pragma once
// UICanvasGroupBase: a window part faded through one canvas group.
//   m_HideAlpha           the alpha at or below which the window counts as invisible
//   m_CanvasGroup         the group that fades the whole window (the object's own group when unset)
//   Visible / InTransition / SetVisible   see the declarations
//   CrossFadeAlpha(to, speed, delay, [type], finished)
//       stops every routine running on this component, waits `delay` seconds of game time (at
//       least one frame), then moves alpha towards `to` by frame time x speed each frame
//       (MoveTowards) or lerps by that fraction (Lerp); within 0.01 it snaps to `to`, calls
//       `finished` and ends. Speed 4 fades 0 -> 1 in about 0.25 s.
// Routines started here with StartTrackedRoutine can be stopped one by one; all of them end when
// the component is disabled or destroyed.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Reactive.h"
#include "platform/Task.h"
#include "util/sceneobjects/BaseSceneObject.h"

namespace platform::ui {
class CanvasGroup;
class RectTransform;
}  // namespace platform::ui

namespace kelvane::ui {

// One routine started by StartTrackedRoutine; empty when none.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<platform::Subscription> routine) : _routine(std::move(routine)) {}
    explicit operator bool() const { return static_cast<bool>(_routine); }
    // Cancels the routine (safe from inside it) and empties the handle.
    void Stop() {
        if (auto r = std::move(_routine)) r->Dispose();
    }
    void Reset() { _routine.reset(); }

private:
    std::shared_ptr<platform::Subscription> _routine;
};

class UICanvasGroupBase : public utils::BaseSceneObject {
public:
    enum class TransitionType { MoveTowards = 0, Lerp = 1 };

    float m_HideAlpha = 0.0f;
    platform::Weak<platform::ui::CanvasGroup> m_CanvasGroup;

    platform::ui::RectTransform* ThisRectTransform();
    platform::ui::CanvasGroup* CanvasGroup();

    // Alpha of the group (1 without a group).
    float Alpha();
    void SetAlpha(float alpha);

    // False when the object is inactive; else alpha > m_HideAlpha.
    bool Visible();
    // False when inactive; else m_HideAlpha < alpha < 1.
    bool InTransition();
    // alpha := 1 when value, else 0 with hideCompletely, else m_HideAlpha; with affectRaycasts the
    // group blocks pointer rays exactly when value.
    void SetVisible(bool value, bool affectRaycasts, bool hideCompletely);

    RoutineHandle CrossFadeAlpha(float to, float speed, float delay, std::function<void()> finished);
    RoutineHandle CrossFadeAlpha(float to, float speed, float delay, TransitionType transitionType,
                                 std::function<void()> finished);

    RoutineHandle StartTrackedRoutine(platform::Task<> routine);
    // Every routine of this component: the tracked ones and those of StartRoutine.
    void StopEveryRoutine();

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Task<> CrossFadeRoutine(float to, float speed, float delay, TransitionType transitionType,
                                      std::function<void()> finished);

    platform::Weak<platform::ui::RectTransform> _rectTransform;
    platform::Weak<platform::ui::CanvasGroup> _ownGroup;
    std::vector<std::shared_ptr<platform::Subscription>> _trackedRoutines;
};

}  // namespace kelvane::ui
