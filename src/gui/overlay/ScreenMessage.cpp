/*
 * Shows short messages and a connecting indicator on an overlay, and builds the objects for both
 * in code. Alerts, messages and warnings end in ShowText, which copies the message template into
 * the column, starts the copy's timer, sends surplus messages away and slides the column into
 * place. ShowConnection counts starts and ends, and leaves hiding the indicator to the OnClose
 * callback. The template, column and indicator these methods use are supplied by the setup
 * callback in RegisterScreenMessage.
 */
#include "gui/overlay/ScreenMessage.h"

#include <algorithm>

#include "gui/GuiTemplates.h"
#include "gui/overlay/MessageColumn.h"
#include "platform/Async.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/device/Application.h"
#include "platform/pool/SpawnPool.h"
#include "platform/scene3d/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "util/KelvaneLog.h"
#include "util/sceneobjects/SceneObjectExtensions.h"

namespace kelvane::gui::controllers {

using platform::GameObject;
using platform::ui::Color;
// Members of the window base shadow the toolkit's class name.
using UiRect = platform::ui::RectTransform;
using utils::KelvaneLog;

// Passes no colour, so the label keeps the one its template gave it.
void ScreenMessage::ShowAlert(const std::string& text) { ShowText(text); }

void ScreenMessage::ShowMessage(const std::string& text) { ShowText(text, platform::ui::Colors::White); }

void ScreenMessage::ShowWarning(const std::string& text, float delay) {
    if (delay > 0) {
        // The routine comes back to ShowWarning with a delay of -1, which fails this test and
        // shows the text at once instead of waiting again.
        StartRoutine(DelayedWarning(text, delay));
        return;
    }
    ShowText(text, platform::ui::Colors::Yellow);
}

// The text is taken by value because the routine outlives the caller's string.
platform::Task<> ScreenMessage::DelayedWarning(std::string text, float delay) {
    co_await platform::Delay(delay);
    ShowWarning(text, -1.0f);
}

void ScreenMessage::ShowText(const std::string& text, std::optional<Color> color) {
    UiRect* column = _layoutRoot.Get();
    if (!_messageTemplate || !column) {
        KelvaneLog::LogErrorFormat("{0}: no message template or layout root; message dropped: {1}", ClassName(), text);
        return;
    }
    GameObject* copy = utils::SceneObjectExtensions::InstantiateInParent(_messageTemplate, column, false);
    auto* element = copy ? copy->GetComponent<elements::MessageElement>() : nullptr;
    if (!element) {
        KelvaneLog::LogErrorFormat("{0}: the message template {1} has no MessageElement", ClassName(),
                                   _messageTemplate->name());
        GameObject::Destroy(copy);
        return;
    }
    element->Init(text, _showInfoDuration, color);

    // The oldest messages beyond the limit are sent away.
    const std::size_t count = column->childCount();
    // A negative limit counts as 0; cast directly to an unsigned type it would become huge, and no
    // message would be sent away.
    const std::size_t limit = static_cast<std::size_t>(std::max(_maxMessages, 0));
    // Written as a sum because count - limit would wrap around when there are fewer messages than
    // the limit. With 5 children and a limit of 3, children 0 and 1 are hidden. Messages already
    // on their way out count until they are destroyed, and hiding them again has no effect.
    for (std::size_t i = 0; i + limit < count; ++i)
        if (auto* old = column->GetChild(i)->gameObject()->GetComponent<elements::MessageElement>()) old->Hide();

    // The lowest quality level has no slide either; the column stays where it is.
    if (platform::QualitySettings::GetQualityLevel() == 0) return;
    // Two slides at once would both write the column's position.
    _slideRoutine.Stop();
    auto* messageRect = dynamic_cast<UiRect*>(copy->transform());
    const float height = messageRect ? messageRect->rect().height : 0.0f;
    // The new message takes the lowest place and pushes the others up, so the column starts one
    // message height lower to soften the jump. At y = 100 and a height of 110 the slide begins at
    // -10. It starts from the current position, so a slide cut short continues from where it had
    // got to.
    const glm::vec2 from = column->anchoredPosition() - glm::vec2(0.0f, height);
    _slideRoutine = StartTrackedRoutine(Slide(from, _defaultMessagesPosition, _slideUpDuration));
}

platform::Task<> ScreenMessage::Slide(glm::vec2 from, glm::vec2 to, float duration) {
    float elapsed = 0.0f;
    float progress = 0.0f;
    // The test sees the progress of the previous pass, so the first value above 1 is still
    // applied, clamped to 1, and the column ends exactly on the target. With a duration of 0.5, an
    // elapsed time of 0.6 gives 1.2, which is placed as 1 and ends the loop.
    while (progress <= 1.0f) {
        // A zero duration lands at once.
        progress = duration > 0.0f ? elapsed / duration : 2.0f;
        if (auto* column = _layoutRoot.Get())
            column->SetAnchoredPosition(glm::mix(from, to, std::clamp(progress, 0.0f, 1.0f)));
        // Unscaled time keeps the slide moving while game time is slowed or stopped.
        elapsed += platform::Engine::Current().time().unscaledDeltaTime;
        co_await platform::NextFrame();
    }
    _slideRoutine.Reset();
}

void ScreenMessage::ShowConnection(bool connecting, const std::string& text) {
    if (connecting) {
        // Overlapping operations each add one: after two starts and one end the count is 1, and
        // the indicator stays visible.
        ++_retainCount;
        AnimateOpen();
        if (auto* connection = _connectionElement.Get()) connection->Show(_retainCount > 0, text);
        return;
    }
    // More ends than starts would leave the count below zero and hide the next "connecting".
    _retainCount = std::max(_retainCount - 1, 0);
    platform::Weak<ScreenMessage> self(this);
    // The count is read when the callback runs, not now, so a start that arrives while the overlay
    // is closing keeps the indicator visible. The text is copied for the same delay, and the
    // callback is set before AnimateClose so that it is in place whenever the close ends.
    OnClose = [self, text] {
        auto* overlay = self.Get();
        if (!overlay) return;
        if (auto* connection = overlay->_connectionElement.Get()) connection->Show(overlay->_retainCount > 0, text);
        overlay->SetAlpha(1.0f);
    };
    AnimateClose();
}

void ScreenMessage::Dispose() {
    // Ends pending delayed warnings and the slide before the base class cleans up. A slide stopped
    // here does not reach the Reset at its own end, so the handle is cleared separately.
    StopEveryRoutine();
    _slideRoutine.Reset();
    GuiController::Dispose();
}

// --- the ready-made templates ------------------------------------------------------------------

namespace {

// The cast is unchecked, so it may only be used on objects created with a UiRect transform, as
// those here are.
UiRect* Rect(GameObject* object) { return static_cast<UiRect*>(object->transform()); }

platform::AnimatorControllerPtr MessageAnimator() {
    auto controller = std::make_shared<platform::AnimatorController>("MessageElement");
    // Each hide clip ends with the event that removes the message.
    controller->AddClip({"show", 0.25f, false, {}});
    controller->AddClip({"hide", 0.4f, false, {{0.4f, elements::MessageElement::kKillEvent}}});
    controller->AddClip({"quick_hide", 0.15f, false, {{0.15f, elements::MessageElement::kKillEvent}}});
    controller->AddState({"idle", "", 1.0f, ""});
    controller->AddState({"show", "show", 1.0f, ""});
    controller->AddState({"hide", "hide", 1.0f, ""});
    controller->AddState({"quick_hide", "quick_hide", 1.0f, ""});
    // Follows the order in which MessageElement sets its triggers: "show" in Init, then "hide"
    // when the timer ends. The "hide" transition leaves only from "show", so it needs that state
    // first.
    controller->AddTriggerTransition("idle", "show", "show");
    controller->AddTriggerTransition("show", "hide", "hide");
    controller->AddTriggerTransition("", "quick_hide", "quick_hide");
    return controller;
}

// Returns the CanvasGroup because ConnectingIcon fades its parts through their alpha.
platform::ui::CanvasGroup* IconPart(const std::string& name, platform::Transform* parent, glm::vec2 position,
                                    float size) {
    GameObject* part = GameObject::Create<UiRect>(name, parent);
    Rect(part)->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {size, size});
    auto* image = part->AddComponent<platform::ui::Image>();
    image->SetRaycastTarget(false);
    return part->AddComponent<platform::ui::CanvasGroup>();
}

}  // namespace

