#pragma once
// CustomHorizontalScroller: turns horizontal drags into an endlessly wrapping scroll position in
// [0, 1) (NormalizedValue), with inertia after release and an optional magnet that pulls the
// position to a target along the shortest way round the ring. It also tells a tap (Click) from a
// drag, and reports a short, slow flick as a step request (ScrollToNext with +1 or -1).
// Drag speeds are in physical units (inches of screen, scaled to a 1920-pixel reference), so the
// feel is the same on every screen. It only computes the position; whoever shows the items reads
// NormalizedValue. Put it on an object with a pointer-ray target (an Image).
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Reactive.h"
#include "platform/ui/PointerEvents.h"

namespace kelvane::gui {

class CustomHorizontalScroller : public platform::Component,
                                 public platform::ui::IPointerDownHandler,
                                 public platform::ui::IPointerUpHandler,
                                 public platform::ui::IDragHandler,
                                 public platform::ui::IEndDragHandler {
public:
    // Pixels of the reference screen width the drag speed is scaled to.
    static constexpr float kReferenceWidth = 1920.0f;

    // Authored values.
    float _clickThreshold = 100.0f;           // largest squared pointer travel (pixels^2) of a click
    float _clickTime = 0.25f;                 // longest press (s) that is a click
    float _smallScrollTime = 0.5f;            // longest press (s) that is a step flick
    float _sideClickVelocity = 0.0f;          // stored only
    float _sensitivity = 1.0f;                // drag speed -> scroll speed while dragging
    float _inertia = 0.5f;                    // time constant (s) of free coasting; smaller stops sooner
    float _highVelocityThreshold = 1.0f;      // scroll speed at or above which the scroller is flung
    float _nextCardVelocityThreshold = 0.0f;  // stored only
    float _dragForce = 1.0f;                  // factor on the scroll speed at release
    bool _useMagnet = false;
    float _magnetPower = 0.1f;        // largest single correction of CalculateMagneticOffset
    float _decelerationRate = 1.0f;   // strength of the magnet's pull on the speed
    float _minDistanceToDrag = 0.0f;  // stored only
    float _minVelocityToDrag = 0.0f;  // stored only
    float _magnetPosition = 0.0f;     // the magnet's target, 0..1

    // The scroll position, 0..1, wrapping.
    float NormalizedValue = 0.0f;

    // A click at that screen position (z = 0).
    platform::Signal<glm::vec3> Click;
    // A step flick; the argument is the sign of the scroll speed (+1 or -1).
    platform::Signal<float> ScrollToNext;

    CustomHorizontalScroller();

    // Scroll speed in position units per second.
    float Velocity() const { return _velocity; }
    void SetVelocity(float velocity) { _velocity = velocity; }
    // Flung: fast enough that neither the magnet nor a step flick applies.
    bool HighVelocity() const;
    bool Dragging() const { return _dragging; }

    // The latest drag movement in reference units (pixels x 1920 / (dpi x screen width)).
    float dragDelta() const;
    // Sets the latest drag movement in pixels.
    void SetDragDelta(float pixels) { _dragDelta = pixels; }

    // Targets `position` (clamped to 0..1) and switches the magnet on.
    void SetMagnetPosition(float position);
    // 0 without the magnet; else the wrapped offset to the target, limited to _magnetPower.
    float CalculateMagneticOffset() const;
    // The shortest signed way from NormalizedValue to the magnet along the ring (-0.5..0.5).
    float WrappedMagnetOffset() const;

    void OnPointerDown(platform::ui::PointerEventData& eventData) override;
    void OnPointerUp(platform::ui::PointerEventData& eventData) override;
    void OnDrag(platform::ui::PointerEventData& eventData) override;
    void OnEndDrag(platform::ui::PointerEventData& eventData) override;

    // One step of the late-frame motion over `dt` seconds (LateUpdate calls it with the frame time).
    void Step(float dt);

protected:
    void LateUpdate() override;

private:
    // Screen dpi x width: pixels to the physical reference unit.
    static float PhysicalScale();
    static float Wrap01(float value);
    static float GameTime();

    float _velocity = 0.0f;
    float _startClickTime = 0.0f;
    glm::vec2 _startClickPos{0.0f};
    float _dragDelta = 0.0f;
    bool _dragging = false;
};

}  // namespace kelvane::gui
