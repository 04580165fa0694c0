#pragma once
// Pointer events and the interfaces of their receivers.
// A receiver is a component that implements one or more handler interfaces. The event system sends
// an event to the object under the pointer; when that object has no enabled component handling it,
// the event goes up to the nearest ancestor that has one, and every enabled handler component on
// that object gets it. Pointer up, click, drag and end drag go to the object chosen at press or at
// begin drag, wherever the pointer is by then.
#include <glm/glm.hpp>

#include "platform/GameObject.h"
#include "platform/Object.h"

namespace platform::ui {

class Graphic;

// What a pointer ray hit.
struct RaycastResult {
    Weak<GameObject> gameObject;  // the object of the graphic that was hit
    Weak<Graphic> graphic;
    glm::vec2 screenPosition{0.0f};
    int sortingOrder = 0;  // of the canvas the graphic draws in
    bool isValid() const { return static_cast<bool>(gameObject); }
};

// One pointer's state, handed to every handler (the same object for the whole press).
struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};  // screen pixels, origin bottom-left
    glm::vec2 delta{0.0f};     // movement since the previous event of this pointer
    glm::vec2 pressPosition{0.0f};
    float clickTime = 0;            // real seconds of the last press
    int clickCount = 0;             // presses in quick succession on the same receiver
    bool eligibleForClick = false;  // cleared once a drag begins
    bool dragging = false;
    bool useDragThreshold = true;   // a receiver may clear it in OnInitializePotentialDrag
    Weak<GameObject> pointerEnter;  // the object under the pointer (hit object)
    Weak<GameObject> pointerPress;  // the receiver of the press (gets up and click)
    Weak<GameObject> rawPointerPress;
    Weak<GameObject> pointerDrag;  // the receiver of the drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
// Sent at press to the drag receiver, before any movement.
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace platform::ui