platform::TemplatePtr MessageElementTemplate() {
    // Built on the first call and shared by all message templates. Being static, it is usable in
    // the lambda below without a capture.
    static const platform::AnimatorControllerPtr animator = MessageAnimator();
    return platform::Template::Make("MessageElement", [](platform::Transform* parent) {
        GameObject* root = GameObject::Create<UiRect>("MessageElement", parent);
        // The pivot sits at the bottom edge because MessageColumn places each message by its lower
        // end.
        Rect(root)->SetLayout({0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, 0}, {900, 110});
        auto* background = root->AddComponent<platform::ui::Image>();
        background->SetColor({0, 0, 0, 0.6f});
        background->SetRaycastTarget(false);
        GameObject* labelObject = GameObject::Create<UiRect>("Text", root->transform());
        Rect(labelObject)->Stretch();
        auto* label = labelObject->AddComponent<platform::ui::Text>();
        label->SetFontSize(44);
        label->SetAutoSize(true, 22, 44);  // a long message of several lines shrinks to fit
        label->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
        label->SetRaycastTarget(false);
        auto* anim = root->AddComponent<platform::Animator>(animator);
        anim->SetUpdateMode(platform::AnimatorUpdateMode::UnscaledTime);  // messages live in real time
        auto* element = root->AddComponent<elements::MessageElement>();
        element->_messageText = label;
        // MessageElement subscribes to the Kill event through this reference; without it the hide
        // clips would play and the message would remain.
        element->_animator = anim;
        return root;
    });
}

