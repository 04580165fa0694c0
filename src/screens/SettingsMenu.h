#pragma once
// SettingsMenu: a gear button that folds a panel open and shut; the panel holds the sound and
// vibration switches and the rate-us button, and while it is unfolded a backdrop beneath it dims
// the screen. Each time the menu is enabled (after CData, CSound, CVibrationsManager and CRateUs)
// the panel starts folded and:
//   gear click      -> panel shown / hidden
//   backdrop click  -> panel folded
//   sound switch    <-> CData::SoundEnabled, vibration switch <-> VibrationsEnabled; a tap that
//                   flips a switch also fires vibration 0 and the click sound, after the new value
//                   is in place (switching sound off therefore plays no click, switching vibration
//                   off gives no pulse). Showing the menu, or a setting changed elsewhere, moves the
//                   switches silently: sound and vibration answer taps only.
//   rate-us click   -> panel folded, CRateUs::RateUs, vibration 0, click sound
//   language click  -> the next loaded language (ChooseLanguage, kept in the store), vibration 0,
//                   click sound; languageName always names the language in use in its own words
// Disabling the menu drops every binding.
#include <memory>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace kelvane::modules {
class CVibrationsManager;
}
namespace kelvane::hypercasual {
class CData;
class CSound;
class CRateUs;
}  // namespace kelvane::hypercasual

namespace kelvane::hypercasual::screens {

class SettingsMenu : public platform::Component {
public:
    platform::Weak<platform::ui::Button> settingsButton;
    platform::Weak<platform::GameObject> settingsMenu;  // the panel
    platform::Weak<platform::ui::Toggle> soundToggle;
    platform::Weak<platform::ui::Toggle> vibroToggle;
    platform::Weak<platform::ui::Button> rateUsButton;
    platform::Weak<platform::ui::Button> backdrop;        // shown with the panel, beneath it
    platform::Weak<platform::ui::Button> languageButton;  // optional
    platform::Weak<platform::ui::Text> languageName;      // optional

    bool PanelShown() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Task<> EnableAsync();
    void SetPanel(bool shown);
    void Feedback();
    // Moves a switch to a setting's value without answering it as a tap.
    void ShowSetting(platform::ui::Toggle* toggle, bool on);

    std::shared_ptr<CData> _data;
    std::shared_ptr<CSound> _sound;
    std::shared_ptr<modules::CVibrationsManager> _vibro;
    std::shared_ptr<CRateUs> _rateUs;
    platform::DisposableBag _lifetimeDisposables;
    platform::Subscription _enabling;
    bool _showingSetting = false;
};

}  // namespace kelvane::hypercasual::screens
