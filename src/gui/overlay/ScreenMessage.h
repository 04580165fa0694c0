#pragma once
// ScreenMessage: the always-on-top overlay (display mode Persistent) with short text messages
// stacked in a column and a "connecting" indicator. The GUI manager opens it on the first message
// request and hands it its four operations.
//   ShowAlert(text)             a message in the template's colour
//   ShowMessage(text)           in white
//   ShowWarning(text, delay)    in yellow; with delay > 0 after that many seconds of game time
//   ShowConnection(connecting, text)
//       counts the callers that report "connecting"; the indicator shows while any does. A report
//       of the end fades the overlay's content out (its close animation), then updates the
//       indicator and restores the alpha: the overlay itself stays in the stack.
// Each message stays _showInfoDuration seconds of real time; at most _maxMessages stay, older ones
// are sent away as new ones arrive. Unless the graphics quality is the lowest, the column jumps down
// by one message and glides back to _defaultMessagesPosition over _slideUpDuration real seconds.
// RegisterScreenMessage adds a ready-made overlay template to the GUI pool.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "gui/GuiController.h"
#include "gui/overlay/ConnectionElement.h"
#include "gui/overlay/MessageElement.h"
#include "platform/pool/Template.h"
#include "platform/ui/Rect.h"

namespace platform {
class SpawnPool;
}
namespace platform::ui {
class RectTransform;
}

namespace kelvane::gui::controllers {

class ScreenMessage : public GuiController {
public:
    // Authored values.
    int _maxMessages = 5;
    platform::TemplatePtr _messageTemplate;  // builds an object carrying a MessageElement
    platform::Weak<platform::ui::RectTransform> _layoutRoot;
    float _showInfoDuration = 3.0f;  // real seconds a message stays
    float _slideUpDuration = 0.25f;  // real seconds of the column's slide
    glm::vec2 _defaultMessagesPosition{0.0f, 440.0f};
    platform::Weak<elements::ConnectionElement> _connectionElement;

    void ShowAlert(const std::string& text);
    void ShowWarning(const std::string& text, float delay = -1.0f);
    void ShowMessage(const std::string& text);
    void ShowConnection(bool connecting, const std::string& text = "");

    // Stops every routine of the overlay, then the controller's own Dispose.
    void Dispose() override;

    int RetainCount() const { return _retainCount; }
    bool IsSliding() const { return static_cast<bool>(_slideRoutine); }

private:
    void ShowText(const std::string& text, std::optional<platform::ui::Color> color = std::nullopt);
    platform::Task<> Slide(glm::vec2 from, glm::vec2 to, float duration);
    platform::Task<> DelayedWarning(std::string text, float delay);

    int _retainCount = 0;
    ui::RoutineHandle _slideRoutine;
};

// Adds the template "ScreenMessage" to `pool`: a message column, a message template (label with a
// rounded background, animator with show / hide / quick_hide) and a connection indicator with a
// radio icon and three waves.
platform::TemplatePtr RegisterScreenMessage(platform::SpawnPool& pool, int preload = 0);
// The message template on its own (a 900 x 110 message, pivot at the bottom).
platform::TemplatePtr MessageElementTemplate();

}  // namespace kelvane::gui::controllers
