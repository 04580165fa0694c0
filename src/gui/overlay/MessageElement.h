#pragma once
// MessageElement: one text message of the overlay. Init shows it and, after `time` seconds of real
// time, hides it; Hide sends it away early (once). Its animator plays "show", "hide" and
// "quick_hide"; the hide clips end with an event "Kill" that removes the element. At the lowest
// graphics quality there are no animations: the element is removed at once instead.
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/ui/Rect.h"
#include "util/sceneobjects/BehaviourExtensions.h"

namespace platform {
class Animator;
}
namespace platform::ui {
class Text;
}

namespace kelvane::gui::controllers::elements {

class MessageElement : public platform::Component {
public:
    // The animation event that ends a hide clip.
    static constexpr const char* kKillEvent = "Kill";

    // Authored references.
    platform::Weak<platform::ui::Text> _messageText;
    platform::Weak<platform::Animator> _animator;

    // Sets the text (and the colour when given) and starts the stay timer of `time` real seconds.
    void Init(const std::string& text, float time, std::optional<platform::ui::Color> color = std::nullopt);
    void Hide();
    // Destroys the element's object (at the end of the frame).
    void Kill();
    bool IsHiding() const { return _isHiding; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool LowestQuality();
    void SetTrigger(const char* trigger);

    bool _isHiding = false;
    utils::BehaviourTimerHandle _timer;
    platform::Subscription _animationEvents;
};

}  // namespace kelvane::gui::controllers::elements
