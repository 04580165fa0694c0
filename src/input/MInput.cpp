/*
 * Turns the pointer events of one surface into swipes, taps, holds, two joysticks, pointer
 * movement and drag events on a CInput contract. OnEnable scales the joystick distances,
 * subscribes the handlers and registers the contract last. The handlers of a gesture pass state to
 * one another through fields, so a pointer down has to come before the drags that measure from it.
 * Swipes also depend on time: delayed copies of the drag positions feed a per-frame test that
 * restarts a stroke when the pointer slows down.
 */
#include "input/MInput.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "core/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/Screen.h"

namespace tarnwick::common::input {

using platform::Engine;
using platform::ui::PointerEventTrigger;
using platform::ui::Screen;

namespace {
// How long the pointer may rest before its movement reads zero, seconds.
constexpr float kPointerMovementTimeout = 0.01f;

// A ratio of areas, not of side lengths: a 960 x 540 screen gives 518400 / 2073600 = 0.25, so an
// authored distance of 150 becomes 37.5 pixels.
float ScreenAreaFactor() {
    return static_cast<float>(Screen::width()) * static_cast<float>(Screen::height()) / MInput::kReferenceScreenArea;
}
// Only an exact zero is replaced, by one pixel; a negative distance passes through unchanged.
float MaxDistance(float scaled) { return scaled == 0.0f ? 1.0f : scaled; }
}  // namespace

double MInput::Now() { return Engine::Current().GameTime(); }

// With p = (30, 40), a = (10, 10) and OnlyX the result is (30, 10), so an offset taken from the
// anchor afterwards has no y part.
glm::vec2 MInput::ApplyAxes(glm::vec2 p, glm::vec2 a, ActiveAxes axes) {
    if (axes == ActiveAxes::OnlyX) p.y = a.y;
    if (axes == ActiveAxes::OnlyY) p.x = a.x;
    return p;
}

// Example with a dead zone of 10 and a maximum of 150: an offset of (0, 80) has length 80, the
// amount is (80 - 10) / 140 = 0.5, and the output is (0, 0.5).
glm::vec2 MInput::JoystickOutput(glm::vec2 p, glm::vec2 a, ActiveAxes axes, float minDistance, float maxDistance) {
    p = ApplyAxes(p, a, axes);
    const glm::vec2 offset = p - a;
    const float distance = glm::length(offset);
    // The separate test for zero protects the division by distance below when the dead zone itself
    // is zero.
    if (distance < minDistance || distance == 0.0f) return glm::vec2(0.0f);
    const float span = maxDistance - minDistance;
    // A span of zero or less gives full output as soon as the dead zone is left.
    const float amount = span > 0.0f ? std::clamp((distance - minDistance) / span, 0.0f, 1.0f) : 1.0f;
    return offset / distance * amount;
}

// The lambda keeps a raw `this`, so the subscription must not outlive the component; holding it in
// the lifetime bag lets OnDisable end it.
void MInput::Bind(platform::Signal<PointerEventData>& event, void (MInput::*handler)(const PointerEventData&)) {
    _lifetimeDisposables.Add(event.Subscribe([this, handler](const PointerEventData& e) { (this->*handler)(e); }));
}

void MInput::OnEnable() {
    _contract = CInput::Get(this, "");

    PointerEventTrigger* surface = nullptr;
    // Without a live image, surface stays null: no handler is bound, yet the contract is still set
    // up and registered.
    if (platform::ui::Image* image = _inputImage.Get()) {
        platform::GameObject* object = image->gameObject();
        surface = object->GetComponent<PointerEventTrigger>();
        if (!surface) surface = object->AddComponent<PointerEventTrigger>();
    }

    // Scaled copies: the authored values stay as they are, so enabling again does not scale twice.
    const float factor = ScreenAreaFactor();
    _sMin = _sJoystickMinInputDistanceFromAnchor * factor;
    _sMax = MaxDistance(_sJoystickMaxInputDistanceFromAnchor * factor);
    _dMin = _dJoystickMinInputDistanceFromAnchor * factor;
    _dMax = MaxDistance(_dJoystickMaxInputDistanceFromAnchor * factor);
    _anchorMax = MaxDistance(_anchorPointMaxDistance * factor);
    _anchorVelocity = _anchorPointVelocity * factor;

    // OnDisable does not touch the joystick flags, so both are cleared here, before the contract
    // is registered.
    _contract->StaticJoystickInputActive.Set(false);
    if (_usePresetAnchorPosition) {
        if (platform::ui::RectTransform* anchor = _presetAnchor.Get()) {
            // Read once per enable: moving the rectangle later does not move the joystick. Pointer
            // positions are subtracted from this point, so both must be in the same coordinate
            // space.
            const glm::vec3 position = anchor->position();
            _staticAnchor = glm::vec2(position.x, position.y);
        }
        _contract->StaticJoystickInputStartPoint.Set(_staticAnchor);
    }
    _contract->DynamicJoystickInputActive.Set(false);

    if (surface) {
        // The binding order is the order the handlers of one event run in.
        Bind(surface->onPointerDown, &MInput::SwipeDown);
        Bind(surface->onDrag, &MInput::SwipeDrag);
        Bind(surface->onPointerUp, &MInput::SwipeUp);

        Bind(surface->onPointerDown, &MInput::HoldDown);
        Bind(surface->onPointerUp, &MInput::HoldUp);

        Bind(surface->onPointerDown, &MInput::TapDown);
        Bind(surface->onPointerUp, &MInput::TapUp);

        // This joystick listens to both pointer up and end of drag because its two modes end
        // differently: with a preset anchor it is active from press to release, otherwise from
        // begin to end of drag.
        Bind(surface->onPointerDown, &MInput::StaticDown);
        Bind(surface->onBeginDrag, &MInput::StaticBeginDrag);
        Bind(surface->onDrag, &MInput::StaticDrag);
        Bind(surface->onPointerUp, &MInput::StaticUp);
        Bind(surface->onEndDrag, &MInput::StaticEndDrag);

        Bind(surface->onPointerDown, &MInput::MovementDown);
        Bind(surface->onDrag, &MInput::MovementDrag);
        Bind(surface->onPointerUp, &MInput::MovementUp);

        // There is no pointer up handler here, since this joystick becomes active at the beginning
        // of a drag and a press alone never activates it.
        Bind(surface->onPointerDown, &MInput::DynamicDown);
        Bind(surface->onBeginDrag, &MInput::DynamicBeginDrag);
        Bind(surface->onDrag, &MInput::DynamicDrag);
        Bind(surface->onEndDrag, &MInput::DynamicEndDrag);

        Bind(surface->onBeginDrag, &MInput::DragBegin);
        Bind(surface->onDrag, &MInput::Drag);
        Bind(surface->onEndDrag, &MInput::DragEnd);
    }

    // Registration comes last so that whoever resolves the contract finds its flags, start point
    // and rectangle already set.
    _contract->Rect.Set(_inputRectTransform);
    _lifetimeDisposables.Add(Modules::All().Register(_contract));
}

// Bindings and the registration share the lifetime bag. Timers and frame ticks that start and stop
// within a stroke have holders of their own, so each of those has to be emptied here as well.
void MInput::OnDisable() {
    _lifetimeDisposables.Clear();
    _absenceOfPointerHorizontalMovementDisposable.Clear();
    _absenceOfPointerVerticalMovementDisposable.Clear();
    _absenceOfPointerMovementDisposable.Clear();
    _delayedPositions.clear();
    _dynamicFrameTick.Dispose();
}

// --- swipes ---

void MInput::SwipeDown(const PointerEventData& e) {
    // Current and look-back positions start out equal, and the zero counts select the first-swipe
    // sensitivities for the new stroke.
    _currentPointerPosition.Set(e.position);
    _pointerPositionTimeAgo.Set(e.position);
    _horizontalSwipesCount = 0;
    _verticalSwipesCount = 0;
    _swipeStartPositionX = e.position.x;
    _swipeStartPositionY = e.position.y;
    StartRearmTests();
}

// Clearing first keeps a second press from stacking another pair of tests. The delay matters
// because the look-back value is still the press position at the start, and a slow beginning would
// pass for a rest.
void MInput::StartRearmTests() {
    _absenceOfPointerHorizontalMovementDisposable.Clear();
    _absenceOfPointerVerticalMovementDisposable.Clear();
    Engine& engine = Engine::Current();
    // Each test starts after the look-back time and then runs every frame until pointer up.
    _absenceOfPointerHorizontalMovementDisposable.Add(engine.After(_pointerPositionTimeAgoTime, [this] {
        // The tick goes into the same bag as the timer that starts it, so one Clear ends the axis
        // test whether it is still waiting or already running.
        _absenceOfPointerHorizontalMovementDisposable.Add(Engine::Current().OnUpdateTick().Subscribe([this](float) {
            // With a reset distance of 100, a pointer at x = 640 that was at 580 one look-back
            // time ago has moved 60, so the axis re-arms with its start at 640.
            if (std::abs(_currentPointerPosition.Value().x - _pointerPositionTimeAgo.Value().x) < _swipeResetDistance)
                RearmHorizontal();
        }));
    }));
    _absenceOfPointerVerticalMovementDisposable.Add(engine.After(_pointerPositionTimeAgoTime, [this] {
        _absenceOfPointerVerticalMovementDisposable.Add(Engine::Current().OnUpdateTick().Subscribe([this](float) {
            if (std::abs(_currentPointerPosition.Value().y - _pointerPositionTimeAgo.Value().y) < _swipeResetDistance)
                RearmVertical();
        }));
    }));
}

// A new stroke on that axis: first-swipe sensitivity, starting where the pointer was last seen.
void MInput::RearmHorizontal() {
    _horizontalSwipesCount = 0;
    // None differs from both directions, so the next horizontal move counts as a reversal
    // whichever way it goes.
    _swipeHorizontalDirection = SwipeDirection::None;
    _swipeStartPositionX = _currentPointerPosition.Value().x;
}

void MInput::RearmVertical() {
    _verticalSwipesCount = 0;
    _swipeVerticalDirection = SwipeDirection::None;
    _swipeStartPositionY = _currentPointerPosition.Value().y;
}

void MInput::SwipeDrag(const PointerEventData& e) {
    const glm::vec2 p = e.position;

    // A reversal re-arms the axis at the turning point (_currentPointerPosition still holds the
    // previous event's position here).
    if ((p.x > _previousDragPosition.x && _swipeHorizontalDirection != SwipeDirection::Right) ||
        (p.x < _previousDragPosition.x && _swipeHorizontalDirection != SwipeDirection::Left))
        RearmHorizontal();
    _swipeHorizontalDirection = e.delta.x > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    if ((p.y > _previousDragPosition.y && _swipeVerticalDirection != SwipeDirection::Up) ||
        (p.y < _previousDragPosition.y && _swipeVerticalDirection != SwipeDirection::Down))
        RearmVertical();
    _swipeVerticalDirection = e.delta.y > 0 ? SwipeDirection::Up : SwipeDirection::Down;
    _previousDragPosition = p;

    // This must come after the reversal checks: re-arming reads the old position as the new start,
    // and updating earlier would lose the travel of this event.
    _currentPointerPosition.Set(p);
    const float width = static_cast<float>(Screen::width());

    const float horizontalSensitivity =
        _horizontalSwipesCount == 0 ? _horizontalSwipeSensitivity : _secondHorizontalSwipeSensitivity;
    // On a screen 1920 wide the default first swipe needs 0.3 x 1920 = 576 pixels and each further
    // one 0.45 x 1920 = 864. The start moves to the pointer after a swipe, so one event fires at
    // most one swipe per axis.
    if (std::abs(p.x - _swipeStartPositionX) >= (1.0f - horizontalSensitivity) * width) {
        if (p.x > _swipeStartPositionX)
            _contract->OnSwipeRight.Fire();
        else
            _contract->OnSwipeLeft.Fire();
        ++_horizontalSwipesCount;
        _swipeStartPositionX = p.x;
    }

    // Vertical thresholds are taken from the width as well; only a second sensitivity of 0 uses
    // the height.
    float verticalThreshold = (1.0f - _verticalSwipeSensitivity) * width;
    // On 1920 x 1080, a further vertical swipe needs 864 pixels at the default sensitivity, but
    // 1080 when the second sensitivity is 0.
    if (_verticalSwipesCount > 0)
        verticalThreshold = _secondVerticalSwipeSensitivity != 0.0f ? (1.0f - _secondVerticalSwipeSensitivity) * width
                                                                    : static_cast<float>(Screen::height());
    if (std::abs(p.y - _swipeStartPositionY) >= verticalThreshold) {
        if (p.y > _swipeStartPositionY)
            _contract->OnSwipeUp.Fire();
        else
            _contract->OnSwipeDown.Fire();
        ++_verticalSwipesCount;
        _swipeStartPositionY = p.y;
    }

    // The look-back value trails the pointer by _pointerPositionTimeAgoTime.
    _delayedPositions.push_back(Engine::Current().After(_pointerPositionTimeAgoTime, [this, p] {
        // With a delay of 0.5 s, a drag position seen at 2.0 s becomes the look-back value at
        // about 2.5 s, where the re-arm tests compare it with the current pointer.
        _pointerPositionTimeAgo.Set(p);
        if (!_delayedPositions.empty()) _delayedPositions.pop_front();  // this timer, the oldest
    }));
}

void MInput::SwipeUp(const PointerEventData& e) {
    _currentPointerPosition.Set(e.position);
    // Without this the tests would go on after release, and once the look-back value had caught up
    // with the resting pointer they would re-arm the axes every frame.
    _absenceOfPointerHorizontalMovementDisposable.Clear();
    _absenceOfPointerVerticalMovementDisposable.Clear();
}

// --- hold and taps ---

void MInput::HoldDown(const PointerEventData&) {
    // The event fires before the flag changes, so a listener that reads IsPressed inside
    // OnHoldStarted still sees the earlier value; HoldUp keeps the same order.
    _contract->OnHoldStarted.Fire();
    _contract->IsPressed.Set(true);
    _holdStartTime = Now();
}

void MInput::HoldUp(const PointerEventData&) {
    // The subtraction is done in double and only the short difference is narrowed, which keeps the
    // duration precise after a long session.
    _contract->OnHoldReleased.Fire(static_cast<float>(Now() - _holdStartTime));
    _contract->IsPressed.Set(false);
}

// OnTap and the side taps fire on the press, without waiting for the release. The exact middle
// counts as left: a width of 1081 splits at 540, so x = 540 is left and 541 is right.
void MInput::TapDown(const PointerEventData& e) {
    _pressTime = Now();
    _pressPosition = e.position;
    _contract->OnTap.Fire();
    _contract->OnTapWithPosition.Fire(e.position);
    // The half width in whole pixels, as the tap zones have always been split.
    if (e.position.x > static_cast<float>(Screen::width() / 2))  // NOLINT(bugprone-integer-division)
        _contract->OnRightTap.Fire();
    else
        _contract->OnLeftTap.Fire();
}

void MInput::TapUp(const PointerEventData& e) {
    // Both limits are inclusive, and the distance is in real screen pixels, not scaled. Only the
    // press and release points are compared, so a pointer that wanders off and returns in time
    // still counts.
    if (Now() - _pressTime <= _timedTapTime && glm::length(e.position - _pressPosition) <= _timedTapDistance)
        _contract->OnTimedTap.Fire();
}

// --- static joystick ---

void MInput::StaticDown(const PointerEventData& e) {
    if (_usePresetAnchorPosition) {
        // The output is set before the flag, so a subscriber reacting to the flag already reads
        // the value of this press.
        _contract->CurrentStaticJoystickInput.Set(
            JoystickOutput(e.position, _staticAnchor, _sJoysticActiveAxes, _sMin, _sMax));
        _contract->StaticJoystickInputActive.Set(true);
        return;
    }
    // Without a preset, the press only places the anchor; output follows with the first drag
    // event.
    _staticAnchor = e.position;
    _contract->StaticJoystickInputStartPoint.Set(_staticAnchor);
}

void MInput::StaticBeginDrag(const PointerEventData&) {
    if (!_usePresetAnchorPosition) _contract->StaticJoystickInputActive.Set(true);
}

void MInput::StaticDrag(const PointerEventData& e) {
    // The anchor stays put for the whole stroke, however far the pointer travels, unlike that of
    // the dynamic joystick.
    _contract->CurrentStaticJoystickInput.Set(
        JoystickOutput(e.position, _staticAnchor, _sJoysticActiveAxes, _sMin, _sMax));
}

void MInput::StaticUp(const PointerEventData&) {
    if (_usePresetAnchorPosition) _contract->StaticJoystickInputActive.Set(false);
}

// The output keeps its last value; consumers look at the active flag first.
void MInput::StaticEndDrag(const PointerEventData&) {
    if (!_usePresetAnchorPosition) _contract->StaticJoystickInputActive.Set(false);
}

// --- pointer movement ---

void MInput::MovementDown(const PointerEventData& e) { _lastMovementPosition = e.position; }

void MInput::MovementDrag(const PointerEventData& e) {
    // This is the step since the previous event, not the travel since the press.
    _contract->CurrentPointerMovement.Set(e.position - _lastMovementPosition);
    _lastMovementPosition = e.position;
    // The old timer has to go first, or it would zero the movement just published.
    _absenceOfPointerMovementDisposable.Clear();
    _absenceOfPointerMovementDisposable.Add(Engine::Current().After(
        kPointerMovementTimeout, [this] { _contract->CurrentPointerMovement.Set(glm::vec2(0.0f)); }));
}

void MInput::MovementUp(const PointerEventData&) {
    _absenceOfPointerMovementDisposable.Clear();
    _contract->CurrentPointerMovement.Set(glm::vec2(0.0f));
}

// --- dynamic joystick ---

void MInput::DynamicDown(const PointerEventData& e) {
    _dynamicAnchor = e.position;
    // Placing the pointer on the anchor gives DynamicFrame a distance of zero until the first drag
    // event arrives.
    _dynamicPointer = e.position;
    _contract->DynamicJoystickInputStartPoint.Set(_dynamicAnchor);
}

void MInput::DynamicBeginDrag(const PointerEventData&) {
    _contract->DynamicJoystickInputActive.Set(true);
    // The tick lets the anchor keep moving while the pointer rests and no drag events arrive.
    if (_useSmoothAnchorMovement)
        _dynamicFrameTick = Engine::Current().OnUpdateTick().Subscribe([this](float) { DynamicFrame(); });
}

void MInput::DynamicDrag(const PointerEventData& e) {
    // The inactive axis is held at the anchor here, which is why JoystickOutput is called with
    // BothXY below.
    _dynamicPointer = ApplyAxes(e.position, _dynamicAnchor, _dJoysticActiveAxes);
    const glm::vec2 p = _dynamicPointer;
    // Without smoothing the anchor jumps to half the allowed distance behind the pointer: anchor
    // (0, 0), pointer (200, 0) and a limit of 180 put it at 200 - 90 = (110, 0).
    if (!_useSmoothAnchorMovement && glm::length(p - _dynamicAnchor) > _anchorMax)
        _dynamicAnchor = p + glm::normalize(_dynamicAnchor - p) * _anchorMax / 2.0f;
    _contract->DynamicJoystickInputStartPoint.Set(_dynamicAnchor);
    _contract->CurrentDynamicJoystickInput.Set(JoystickOutput(p, _dynamicAnchor, ActiveAxes::BothXY, _dMin, _dMax));
}

// The anchor creeps towards a pointer that is too far away.
void MInput::DynamicFrame() {
    const glm::vec2 offset = _dynamicPointer - _dynamicAnchor;
    const float distance = glm::length(offset);
    if (distance <= _anchorMax) return;
    // The step is per frame and does not depend on frame time. With a limit of 180 and a velocity
    // of 7, a distance of 200 shrinks to 193, 186 and 179, and then the anchor rests.
    _dynamicAnchor += offset / distance * _anchorVelocity;
    _contract->DynamicJoystickInputStartPoint.Set(_dynamicAnchor);
}

void MInput::DynamicEndDrag(const PointerEventData&) {
    // The tick ends before the output is zeroed and the flag dropped, so the anchor no longer
    // moves once the joystick reads inactive.
    _dynamicFrameTick.Dispose();
    _contract->CurrentDynamicJoystickInput.Set(glm::vec2(0.0f));
    _contract->DynamicJoystickInputActive.Set(false);
}

// --- drag events ---

// A drag begins where the pointer went down: its first move may already be its last (a quick flick,
// or moves a slow frame delivers as one), and measured from there it would have gone nowhere.
void MInput::DragBegin(const PointerEventData& e) { _contract->OnDragBegin.Fire(e.pressPosition); }
void MInput::Drag(const PointerEventData& e) { _contract->OnDrag.Fire(e.position); }
void MInput::DragEnd(const PointerEventData& e) { _contract->OnDragEnd.Fire(e.position); }

}  // namespace tarnwick::common::input
