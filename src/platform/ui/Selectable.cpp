/*
 * Turns pointer events and setting changes into a tint on a target graphic. The pointer handlers
 * keep two flags, pressed and inside, and finish in ApplyTransition, which picks one colour from
 * the block. Disabled outranks pressed, and pressed outranks highlighted. Button adds a click
 * signal behind the same interactability check.
 */
#include "platform/ui/Selectable.h"

#include "platform/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform::ui {

void Selectable::Awake() {
    // An earlier SetTargetGraphic call wins even when it passed null, so the object's own graphic
    // is looked up only if there was none.
    if (!_targetSet) _targetGraphic = GetComponent<Graphic>();
    ApplyTransition();
}

void Selectable::OnDisable() {
    // Both flags are dropped because a press or hover left over from before would otherwise show
    // again on re-enabling.
    _pointerDown = false;
    _pointerInside = false;
    ApplyTransition();
}

void Selectable::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    ApplyTransition();
}

bool Selectable::IsInteractable() const {
    return _interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::SetTransition(Transition transition) {
    _transition = transition;
    ApplyTransition();
}

void Selectable::SetColors(const ColorBlock& colors) {
    _colors = colors;
    ApplyTransition();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    _targetGraphic = graphic;
    _targetSet = true;
    ApplyTransition();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pointerDown && _pointerInside) return SelectionState::Pressed;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyTransition() {
    Graphic* target = _targetGraphic.Get();
    if (!target || _transition != Transition::ColorTint) return;
    Color c = _colors.normalColor;
    // A disabled component shows its disabled look; a control on an inactive object keeps its last.
    const bool disabled = !_interactable || !enabled() || !CanvasGroup::AllowsInteraction(gameObject());
    if (disabled)
        c = _colors.disabledColor;
    else if (_pointerDown && _pointerInside)
        c = _colors.pressedColor;
    else if (_pointerInside)
        c = _colors.highlightedColor;
    target->SetTint(c * _colors.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData&) {
    _pointerDown = true;
    _pointerInside = true;  // touches have no hover: a press is inside
    ApplyTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // The inside flag stays set, so a release over the control shows highlighted until an exit
    // arrives.
    _pointerDown = false;
    ApplyTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    ApplyTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    ApplyTransition();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    // Clicks from the pointer and from code both pass through here, so onClick has one gate.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Fire();
}

}  // namespace platform::ui
