#pragma once
// CInput: the gestures of the input module, published by MInput in Modules::All().
// Positions are screen pixels (origin bottom-left, y up). Signals never replay; the observable
// values give their current value to a new subscriber.
//   Taps      OnTap, OnLeftTap / OnRightTap (by screen half), OnTapWithPosition: at pointer down.
//             OnTimedTap: at pointer up, after a short press that hardly moved.
//   Swipes    OnSwipeUp / Down / Left / Right, several per stroke.
//   Hold      OnHoldStarted at pointer down, OnHoldReleased(seconds held) at pointer up; IsPressed.
//   Movement  CurrentPointerMovement: pointer travel since the previous drag event; zero when it stops.
//   Joysticks static (fixed or press anchor) and dynamic (trailing anchor): active flag, anchor and
//             output of length 0..1.
//   Drag      OnDragBegin with where the pointer went down, OnDrag / OnDragEnd with the pointer
//             position.
//   Rect      the rectangle of the input surface.
#include <glm/vec2.hpp>

#include "core/Contract.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/ui/RectTransform.h"

namespace tarnwick::common::input {

class CInput : public Contract<CInput> {
public:
    platform::Signal<> OnTap;
    platform::Signal<> OnLeftTap;
    platform::Signal<> OnRightTap;
    platform::Signal<> OnTimedTap;
    platform::Signal<glm::vec2> OnTapWithPosition;
    platform::Signal<> OnSwipeUp;
    platform::Signal<> OnSwipeDown;
    platform::Signal<> OnSwipeLeft;
    platform::Signal<> OnSwipeRight;
    platform::Signal<> OnHoldStarted;
    platform::Signal<float> OnHoldReleased;  // seconds held
    platform::ObservableValue<bool> IsPressed{false};
    platform::ObservableValue<glm::vec2> CurrentPointerMovement{glm::vec2(0.0f)};
    platform::ObservableValue<bool> StaticJoystickInputActive{false};
    platform::ObservableValue<glm::vec2> StaticJoystickInputStartPoint{glm::vec2(0.0f)};
    platform::ObservableValue<glm::vec2> CurrentStaticJoystickInput{glm::vec2(0.0f)};
    platform::ObservableValue<bool> DynamicJoystickInputActive{false};
    platform::ObservableValue<glm::vec2> DynamicJoystickInputStartPoint{glm::vec2(0.0f)};
    platform::ObservableValue<glm::vec2> CurrentDynamicJoystickInput{glm::vec2(0.0f)};
    platform::ObservableValue<platform::Weak<platform::ui::RectTransform>> Rect;
    platform::Signal<glm::vec2> OnDragBegin;
    platform::Signal<glm::vec2> OnDrag;
    platform::Signal<glm::vec2> OnDragEnd;
};

}  // namespace tarnwick::common::input
