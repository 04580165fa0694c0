#pragma once
// The overlay's "connecting" indicator.
//   ConnectionElement  a label and an animated icon, shown while someone reports "connecting".
//   ConnectingIcon     a radio icon that fades in after a delay, then wave icons that pulse one
//                      after another: each wave fades in over _waveFadeTime, stays _waveStayTime,
//                      fades out over _waveFadeTime and repeats every _waveFullPeriod (seconds of
//                      game time since the icon was shown, each wave shifted by its delay).
#include <optional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform::ui {
class CanvasGroup;
class Text;
}  // namespace platform::ui

namespace kelvane::gui::controllers::elements {

class ConnectingIcon : public platform::Component {
public:
    // Authored values.
    platform::Weak<platform::ui::CanvasGroup> _radioIcon;
    std::vector<platform::Weak<platform::ui::CanvasGroup>> _waveIcons;
    float _radioDelay = 0.5f;
    float _radioFadeInTime = 0.5f;
    float _waveFadeTime = 0.2f;
    float _waveStayTime = 0.3f;
    float _waveFullPeriod = 1.0f;
    std::vector<float> _waveDelays;  // one per wave icon

    ConnectingIcon();

    void Show(bool show);
    // Game time when the icon was shown; empty while hidden.
    std::optional<float> StartTime() const { return _startTime; }

    // The alphas at `t` seconds since showing. The radio's is empty before its delay; a wave's is
    // empty while its own delay has not passed (it keeps what it had).
    std::optional<float> RadioAlphaAt(float t) const;
    std::optional<float> WaveAlphaAt(std::size_t wave, float t) const;

protected:
    void Update() override;

private:
    std::optional<float> _startTime;
};

class ConnectionElement : public platform::Component {
public:
    // Authored references.
    platform::Weak<platform::ui::Text> _label;
    platform::Weak<ConnectingIcon> _connectingIcon;

    // Sets the label; shows or hides the element (and its icon) when that changes.
    void Show(bool show, const std::string& text);
};

}  // namespace kelvane::gui::controllers::elements
