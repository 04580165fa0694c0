/*
 * Drives pop-in effects by tweening local scale. A label chains its stages through callbacks: the
 * grow tween starts a waiting routine, which starts the shrink tween, which deactivates the
 * object. A window starts one tween per active element in a single pass, with growing durations.
 */
#include "gui/effects/PopupFx.h"

#include "platform/Async.h"
#include "platform/GameObject.h"
#include "platform/tween/Shortcuts.h"

namespace tarnwick::common::modules::ui {

using platform::tween::Ease;

void LabelPopupFx::OnEnable() { ShowFx(); }

void LabelPopupFx::OnDisable() { platform::tween::Kill(transform()); }

void LabelPopupFx::ShowFx() {
    platform::Transform* t = transform();
    platform::tween::Kill(t);
    // A wait left over from an earlier show would otherwise hide the label in the middle of this
    // one.
    StopAllRoutines();
    t->SetLocalScale(glm::vec3(startScale));
    platform::Weak<LabelPopupFx> self(this);
    platform::tween::Scale(t, glm::vec3(1.0f), animationTime).SetEase(Ease::OutBack).OnComplete([self] {
        // The label may be gone or disabled by the time the tween completes, and then no wait is
        // started.
        if (auto* fx = self.Get(); fx && fx->isActiveAndEnabled()) fx->StartRoutine(fx->StayThenHide());
    });
}

platform::Task<> LabelPopupFx::StayThenHide() {
    co_await platform::Delay(showDuration);
    HideFx();
}

void LabelPopupFx::HideFx() {
    platform::Transform* t = transform();
    platform::tween::Kill(t);
    platform::Weak<platform::GameObject> object(gameObject());
    platform::tween::Scale(t, glm::vec3(0.0f), animationTime).SetEase(Ease::InBack).OnComplete([object] {
        if (auto* g = object.Get()) g->SetActive(false);
    });
}

void UIWindowPopupFx::CancelFx() {
    for (auto& element : elements)
        if (auto* t = element.Get()) platform::tween::Kill(t->gameObject());
}

void UIWindowPopupFx::StartFx() {
    CancelFx();
    _time = animationTime;
    platform::Weak<UIWindowPopupFx> self(this);
    for (auto& element : elements) {
        platform::Transform* t = element.Get();
        if (!t || !t->gameObject()->activeInHierarchy()) continue;
        // Whatever scale the element has now (even partly grown by an earlier start) is where it ends.
        glm::vec3 finalScale = t->localScale();
        t->SetLocalScale(finalScale * startScale);
        platform::Weak<platform::Transform> target(t);
        platform::tween::Scale(t, finalScale, _time).SetEase(Ease::OutBack).OnComplete([self, target, finalScale] {
            if (auto* e = target.Get()) e->SetLocalScale(finalScale);
            if (auto* fx = self.Get()) fx->EffectEnded.Fire();
        });
        // Skipped elements do not reach this line and add no time: with the defaults, three active
        // elements take 0.5, 0.7 and 0.9 s.
        _time += delayBetweenElements;
    }
}

}  // namespace tarnwick::common::modules::ui
