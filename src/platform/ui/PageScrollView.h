#pragma once
// PageScrollView: a horizontal scroll view of whole pages that snaps to one page at a time.
// It sits on the viewport (a RectTransform, usually with an Image to catch drags and a RectMask2D to
// clip); `content` is a child whose active children are the pages. Each page is made as wide as the
// viewport and placed side by side; the content slides so that the current page fills the viewport.
//   Dragging moves the pages with the finger (resisting past the first and last page). On release
//   the view snaps to the nearest page, or to the next one in the drag's direction when the drag
//   covered `pageChangeDistance` of a page or was a quick flick.
//   ScrollToPage moves there (animated over `snapDuration` real seconds, or at once).
//   OnPageChanged fires with the new page whenever the current page changes, which happens when a
//   snap target is chosen.
// The pages are laid out again when their number or the viewport width changes, or on LayoutPages().
#include "platform/Reactive.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

class PageScrollView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    PageScrollView();

    RectTransform* content() const { return _content.Get(); }
    void SetContent(RectTransform* content);
    bool horizontal() const { return _horizontal; }
    // Off: drags do nothing (the view still takes them); ScrollToPage still works.
    void SetHorizontal(bool value) { _horizontal = value; }

    // Seconds of real time a snap takes.
    float snapDuration = 0.25f;
    // Part of a page width a drag must cover to turn the page.
    float pageChangeDistance = 0.2f;
    // Page widths per second at which a short drag counts as a flick.
    float flickSpeed = 1.5f;

    int pageCount() const { return _pageCount; }
    int currentPage() const { return _currentPage; }
    // Whether a drag or a snap is moving the pages.
    bool isMoving() const { return _dragging || _animating; }
    float pageWidth() const;
    // The content's scroll offset in viewport units (0 at the first page).
    float scrollPosition() const { return _position; }

    Signal<int> OnPageChanged;

    // Throws OutOfRangeError for a page outside 0..pageCount-1.
    void ScrollToPage(int page, bool animate = true);
    void NextPage();
    void PreviousPage();
    void LayoutPages();

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

protected:
    void OnEnable() override { LayoutPages(); }
    void Update() override;

private:
    int CountPages() const;
    float MaxPosition() const;
    void ApplyPosition();
    void SetCurrentPage(int page);
    void SnapTo(int page, bool animate);

    Weak<RectTransform> _content;
    bool _horizontal = true;
    int _pageCount = 0;
    int _currentPage = 0;
    float _laidOutWidth = -1;
    float _position = 0;
    bool _dragging = false;
    float _dragStartPosition = 0;
    float _dragStartPointerX = 0;
    double _dragStartTime = 0;
    bool _animating = false;
    float _animFrom = 0;
    float _animTo = 0;
    float _animElapsed = 0;
};

}  // namespace platform::ui
