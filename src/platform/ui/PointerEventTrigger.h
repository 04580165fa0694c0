#pragma once
// PointerEventTrigger: lets code outside the UI receive the pointer events of an object. Add it to
// the object of a graphic (for example an invisible full-screen Image used as an input surface) and
// subscribe to its signals; it receives press, release, click, enter, exit and the drag events like
// any control would, so controls drawn above the surface still take their touches first.
#include "platform/Reactive.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

class PointerEventTrigger final : public Component,
                                  public IPointerDownHandler,
                                  public IPointerUpHandler,
                                  public IPointerClickHandler,
                                  public IPointerEnterHandler,
                                  public IPointerExitHandler,
                                  public IBeginDragHandler,
                                  public IDragHandler,
                                  public IEndDragHandler {
public:
    Signal<PointerEventData> onPointerDown;
    Signal<PointerEventData> onPointerUp;
    Signal<PointerEventData> onPointerClick;
    Signal<PointerEventData> onPointerEnter;
    Signal<PointerEventData> onPointerExit;
    Signal<PointerEventData> onBeginDrag;
    Signal<PointerEventData> onDrag;
    Signal<PointerEventData> onEndDrag;

    void OnPointerDown(PointerEventData& e) override { onPointerDown.Fire(e); }
    void OnPointerUp(PointerEventData& e) override { onPointerUp.Fire(e); }
    void OnPointerClick(PointerEventData& e) override { onPointerClick.Fire(e); }
    void OnPointerEnter(PointerEventData& e) override { onPointerEnter.Fire(e); }
    void OnPointerExit(PointerEventData& e) override { onPointerExit.Fire(e); }
    void OnBeginDrag(PointerEventData& e) override { onBeginDrag.Fire(e); }
    void OnDrag(PointerEventData& e) override { onDrag.Fire(e); }
    void OnEndDrag(PointerEventData& e) override { onEndDrag.Fire(e); }
};

}  // namespace platform::ui
