#pragma once
// Controls.
//   Selectable  the base of controls: `interactable`, which canvas groups above can veto, and a
//               colour-tint transition that tints its target graphic (by default the graphic on its
//               own object) for the normal, pressed and disabled states. A non-interactable control
//               still receives the pointer, so nothing below it reacts.
//   Button      fires onClick when clicked while active and interactable.
// The pointer handlers are public and virtual so that derived controls can extend them and call the
// base behaviour.
#include "platform/Reactive.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

struct ColorBlock {
    Color normalColor = Colors::White;
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // Own flag, enabled and active, and no canvas group above forbids interaction.
    bool IsInteractable() const;

    Transition transition() const { return _transition; }
    void SetTransition(Transition transition);
    const ColorBlock& colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);
    Graphic* targetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);

    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    // A canvas group above changed; re-tint.
    void OnCanvasGroupChanged() { ApplyTransition(); }

protected:
    void Awake() override;
    void OnEnable() override { ApplyTransition(); }
    void OnDisable() override;
    void ApplyTransition();

private:
    bool _interactable = true;
    Transition _transition = Transition::ColorTint;
    ColorBlock _colors;
    Weak<Graphic> _targetGraphic;
    bool _targetSet = false;
    bool _pointerDown = false;
    bool _pointerInside = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    Signal<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // Clicks from code: fires onClick under the same conditions as a pointer click.
    void Press();
};

}  // namespace platform::ui
