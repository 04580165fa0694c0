/*
 * Pops the elements in one by one from a single routine. StartOpenTween stops this component's
 * earlier routines first, so two sequences never interleave over the same elements.
 */
#include "gui/GuiPopupTweener.h"

#include "platform/Async.h"
#include "platform/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"

namespace kelvane::gui {

void GuiPopupTweener::CancelTween() {
    for (auto& element : elements)
        if (auto* t = element.Get()) platform::tween::Kill(t->gameObject());
}

void GuiPopupTweener::StartOpenTween() {
    StopAllRoutines();
    StartRoutine(OpenRoutine());
}

platform::Task<> GuiPopupTweener::OpenRoutine() {
    CancelTween();
    for (auto& element : elements)
        if (auto* t = element.Get(); t && t->gameObject()->activeInHierarchy()) t->SetLocalScale(glm::vec3(0.0f));
    // A copy: the list may change while the routine waits.
    const auto list = elements;
    for (const auto& element : list) {
        platform::Transform* t = element.Get();
        // Checked again after each wait: an element destroyed or deactivated meanwhile is skipped
        // without a delay.
        if (!t || !t->gameObject()->activeInHierarchy()) continue;
        t->SetLocalScale(glm::vec3(startScale));
        auto tween = platform::tween::Scale(t, 1.0f, animationTime);
        if (!animationCurve.empty()) {
            auto curve = animationCurve;
            tween.SetEase([curve](float x) { return curve.Evaluate(x); });
        }
        platform::Weak<platform::Transform> weak = t;
        tween.OnComplete([weak] {
            if (auto* live = weak.Get()) live->SetLocalScale(glm::vec3(1.0f));
        });
        // Shorter than the animation by default, so pops overlap: three elements start at 0, 0.3
        // and 0.6 s, and the last ends near 1.2 s.
        co_await platform::Delay(delayBetweenElements);
    }
}

}  // namespace kelvane::gui
