#pragma once
// MInput: the input module. Listens to the pointer events of one input surface (`_inputImage`, an
// image that receives pointer rays; a PointerEventTrigger on its object carries the events) and
// publishes the gestures through CInput in Modules::All().
//
// Authored settings are the public fields below (defaults as the component starts with). Set them
// before the component is enabled. Joystick distances are given for a 1920 x 1080 reference screen
// and are scaled by screen area at enable; swipe thresholds are fractions of the screen width.
//
// Within one pointer event the gesture handlers run in a fixed order: swipe, hold, tap, static
// joystick, pointer movement, dynamic joystick, drag events. Per-frame work runs only while a
// pointer is down (swipe re-arm tests) or the dynamic joystick is active. Disabling withdraws the
// contract and stops every timer. Main thread only.
#include <deque>
#include <memory>
#include <glm/vec2.hpp>

#include "contracts/CInput.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace tarnwick::common::input {

class MInput : public platform::Component {
public:
    enum class ActiveAxes { OnlyX = 0, OnlyY = 1, BothXY = 2 };
    enum class SwipeDirection { None = 0, Right = 1, Left = 2, Up = 3, Down = 4 };

    // The reference screen area the joystick distances are authored for (1920 x 1080 pixels).
    static constexpr float kReferenceScreenArea = 2073600.0f;

    // --- authored settings ---
    platform::Weak<platform::ui::Image> _inputImage;                  // the input surface
    platform::Weak<platform::ui::RectTransform> _inputRectTransform;  // published as CInput::Rect
    float _horizontalSwipeSensitivity = 0.7f;                         // first threshold: (1 - this) x screen width
    float _verticalSwipeSensitivity = 0.7f;                           // first threshold: (1 - this) x screen width
    float _secondHorizontalSwipeSensitivity = 0.55f;                  // further swipes in one stroke
    float _secondVerticalSwipeSensitivity = 0.55f;                    // 0: a whole screen height
    float _swipeResetDistance = 100;                                  // pixels
    float _pointerPositionTimeAgoTime = 0.5f;                         // seconds
    float _timedTapTime = 0.3f;                                       // seconds
    float _timedTapDistance = 40;                                     // pixels
    ActiveAxes _sJoysticActiveAxes = ActiveAxes::BothXY;
    float _sJoystickMinInputDistanceFromAnchor = 10;   // pixels at the reference screen
    float _sJoystickMaxInputDistanceFromAnchor = 150;  // pixels at the reference screen
    bool _usePresetAnchorPosition = false;
    platform::Weak<platform::ui::RectTransform> _presetAnchor;
    ActiveAxes _dJoysticActiveAxes = ActiveAxes::BothXY;
    float _dJoystickMinInputDistanceFromAnchor = 10;
    float _dJoystickMaxInputDistanceFromAnchor = 150;
    float _anchorPointMaxDistance = 180;
    bool _useSmoothAnchorMovement = true;
    float _anchorPointVelocity = 7;  // pixels per frame

    // The contract (null before the first enable).
    const std::shared_ptr<CInput>& Contract() const { return _contract; }

    // Joystick output for pointer `p` and anchor `a`: the axes applied to p, zero inside the dead
    // zone `minDistance`, else the unit direction times the travel beyond the dead zone as a
    // fraction of (maxDistance - minDistance), clamped to 0..1.
    static glm::vec2 JoystickOutput(glm::vec2 p, glm::vec2 a, ActiveAxes axes, float minDistance, float maxDistance);
    // `p` with the axes that are not active held at the anchor's coordinate.
    static glm::vec2 ApplyAxes(glm::vec2 p, glm::vec2 a, ActiveAxes axes);

    // Joystick distances in use (the authored ones scaled to the screen at enable).
    float ScaledStaticMinDistance() const { return _sMin; }
    float ScaledStaticMaxDistance() const { return _sMax; }
    float ScaledDynamicMinDistance() const { return _dMin; }
    float ScaledDynamicMaxDistance() const { return _dMax; }
    float ScaledAnchorPointMaxDistance() const { return _anchorMax; }
    float ScaledAnchorPointVelocity() const { return _anchorVelocity; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    using PointerEventData = platform::ui::PointerEventData;

    // Subscribes `handler` to one pointer event of the surface, for the enabled period.
    void Bind(platform::Signal<PointerEventData>& event, void (MInput::*handler)(const PointerEventData&));

    void SwipeDown(const PointerEventData& e);
    void SwipeDrag(const PointerEventData& e);
    void SwipeUp(const PointerEventData& e);
    void RearmHorizontal();
    void RearmVertical();
    void StartRearmTests();

    void HoldDown(const PointerEventData& e);
    void HoldUp(const PointerEventData& e);
    void TapDown(const PointerEventData& e);
    void TapUp(const PointerEventData& e);

    void StaticDown(const PointerEventData& e);
    void StaticBeginDrag(const PointerEventData& e);
    void StaticDrag(const PointerEventData& e);
    void StaticUp(const PointerEventData& e);
    void StaticEndDrag(const PointerEventData& e);

    void MovementDown(const PointerEventData& e);
    void MovementDrag(const PointerEventData& e);
    void MovementUp(const PointerEventData& e);

    void DynamicDown(const PointerEventData& e);
    void DynamicBeginDrag(const PointerEventData& e);
    void DynamicDrag(const PointerEventData& e);
    void DynamicEndDrag(const PointerEventData& e);
    void DynamicFrame();

    void DragBegin(const PointerEventData& e);
    void Drag(const PointerEventData& e);
    void DragEnd(const PointerEventData& e);

    static double Now();

    std::shared_ptr<CInput> _contract;
    platform::DisposableBag _lifetimeDisposables;

    // Swipes
    int _horizontalSwipesCount = 0;
    int _verticalSwipesCount = 0;
    float _swipeStartPositionX = 0;
    float _swipeStartPositionY = 0;
    SwipeDirection _swipeHorizontalDirection = SwipeDirection::None;
    SwipeDirection _swipeVerticalDirection = SwipeDirection::None;
    platform::ObservableValue<glm::vec2> _currentPointerPosition{glm::vec2(0.0f)};
    platform::ObservableValue<glm::vec2> _pointerPositionTimeAgo{glm::vec2(0.0f)};
    glm::vec2 _previousDragPosition{0.0f};  // kept from one stroke to the next
    // Drag positions on their way to _pointerPositionTimeAgo, oldest first (all share one delay).
    std::deque<platform::Subscription> _delayedPositions;
    platform::DisposableBag _absenceOfPointerHorizontalMovementDisposable;
    platform::DisposableBag _absenceOfPointerVerticalMovementDisposable;

    // Taps and hold
    double _pressTime = 0;
    glm::vec2 _pressPosition{0.0f};
    double _holdStartTime = 0;

    // Static joystick
    glm::vec2 _staticAnchor{0.0f};
    float _sMin = 0, _sMax = 1;

    // Pointer movement
    glm::vec2 _lastMovementPosition{0.0f};
    platform::DisposableBag _absenceOfPointerMovementDisposable;

    // Dynamic joystick
    glm::vec2 _dynamicAnchor{0.0f};
    glm::vec2 _dynamicPointer{0.0f};
    float _dMin = 0, _dMax = 1, _anchorMax = 1, _anchorVelocity = 0;
    platform::Subscription _dynamicFrameTick;
};

}  // namespace tarnwick::common::input
