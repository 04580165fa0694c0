/*
 * Drives a push button's press feedback, long press, click callbacks and owner-based locking on
 * top of the platform Button. Pointer down arms a long-press timer and starts a shrink; pointer up
 * disarms the timer and chains two more scale steps, each started from the previous one's finish
 * callback. A single scale routine exists at a time, so starting a step stops the one before it.
 * The flags set at pointer down decide what pointer up, the click and a disable in mid-press do
 * later. Sound and vibration contracts are fetched by a background routine that is started on
 * enable and dropped on disable.
 */
#include "gui/specialbutton/SpecialButton.h"

#include <algorithm>

#include "core/Container.h"
#include "platform/Async.h"
#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/device/Application.h"

namespace kelvane::ui::tutorial {

using platform::ui::PointerEventData;
using platform::ui::RectTransform;

namespace {
constexpr float kPressTime = 0.05f;  // seconds of each step of the press animation
}

void SpecialButton::Awake() {
    Button::Awake();
    if (!ScaleTarget) ScaleTarget = dynamic_cast<RectTransform*>(transform());
}

void SpecialButton::OnEnable() {
    Button::OnEnable();
    // A disable drops an unfinished resolve, so the next enable starts it again; contracts already
    // found are kept and not requested twice.
    if (!HasServices() && !_resolving.IsActive()) _resolving = platform::StartRoutine(ResolveServices());
}

void SpecialButton::Start() {
    if (platform::QualitySettings::GetQualityLevel() == 0) EnableAnimation = false;
}

void SpecialButton::OnDisable() {
    CancelLongPress();
    _resolving.Dispose();
    // The routine must stop before ResetPressed, or its next frame could overwrite the restored
    // scale and position.
    StopScaleAnimation();
    ResetPressed();
    Button::OnDisable();
}

void SpecialButton::OnDestroy() {
    CancelLongPress();
    _resolving.Dispose();
    StopScaleAnimation();
    _beforeClick->clear();
    Button::OnDestroy();
}

platform::Task<> SpecialButton::ResolveServices() {
    if (!_sound) _sound = co_await tarnwick::common::App::Common().ResolveAsync<hypercasual::CSound>();
    if (!_vibro) _vibro = co_await tarnwick::common::Modules::All().ResolveAsync<modules::CVibrationsManager>();
}

// Owners form a set compared by address: locking twice with the same owner counts once. With A, A
// and B locked, one unlock by A leaves B, and the button stays off until B unlocks.
void SpecialButton::Lock(bool locked, const void* lockOwner) {
    if (!lockOwner) throw platform::ArgumentNullError("lockOwner");
    auto it = std::find(_locks.begin(), _locks.end(), lockOwner);
    if (locked) {
        if (it == _locks.end()) _locks.push_back(lockOwner);
    } else if (it != _locks.end()) {
        _locks.erase(it);
    }
    SetEnabled(_locks.empty());
}

int SpecialButton::AddBeforeClickListner(Action action) {
    if (!action) throw platform::ArgumentNullError("action");
    const int id = _nextBeforeClickId++;
    _beforeClick->push_back({id, std::move(action)});
    return id;
}

void SpecialButton::RemoveBeforeClickListner(int id) {
    auto& list = *_beforeClick;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const BeforeClick& b) { return b.id == id; }), list.end());
}

platform::Subscription SpecialButton::beforeClick(Action action) {
    const int id = AddBeforeClickListner(std::move(action));
    // The subscription holds the list weakly, so it may outlive the button; disposing it then does
    // nothing.
    std::weak_ptr<std::vector<BeforeClick>> weak = _beforeClick;
    return platform::Subscription::FromAction([weak, id] {
        if (auto list = weak.lock())
            list->erase(std::remove_if(list->begin(), list->end(), [id](const BeforeClick& b) { return b.id == id; }),
                        list->end());
    });
}

void SpecialButton::OnPointerDown(PointerEventData& eventData) {
    if (HandlesLongPress) {
        _held = false;
        CancelLongPress();
        platform::Weak<SpecialButton> self(this);
        _longPressTimer = platform::Engine::Current().After(LongPressTimeout, [self] {
            if (auto* button = self.Get()) button->OnLongPress();
        });
    }
    Button::OnPointerDown(eventData);
    // Cleared ahead of the early returns, so a press that does not animate cannot inherit the flag
    // from an earlier one.
    _pressShrank = false;
    if (!EnableAnimation || !IsInteractable()) return;
    auto* target = Target();
    if (!target) return;
    _pointerPressed = true;
    _pressShrank = true;
    // Zero marks scales not yet taken. They are captured once: a target at scale 2 with the
    // default settings gives 2 normal, 1.9 minimum and 2.1 maximum, and later outside changes to
    // its scale are not picked up.
    if (_normalAnimationScale == glm::vec3(0.0f)) {
        _normalAnimationScale = _settingNormalAnimationScale * target->localScale();
        _minAnimationScale = _settingMinAnimationScale * _normalAnimationScale;
        _maxAnimationScale = _settingMaxAnimationScale * _normalAnimationScale;
    }
    StartScaleAnimation(_normalAnimationScale, _minAnimationScale, kPressTime, nullptr);
}

