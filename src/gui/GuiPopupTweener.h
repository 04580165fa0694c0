#pragma once
// GuiPopupTweener: pops a list of elements into view one after another.
//   StartOpenTween()  cancels their running tweens, shrinks every active element to 0, then for each
//                     active element in list order: scale startScale -> 1 over animationTime with
//                     animationCurve as the easing, and a wait of delayBetweenElements seconds before
//                     the next one. Returns at once; the sequence runs as a routine of this component.
//   CancelTween()     cancels every running tween of the elements.
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Task.h"
#include "platform/Transform.h"
#include "platform/ui/AnimationCurve.h"

namespace kelvane::gui {

class GuiPopupTweener : public platform::Component {
public:
    float animationTime = 0.6f;
    float delayBetweenElements = 0.3f;
    float startScale = 0.3f;
    std::vector<platform::Weak<platform::Transform>> elements;
    // Over [0, 1]; an empty curve uses the default easing.
    platform::ui::AnimationCurve animationCurve;

    void StartOpenTween();
    void CancelTween();

private:
    platform::Task<> OpenRoutine();
};

}  // namespace kelvane::gui
