#include "gui/scroller/CustomHorizontalScroller.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/ui/Screen.h"

namespace kelvane::gui {

using platform::ui::PointerEventData;

namespace {
// A screen that does not tell its density is taken as the baseline density (160 dpi), so an
// unknown dpi never turns a drag into an infinite speed.
constexpr float kFallbackDpi = 160.0f;

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
}  // namespace

CustomHorizontalScroller::CustomHorizontalScroller() { UsePhases(platform::kPhaseLateUpdate); }

bool CustomHorizontalScroller::HighVelocity() const {
    return std::fabs(_velocity) >= _highVelocityThreshold && !_dragging;
}

float CustomHorizontalScroller::dragDelta() const { return _dragDelta * kReferenceWidth / PhysicalScale(); }

void CustomHorizontalScroller::SetMagnetPosition(float position) {
    _magnetPosition = std::clamp(position, 0.0f, 1.0f);
    _useMagnet = true;
}

float CustomHorizontalScroller::WrappedMagnetOffset() const {
    float offset = _magnetPosition - NormalizedValue;
    if (std::fabs(offset) >= 0.5f) offset -= offset > 0 ? 1.0f : -1.0f;
    return offset;
}

float CustomHorizontalScroller::CalculateMagneticOffset() const {
    if (!_useMagnet) return 0.0f;
    return MoveTowards(0.0f, WrappedMagnetOffset(), _magnetPower);
}

void CustomHorizontalScroller::OnPointerDown(PointerEventData& eventData) {
    _startClickTime = GameTime();
    _startClickPos = eventData.position;
    _useMagnet = false;
    _dragging = true;
    _dragDelta = 0.0f;
}

void CustomHorizontalScroller::OnPointerUp(PointerEventData& eventData) {
    _dragging = false;
    glm::vec2 travel = eventData.position - _startClickPos;
    bool quick = GameTime() - _startClickTime <= _clickTime;
    bool still = glm::dot(travel, travel) <= _clickThreshold;
    if (quick && still) Click.Fire(glm::vec3(eventData.position, 0.0f));
}

void CustomHorizontalScroller::OnDrag(PointerEventData& eventData) {
    // A mostly horizontal movement counts with its whole length, in the direction of its x.
    const glm::vec2 d = eventData.delta;
    _dragDelta = std::fabs(d.x) > std::fabs(d.y) ? std::copysign(glm::length(d), d.x) : d.x;
}

void CustomHorizontalScroller::OnEndDrag(PointerEventData& /*eventData*/) {
    _dragDelta = 0.0f;
    _velocity *= _dragForce;
    if (std::fabs(_velocity) < _highVelocityThreshold && GameTime() - _startClickTime < _smallScrollTime) {
        ScrollToNext.Fire(_velocity >= 0 ? 1.0f : -1.0f);
        _useMagnet = true;
    }
    _dragging = false;
}

void CustomHorizontalScroller::LateUpdate() { Step(platform::Engine::Current().time().deltaTime); }

void CustomHorizontalScroller::Step(float dt) {
    if (_dragging) {
        // Dragging to the right moves the position down.
        _velocity = -kReferenceWidth * _dragDelta / PhysicalScale();
        NormalizedValue = Wrap01(NormalizedValue + dt * _velocity * _sensitivity);
        _dragDelta = 0.0f;
        return;
    }
    float timeConstant = _inertia;
    float pull = 0.0f;
    if (_useMagnet && !HighVelocity()) {
        // The magnet damps eight times harder and adds the remaining offset to the speed, so the
        // position settles on the target.
        timeConstant = _inertia * 0.125f;
        pull = WrappedMagnetOffset() * _decelerationRate;
    }
    // No inertia stops the coasting at once instead of dividing by zero.
    float damping = timeConstant > 0 ? _velocity * dt / timeConstant : _velocity;
    _velocity -= damping - pull;
    NormalizedValue = Wrap01(NormalizedValue + dt * _velocity);
}

float CustomHorizontalScroller::PhysicalScale() {
    float dpi = platform::ui::Screen::dpi();
    if (dpi <= 0) dpi = kFallbackDpi;
    return dpi * static_cast<float>(platform::ui::Screen::width());
}

float CustomHorizontalScroller::Wrap01(float value) {
    if (!std::isfinite(value)) return 0.0f;
    float wrapped = value - std::floor(value);
    return wrapped >= 1.0f ? 0.0f : wrapped;  // floating rounding of tiny negatives
}

float CustomHorizontalScroller::GameTime() { return platform::Engine::Current().time().time; }

}  // namespace kelvane::gui
