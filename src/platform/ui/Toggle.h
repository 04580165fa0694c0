#pragma once
// Toggle: an on/off control. A click while interactable flips it. Its check graphic shows exactly
// while it is on (its tint alpha goes to 1 or 0).
//   onValueChanged            fires on every real change
//   OnValueChangedAsStream()  delivers the current state at once on subscribe, then every change
// ToggleGroup: at most one of its toggles is on; with allowSwitchOff false a click on the toggle that
// is on leaves it on.
#include <vector>

#include "platform/Reactive.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Toggle();

    bool isOn() const { return _state->isOn; }
    void SetIsOn(bool value);
    // Changes the state without telling anyone (the check graphic still follows).
    void SetIsOnWithoutNotify(bool value);

    Signal<bool>& onValueChanged() { return _state->changed; }
    Stream<bool> OnValueChangedAsStream() const;

    Graphic* graphic() const { return _graphic.Get(); }
    void SetGraphic(Graphic* graphic);
    ToggleGroup* group() const { return _group.Get(); }
    // Joins a group (null leaves it); joining while on turns the group's other toggles off.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    struct State {
        bool isOn = false;
        Signal<bool> changed;
    };
    void Set(bool value, bool notify);
    void ShowGraphic();

    std::shared_ptr<State> _state;
    Weak<Graphic> _graphic;
    Weak<ToggleGroup> _group;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool value) { _allowSwitchOff = value; }
    bool AnyTogglesOn() const;
    // The toggles that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff();

private:
    friend class Toggle;
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle);

    bool _allowSwitchOff = false;
    std::vector<Weak<Toggle>> _toggles;
};

}  // namespace platform::ui
