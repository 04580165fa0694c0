/*
 * Keeps an on/off state, shows it through a graphic's tint alpha, and enforces a group's limit of
 * one toggle on. State changes pass through Set, which updates the state and graphic, has the
 * group turn the others off, and last fires the toggle's own signal. Groups and toggles refer to
 * each other weakly.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace platform::ui {

Toggle::Toggle() : _state(std::make_shared<State>()) {}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

void Toggle::Set(bool value, bool notify) {
    if (_state->isOn == value) return;
    _state->isOn = value;
    ShowGraphic();
    if (value)
        if (auto* g = _group.Get()) g->NotifyToggleOn(this);
    if (notify) {
        auto keep = _state;  // a subscriber may destroy this toggle
        keep->changed.Fire(value);
    }
}

Stream<bool> Toggle::OnValueChangedAsStream() const {
    // The stream holds the state weakly and so does not keep it alive; subscribing once the state
    // is gone yields an empty subscription and no value.
    std::weak_ptr<State> weak = _state;
    return Stream<bool>([weak](const Stream<bool>::OnNext& next, const Stream<bool>::OnCompleted&) {
        auto state = weak.lock();
        if (!state) return Subscription();
        auto sub = state->changed.Subscribe(next);
        next(state->isOn);
        return sub;
    });
}

void Toggle::SetGraphic(Graphic* graphic) {
    _graphic = graphic;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (auto* g = _graphic.Get()) {
        Color tint = g->tint();
        // Only the alpha changes, so the graphic keeps its tint colour; at 0 UiDrawList leaves it
        // out.
        tint.w = _state->isOn ? 1.0f : 0.0f;
        g->SetTint(tint);
    }
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (auto* old = _group.Get()) old->Unregister(this);
    _group = group;
    if (group) {
        group->Register(this);
        if (isOn()) group->NotifyToggleOn(this);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    ToggleGroup* g = _group.Get();
    // This refusal covers clicks only: SetIsOn(false) from code still turns off the last toggle of
    // such a group.
    if (isOn() && g && !g->allowSwitchOff()) return;
    SetIsOn(!isOn());
}

void Toggle::OnDestroy() {
    if (auto* g = _group.Get()) g->Unregister(this);
}

void ToggleGroup::Register(Toggle* toggle) {
    if (std::find(_toggles.begin(), _toggles.end(), Weak<Toggle>(toggle)) == _toggles.end())
        _toggles.emplace_back(toggle);
}

void ToggleGroup::Unregister(Toggle* toggle) {
    // Entries whose toggle is already gone are swept out in the same pass.
    _toggles.erase(std::remove_if(_toggles.begin(), _toggles.end(),
                                  [toggle](const Weak<Toggle>& t) { return !t || t.Get() == toggle; }),
                   _toggles.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle) {
    auto toggles = _toggles;  // turning others off calls out to subscribers
    for (auto& t : toggles)
        if (Toggle* other = t.Get(); other && other != toggle && other->isOn()) other->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(_toggles.begin(), _toggles.end(), [](const Weak<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (auto& t : _toggles)
        if (t && t->isOn()) on.push_back(t.Get());
    return on;
}

void ToggleGroup::SetAllTogglesOff() {
    // A copy is walked because subscribers called by SetIsOn may join or leave the group and so
    // change the list.
    auto toggles = _toggles;
    for (auto& t : toggles)
        if (Toggle* toggle = t.Get()) toggle->SetIsOn(false);
}

}  // namespace platform::ui