void SpecialButton::OnPointerUp(PointerEventData& eventData) {
    if (HandlesLongPress) CancelLongPress();
    Button::OnPointerUp(eventData);
    // Only a press that shrank the button springs it back: one that began while the button took
    // no input has no working scales to spring between (they are all zero before the first).
    if (!EnableAnimation || !_pressShrank || !Target()) return;
    _pressShrank = false;
    platform::Weak<SpecialButton> self(this);
    if (!IsInteractable()) {
        // Switched off during the press: back to normal without the overshoot.
        StartScaleAnimation(Target()->localScale(), _normalAnimationScale, kPressTime, [self] {
            if (auto* b = self.Get()) b->_pointerPressed = false;
        });
        return;
    }
    // _pointerPressed stays set until the last step ends, so a disable during the spring-back
    // still makes ResetPressed restore the target.
    StartScaleAnimation(_minAnimationScale, _maxAnimationScale, kPressTime, [self] {
        auto* button = self.Get();
        if (!button) return;
        button->StartScaleAnimation(button->_maxAnimationScale, button->_normalAnimationScale, kPressTime, [self] {
            if (auto* b = self.Get()) b->_pointerPressed = false;
        });
    });
}

void SpecialButton::OnPointerExit(PointerEventData& eventData) {
    CancelLongPress();
    Button::OnPointerExit(eventData);
}

void SpecialButton::OnLongPress() {
    _longPressTimer.Dispose();
    // Stays set after release, since the click that follows reads it; the next pointer down clears
    // it.
    _held = true;
    onLongPress.Fire();
}

void SpecialButton::OnPointerClick(PointerEventData& eventData) {
    if (!HandlesLongPress || !_held) {
        // A callback may remove itself or others: run over a copy.
        const auto callbacks = *_beforeClick;
        // A callback removed by an earlier one still runs for this click, and one added here waits
        // for the next.
        for (const auto& b : callbacks) b.action();
        Button::OnPointerClick(eventData);
    }
    if (_sound) _sound->PlaySound.Fire(ClickSound);
    if (_vibro) _vibro->PlayVibration.Fire(VibroType);
}

RectTransform* SpecialButton::Target() {
    if (!ScaleTarget) ScaleTarget = dynamic_cast<RectTransform*>(transform());
    return ScaleTarget.Get();
}

// Scaling happens around the target's own pivot, so the position shifts to compensate. For a 200 x
// 100 target with pivot (0, 0) and AnimationPivot (0.5, 0.5), going from 1.0 to 0.95 adds (5,
// 2.5). Equal pivots give no shift. The caller must have checked that the target exists.
glm::vec2 SpecialButton::CorrectedPosition(glm::vec3 c, glm::vec3 s) {
    auto* target = Target();
    const glm::vec2 delta(c.x - s.x, c.y - s.y);
    return target->anchoredPosition() + delta * target->size() * (AnimationPivot - target->pivot());
}

void SpecialButton::StartScaleAnimation(glm::vec3 from, glm::vec3 to, float time, Action onFinish) {
    StopScaleAnimation();
    if (!Target()) return;
    _scaleRunning = true;
    _scaleAnimation = platform::StartRoutine(ScaleRoutine(from, to, time, std::move(onFinish)));
}

void SpecialButton::StopScaleAnimation() {
    _scaleRunning = false;
    _scaleAnimation.Dispose();
}

platform::Task<> SpecialButton::ScaleRoutine(glm::vec3 from, glm::vec3 to, float time, Action onFinish) {
    float elapsed = 0.0f;
    float progress = 0.0f;
    // Both end positions are worked out once, before the first scale change, because the
    // correction depends on the current scale and position.
    const glm::vec2 positionFrom = CorrectedPosition(Target()->localScale(), from);
    const glm::vec2 positionTo = CorrectedPosition(Target()->localScale(), to);
    const glm::vec2 move = positionTo - positionFrom;
    const bool moving = glm::dot(move, move) >= 0.001f;
    while (progress <= 1.0f) {
        auto* target = Target();
        if (!target) co_return;
        // The loop ends only after a pass with progress above 1, which clamps to exactly `to`.
        // With 0.05 s and 0.02 s frames, progress runs 0, 0.4, 0.8, 1.2. A time of zero gives 2,
        // so a single pass jumps to the end.
        progress = time > 0 ? elapsed / time : 2.0f;
        const float t = std::clamp(progress, 0.0f, 1.0f);
        target->SetLocalScale(from + (to - from) * t);
        if (moving) target->SetAnchoredPosition(positionFrom + move * t);
        elapsed += platform::Engine::Current().time().deltaTime;
        co_await platform::NextFrame();
    }
    // Cleared before the callback, which may start the next step and set it again.
    _scaleRunning = false;
    // The callback may start the next step, which stops this routine from inside: that is safe.
    if (onFinish) onFinish();
}

void SpecialButton::ResetPressed() {
    _pressShrank = false;
    if (!_pointerPressed) return;
    _pointerPressed = false;
    auto* target = Target();
    if (!target) return;
    // Position goes first: the correction reads the current scale, and once the normal scale is
    // set the difference would be zero.
    target->SetAnchoredPosition(CorrectedPosition(target->localScale(), _normalAnimationScale));
    target->SetLocalScale(_normalAnimationScale);
}

}  // namespace kelvane::ui::tutorial
