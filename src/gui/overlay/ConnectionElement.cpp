/*
 * Shows a connecting indicator and derives its fades from the game time elapsed since it appeared.
 * ConnectionElement passes visibility on to its icon only when its own state changes; the icon
 * then stamps a start time, from which Update computes the alphas each frame. An empty alpha means
 * the icon part keeps what it has, which is the 0 set by Show until its first fade begins.
 */
#include "gui/overlay/ConnectionElement.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace kelvane::gui::controllers::elements {

namespace {
float GameTime() { return platform::Engine::Current().time().time; }
}  // namespace

ConnectingIcon::ConnectingIcon() { UsePhases(platform::kPhaseUpdate); }

void ConnectingIcon::Show(bool show) {
    platform::GameObject* object = gameObject();
    // Showing an icon that is already active does nothing, so the animation does not start over.
    if (show && !object->activeSelf()) {
        object->SetActive(true);
        _startTime = GameTime();
        if (auto* radio = _radioIcon.Get()) radio->SetAlpha(0.0f);
        for (auto& wave : _waveIcons)
            if (auto* w = wave.Get()) w->SetAlpha(0.0f);
    } else if (!show && object->activeSelf()) {
        object->SetActive(false);
        _startTime.reset();
    }
}

std::optional<float> ConnectingIcon::RadioAlphaAt(float t) const {
    const float r = _radioDelay, f = _radioFadeInTime;
    // With a delay and a fade of 0.5 each, t = 0.75 gives 0.5, and t = 1 or later gives 1. A zero
    // fade never reaches the division, as no t lies between r and r + f.
    if (t < r + f) {
        if (t >= r) return (t - r) / f;
        return std::nullopt;
    }
    return 1.0f;
}

std::optional<float> ConnectingIcon::WaveAlphaAt(std::size_t wave, float t) const {
    const float delay = wave < _waveDelays.size() ? _waveDelays[wave] : 0.0f;
    float a = t - (_radioDelay + _radioFadeInTime) - delay;
    if (t < _radioDelay + _radioFadeInTime || a <= 0.0f) return std::nullopt;
    const float period = _waveFullPeriod;
    // Folds the time into one period; without a positive period the wave pulses once and stays
    // dark. With the default times and a wave delay of 0.2, t = 2.8 gives a = 1.6, folded to 0.6,
    // which is in the fade-out: (0.7 - 0.6) / 0.2 = 0.5.
    if (period > 0.0f) a -= period * std::trunc(a / period);
    const float fade = _waveFadeTime, stay = _waveStayTime;
    if (a < fade) return a / fade;
    if (a < fade + stay) return 1.0f;
    if (a < 2 * fade + stay) return (2 * fade + stay - a) / fade;
    return 0.0f;
}

void ConnectingIcon::Update() {
    if (!_startTime) return;
    const float t = GameTime() - *_startTime;
    if (auto alpha = RadioAlphaAt(t))
        if (auto* radio = _radioIcon.Get()) radio->SetAlpha(*alpha);
    for (std::size_t i = 0; i < _waveIcons.size(); ++i)
        if (auto alpha = WaveAlphaAt(i, t))
            if (auto* wave = _waveIcons[i].Get()) wave->SetAlpha(*alpha);
}

void ConnectionElement::Show(bool show, const std::string& text) {
    // Set before the early return, so the text changes even when the visibility does not.
    if (auto* label = _label.Get()) label->SetText(text);
    platform::GameObject* object = gameObject();
    if (object->activeSelf() == show) return;
    if (auto* icon = _connectingIcon.Get()) icon->Show(show);
    object->SetActive(show);
}

}  // namespace kelvane::gui::controllers::elements