platform::TemplatePtr RegisterScreenMessage(platform::SpawnPool& pool, int preload) {
    return RegisterWindow<ScreenMessage>(
        pool,
        [](ScreenMessage& overlay, GameObject& root) {
            overlay._messageTemplate = MessageElementTemplate();

            GameObject* column = GameObject::Create<UiRect>("Messages", root.transform());
            // The column has no height of its own: it is the base line from which the messages
            // stack upwards.
            Rect(column)->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.0f}, overlay._defaultMessagesPosition, {900, 0});
            column->AddComponent<elements::MessageColumn>();
            overlay._layoutRoot = Rect(column);

            GameObject* connection = GameObject::Create<UiRect>("Connection", root.transform());
            Rect(connection)->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200}, {600, 160});
            auto* element = connection->AddComponent<elements::ConnectionElement>();
            overlay._connectionElement = element;
            GameObject* labelObject = GameObject::Create<UiRect>("Label", connection->transform());
            Rect(labelObject)->SetLayout({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50});
            auto* label = labelObject->AddComponent<platform::ui::Text>();
            label->SetFontSize(36);
            label->SetAlignment(platform::ui::TextAnchor::MiddleCenter);
            label->SetRaycastTarget(false);
            element->_label = label;

            GameObject* iconObject = GameObject::Create<UiRect>("ConnectingIcon", connection->transform());
            Rect(iconObject)->SetLayout({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {100, 100});
            auto* icon = iconObject->AddComponent<elements::ConnectingIcon>();
            icon->_radioIcon = IconPart("Radio", iconObject->transform(), {0, 0}, 40);
            for (int i = 0; i < 3; ++i) {
                // Offsets of 30, 45 and 60 go with delays of 0, 0.2 and 0.4, so the waves light up
                // from the inside outwards. Icons and delays are matched by index and must be
                // added together.
                const float offset = 30.0f + 15.0f * static_cast<float>(i);
                icon->_waveIcons.push_back(
                    IconPart("Wave" + std::to_string(i + 1), iconObject->transform(), {offset, 0}, 20));
                icon->_waveDelays.push_back(0.2f * static_cast<float>(i));
            }
            icon->_radioDelay = 0.3f;
            icon->_radioFadeInTime = 0.3f;
            icon->_waveFadeTime = 0.2f;
            icon->_waveStayTime = 0.3f;
            // One pulse lasts 0.2 + 0.3 + 0.2 = 0.7 seconds, so each wave is dark for the other
            // 0.5 of its period. The first wave starts at 0.6, when the radio icon is fully
            // visible, and the third at 1.0.
            icon->_waveFullPeriod = 1.2f;
            element->_connectingIcon = icon;
            // Both objects must start inactive, because their Show methods act only on a change of
            // activeSelf. An icon left active would skip stamping its start time, and its Update
            // would do nothing.
            iconObject->SetActive(false);
            connection->SetActive(false);
        },
        preload);
}

}  // namespace kelvane::gui::controllers
