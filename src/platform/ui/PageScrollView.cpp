/*
 * Lays the active children of the content side by side, each as wide as the viewport, and slides
 * the content to show one of them. The scroll position is in canvas units, grows towards later
 * pages and is applied as a negative x offset. Dragging moves it directly; letting go picks a page
 * and hands over to SnapTo, whose animation Update advances. Update also polls page count and
 * width, and lays the pages out again when either differs.
 */
#include "platform/ui/PageScrollView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"

namespace platform::ui {

namespace {
double RealNow() { return Engine::HasCurrent() ? Engine::Current().time().realtimeSinceStartup : 0.0; }
// Past the first or last page the pages move at this part of the finger's speed.
constexpr float kEdgeResistance = 0.5f;
// A flick must still cover this part of a page.
constexpr float kMinFlickDistance = 0.05f;
}  // namespace

PageScrollView::PageScrollView() { UsePhases(kPhaseUpdate); }

void PageScrollView::SetContent(RectTransform* content) {
    _content = content;
    LayoutPages();
}

float PageScrollView::pageWidth() const {
    auto* viewport = GetComponent<RectTransform>();
    return viewport ? viewport->rect().width : 0.0f;
}

// Must skip the same children as LayoutPages. If the two counts disagreed, Update would lay the
// pages out again on every call.
int PageScrollView::CountPages() const {
    RectTransform* content = _content.Get();
    if (!content) return 0;
    GameObject* g = content->gameObject();
    int count = 0;
    for (std::size_t i = 0; i < g->ChildCount(); ++i)
        if (g->Child(i)->activeSelf() && !g->Child(i)->IsDestroyRequested()) ++count;
    return count;
}

float PageScrollView::MaxPosition() const { return static_cast<float>(std::max(0, _pageCount - 1)) * pageWidth(); }

void PageScrollView::LayoutPages() {
    RectTransform* content = _content.Get();
    const float width = pageWidth();
    _laidOutWidth = width;
    if (!content) {
        _pageCount = 0;
        return;
    }
    GameObject* g = content->gameObject();
    int index = 0;
    for (std::size_t i = 0; i < g->ChildCount(); ++i) {
        GameObject* child = g->Child(i);
        if (!child->activeSelf() || child->IsDestroyRequested()) continue;
        if (auto* page = dynamic_cast<RectTransform*>(child->transform()))
            page->SetLayout(glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(0, 0.5f),
                            glm::vec2(static_cast<float>(index) * width, 0), glm::vec2(width, 0));
        ++index;
    }
    _pageCount = index;
    content->SetLayout(glm::vec2(0, 0), glm::vec2(0, 1), glm::vec2(0, 0.5f), glm::vec2(-_position, 0),
                       glm::vec2(static_cast<float>(index) * width, 0));
    if (_currentPage >= _pageCount) _currentPage = std::max(0, _pageCount - 1);
    // At rest the position follows the page, so a resize keeps the same page in view: on page 2,
    // going from width 300 to 400 moves it from 600 to 800. A drag or animation keeps its own
    // position.
    if (!_dragging && !_animating) _position = static_cast<float>(_currentPage) * width;
    ApplyPosition();
}

void PageScrollView::ApplyPosition() {
    if (RectTransform* content = _content.Get()) content->SetAnchoredPosition(glm::vec2(-_position, 0));
}

void PageScrollView::SetCurrentPage(int page) {
    if (page == _currentPage) return;
    _currentPage = page;
    // Fires after the field is set but before SnapTo moves anything, so listeners see the new page
    // number while the old position is still showing.
    OnPageChanged.Fire(page);
}

void PageScrollView::SnapTo(int page, bool animate) {
    SetCurrentPage(page);
    const float target = static_cast<float>(page) * pageWidth();
    // Update divides by the duration, so only a positive one may start an animation; otherwise the
    // position jumps at once.
    if (animate && snapDuration > 0 && _position != target) {
        _animating = true;
        _animFrom = _position;
        _animTo = target;
        _animElapsed = 0;
    } else {
        _animating = false;
        _position = target;
        ApplyPosition();
    }
}

void PageScrollView::ScrollToPage(int page, bool animate) {
    // Refreshes the count first, so a page added since the last update passes the range check.
    if (CountPages() != _pageCount) LayoutPages();
    if (page < 0 || page >= _pageCount)
        throw OutOfRangeError("Page " + std::to_string(page) + " is outside 0.." + std::to_string(_pageCount - 1));
    SnapTo(page, animate);
}

void PageScrollView::NextPage() {
    if (_currentPage + 1 < _pageCount) ScrollToPage(_currentPage + 1);
}

void PageScrollView::PreviousPage() {
    if (_currentPage > 0) ScrollToPage(_currentPage - 1);
}

void PageScrollView::OnBeginDrag(PointerEventData& eventData) {
    // Leaving the dragging flag unset makes the later drag and end-drag calls of this gesture do
    // nothing.
    if (!_horizontal || _pageCount == 0) return;
    _dragging = true;
    _animating = false;
    _dragStartPosition = _position;
    _dragStartPointerX = eventData.position.x;
    _dragStartTime = RealNow();
}

void PageScrollView::OnDrag(PointerEventData& eventData) {
    if (!_dragging) return;
    auto* viewport = GetComponent<RectTransform>();
    const float pixelsPerUnit = viewport ? viewport->lossyScale().x : 1.0f;
    if (pixelsPerUnit == 0) return;
    // Measured from the drag's start, so errors do not add up over moves. At 2 pixels per unit, a
    // finger going 100 pixels left adds 50 units.
    float p = _dragStartPosition - (eventData.position.x - _dragStartPointerX) / pixelsPerUnit;
    const float max = MaxPosition();
    if (p < 0) p *= kEdgeResistance;
    // Only the part beyond the edge is slowed: with a maximum of 600, a raw 700 becomes 650.
    if (p > max) p = max + (p - max) * kEdgeResistance;
    _position = p;
    ApplyPosition();
}

void PageScrollView::OnEndDrag(PointerEventData&) {
    if (!_dragging) return;
    _dragging = false;
    const float width = pageWidth();
    if (width <= 0 || _pageCount == 0) return;
    const float moved = _position - _dragStartPosition;
    const double elapsed = RealNow() - _dragStartTime;
    int target = static_cast<int>(std::lround(_position / width));
    target = std::clamp(target, 0, _pageCount - 1);
    // Applies when rounding leads back to the current page. At width 300, a drag from 300 to 360
    // rounds to page 1 but covers 0.2 pages; in 0.1 seconds that is 2 pages per second. Reaching
    // either the distance or the speed limit moves on one page in the drag's direction, clamped to
    // the ends.
    if (target == _currentPage && moved != 0) {
        const float pages = std::fabs(moved) / width;
        const bool far = pages >= pageChangeDistance;
        const bool flick = elapsed > 0 && pages >= kMinFlickDistance && pages / elapsed >= flickSpeed;
        if (far || flick) target = std::clamp(_currentPage + (moved > 0 ? 1 : -1), 0, _pageCount - 1);
    }
    SnapTo(target, true);
}

void PageScrollView::Update() {
    if (CountPages() != _pageCount || pageWidth() != _laidOutWidth) LayoutPages();
    if (!_animating) return;
    _animElapsed += Engine::Current().time().unscaledDeltaTime;
    const float t = std::min(1.0f, _animElapsed / snapDuration);
    // Cubic ease-out, fast at first: halfway through the time, 1 - 0.125 = 0.875 of the way is
    // done.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    _position = _animFrom + (_animTo - _animFrom) * eased;
    if (t >= 1.0f) {
        // Lands on the exact target, so no rounding error is left in the resting position.
        _position = _animTo;
        _animating = false;
    }
    ApplyPosition();
}

}  // namespace platform::ui
