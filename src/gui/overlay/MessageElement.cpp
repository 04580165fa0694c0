/*
 * Takes one message from its first showing to its destruction. Init starts a timer that sets the
 * "hide" trigger; the clip's closing event reaches the subscription made in Awake, which calls
 * Kill. Hide goes the same way through a shorter clip, while at quality level 0 both skip the
 * animator and call Kill directly.
 */
#include "gui/overlay/MessageElement.h"

#include "platform/GameObject.h"
#include "platform/device/Application.h"
#include "platform/scene3d/Animator.h"
#include "platform/ui/Text.h"

namespace kelvane::gui::controllers::elements {

bool MessageElement::LowestQuality() { return platform::QualitySettings::GetQualityLevel() == 0; }

void MessageElement::Awake() {
    if (auto* animator = _animator.Get()) {
        platform::Weak<MessageElement> self(this);
        _animationEvents =
            animator->animationEvent().Subscribe([self](platform::Animator*, const platform::AnimationEvent& e) {
                if (e.functionName == kKillEvent)
                    if (auto* element = self.Get()) element->Kill();
            });
    }
}

void MessageElement::OnDestroy() { _animationEvents.Dispose(); }

void MessageElement::SetTrigger(const char* trigger) {
    if (auto* animator = _animator.Get()) animator->SetTrigger(trigger);
}

void MessageElement::Init(const std::string& text, float time, std::optional<platform::ui::Color> color) {
    if (auto* label = _messageText.Get()) {
        label->SetText(text);
        if (color) label->SetColor(*color);
    }
    // A repeated Init starts the stay afresh; the earlier timer, left running, would end the new
    // text too soon.
    utils::BehaviourExtensions::StopBehaviourTimer(this, _timer);
    if (!LowestQuality()) {
        SetTrigger("show");
        _timer = utils::BehaviourExtensions::StartBehaviourTimer(this, time, false, true, [this] { SetTrigger("hide"); });
    } else {
        _timer = utils::BehaviourExtensions::StartBehaviourTimer(this, time, false, true, [this] { Kill(); });
    }
}

void MessageElement::Hide() {
    // The overlay may call this again for a message still on its way out. The timer's own "hide"
    // does not set the flag, so Hide can still cut in after it.
    if (_isHiding) return;
    _isHiding = true;
    if (LowestQuality())
        Kill();
    else
        SetTrigger("quick_hide");
}

void MessageElement::Kill() { platform::GameObject::Destroy(gameObject()); }

}  // namespace kelvane::gui::controllers::elements
