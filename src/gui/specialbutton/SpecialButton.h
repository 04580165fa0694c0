#pragma once
// SpecialButton: the push button of the game's screens. An ordinary Button plus
//   - a springy press: the ScaleTarget shrinks to 0.95 x its scale while pressed (0.05 s), and on
//     release overshoots to 1.05 (0.05 s) and settles back to 1.0 (0.05 s), keeping the point
//     AnimationPivot of the target in place. The working scales are taken at the first press.
//     A press that begins while the button is not interactable does not animate, even if it ends
//     when it is; one that ends after the button went off settles back without the overshoot.
//     At the lowest graphics quality the button does not animate.
//   - an optional long press (HandlesLongPress): the pointer held LongPressTimeout seconds raises
//     onLongPress, and the click that ends that press is not delivered.
//   - on every click the ClickSound (CSound) and the VibroType vibration (CVibrationsManager),
//     also after a long press; nothing is requested before both contracts are resolved.
//   - before-click callbacks, run just before each delivered click.
//   - lock owners: Lock(true, owner) switches the button off until every owner has unlocked it.
// Lifecycle handlers are the button's own; configure the public fields in the template.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "contracts/CSound.h"
#include "contracts/CVibrationsManager.h"
#include "gui/guipool/Pool.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace kelvane::ui::tutorial {

class SpecialButton : public platform::ui::Button, public gui::guipool::IPoolable {
public:
    using Action = std::function<void()>;

    // Authored values.
    std::string TutorialName;
    bool LockOnBatch = true;            // stored only
    bool DesaturateTextOnLock = false;  // stored only
    bool HandlesLongPress = false;
    float LongPressTimeout = 1.0f;  // seconds of game time
    hypercasual::SoundType ClickSound = hypercasual::SoundType::ButtonClick;
    std::int32_t VibroType = 5;
    platform::Weak<platform::ui::RectTransform> ScaleTarget;  // own transform when unset
    bool EnableAnimation = true;
    glm::vec2 AnimationPivot{0.5f, 0.5f};
    glm::vec3 _settingMinAnimationScale{0.95f};
    glm::vec3 _settingNormalAnimationScale{1.0f};
    glm::vec3 _settingMaxAnimationScale{1.05f};

    platform::Signal<> onLongPress;

    void SetButtonName(std::string name) { TutorialName = std::move(name); }
    // Adds or removes a lock owner (null is refused); the component is enabled exactly when no
    // owner holds it.
    void Lock(bool locked, const void* lockOwner);
    bool IsLocked() const { return !_locks.empty(); }

    // Callbacks are told apart by the returned id; RemoveBeforeClickListner takes that id.
    int AddBeforeClickListner(Action action);
    void RemoveBeforeClickListner(int id);
    // The same as a subscription that removes the callback when disposed.
    [[nodiscard]] platform::Subscription beforeClick(Action action);

    void OnPointerDown(platform::ui::PointerEventData& eventData) override;
    void OnPointerUp(platform::ui::PointerEventData& eventData) override;
    void OnPointerClick(platform::ui::PointerEventData& eventData) override;
    void OnPointerExit(platform::ui::PointerEventData& eventData) override;

    void OnLongPress();

    // Scales the target from `from` to `to` over `time` seconds (game time), moving it so that the
    // AnimationPivot point stays put; stops the previous animation. Ends exactly at `to`.
    void StartScaleAnimation(glm::vec3 from, glm::vec3 to, float time, Action onFinish);
    void StopScaleAnimation();
    // Puts a pressed target back at its normal scale and position.
    void ResetPressed();

    void OnSpawn() override {}
    void OnUnspawn() override {}

    // State, for inspection.
    bool PointerPressed() const { return _pointerPressed; }
    bool Held() const { return _held; }
    bool IsScaleAnimating() const { return _scaleRunning; }
    glm::vec3 MinAnimationScale() const { return _minAnimationScale; }
    glm::vec3 NormalAnimationScale() const { return _normalAnimationScale; }
    glm::vec3 MaxAnimationScale() const { return _maxAnimationScale; }
    bool HasServices() const { return _sound && _vibro; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Task<> ResolveServices();
    platform::Task<> ScaleRoutine(glm::vec3 from, glm::vec3 to, float time, Action onFinish);
    platform::ui::RectTransform* Target();
    // Anchored position that keeps AnimationPivot in place when the scale goes from c to s.
    glm::vec2 CorrectedPosition(glm::vec3 c, glm::vec3 s);
    void CancelLongPress() { _longPressTimer.Dispose(); }

    std::vector<const void*> _locks;
    bool _held = false;
    struct BeforeClick {
        int id;
        Action action;
    };
    std::shared_ptr<std::vector<BeforeClick>> _beforeClick = std::make_shared<std::vector<BeforeClick>>();
    int _nextBeforeClickId = 1;
    std::shared_ptr<hypercasual::CSound> _sound;
    std::shared_ptr<modules::CVibrationsManager> _vibro;
    glm::vec3 _minAnimationScale{0.0f};
    glm::vec3 _normalAnimationScale{0.0f};
    glm::vec3 _maxAnimationScale{0.0f};
    bool _pointerPressed = false;
    bool _pressShrank = false;  // the current press started the shrink
    platform::Subscription _scaleAnimation;
    bool _scaleRunning = false;
    platform::Subscription _longPressTimer;
    platform::Subscription _resolving;
};

}  // namespace kelvane::ui::tutorial
