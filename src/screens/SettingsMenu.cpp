/*
 * Binds the settings panel's widgets to the sound and vibration settings, the language and the
 * rate-us request. Each enable starts a coroutine that waits for four contracts, then folds the
 * panel and subscribes. The two switches work in both directions: a tap writes the setting, and a
 * setting change moves the switch with _showingSetting raised, so the move isn't taken for a tap.
 * Disabling or destroying the menu ends the wait and drops the subscriptions.
 */
#include "screens/SettingsMenu.h"

#include "contracts/CData.h"
#include "contracts/CRateUs.h"
#include "contracts/CSound.h"
#include "contracts/CVibrationsManager.h"
#include "core/Container.h"
#include "platform/locale/LanguageSetting.h"
#include "platform/locale/Localization.h"

namespace kelvane::hypercasual::screens {

using tarnwick::common::App;
using tarnwick::common::Modules;

namespace {
constexpr std::int32_t kClickVibration = 0;
}

// A missing panel counts as folded.
bool SettingsMenu::PanelShown() const {
    auto* panel = settingsMenu.Get();
    return panel && panel->activeSelf();
}

void SettingsMenu::OnEnable() { _enabling = platform::StartRoutine(EnableAsync()); }

void SettingsMenu::OnDisable() {
    // Ending the coroutine first keeps one that is still waiting for a contract from binding
    // widgets after the bag has been emptied.
    _enabling.Dispose();
    _lifetimeDisposables.Clear();
}

void SettingsMenu::OnDestroy() {
    _enabling.Dispose();
    _lifetimeDisposables.Clear();
}

void SettingsMenu::SetPanel(bool shown) {
    if (auto* panel = settingsMenu.Get()) panel->SetActive(shown);
    if (auto* dim = backdrop.Get()) dim->gameObject()->SetActive(shown);
}

void SettingsMenu::ShowSetting(platform::ui::Toggle* toggle, bool on) {
    if (!toggle) return;
    // The flag covers only the SetIsOn call: the tap handlers that run during it see the flag and
    // return, so they neither write the setting back nor give feedback.
    _showingSetting = true;
    toggle->SetIsOn(on);
    _showingSetting = false;
}

void SettingsMenu::Feedback() {
    _vibro->PlayVibration.Fire(kClickVibration);
    _sound->PlaySound.Fire(SoundType::ButtonClick);
}

platform::Task<> SettingsMenu::EnableAsync() {
    _data = co_await App::Common().ResolveAsync<CData>();
    _sound = co_await App::Common().ResolveAsync<CSound>();
    _vibro = co_await Modules::All().ResolveAsync<modules::CVibrationsManager>();
    _rateUs = co_await App::Common().ResolveAsync<CRateUs>();

    // Empties the bag before binding, so a click has one handler however often the menu is
    // enabled.
    _lifetimeDisposables.Clear();
    SetPanel(false);

    platform::Weak<SettingsMenu> self(this);
    auto* sound = soundToggle.Get();
    auto* vibro = vibroToggle.Get();
    if (auto* gear = settingsButton.Get())
        _lifetimeDisposables.Add(gear->onClick.Subscribe([self] {
            // Reads the panel's state at click time instead of keeping a flag, so after a backdrop
            // click has folded the panel the next gear click opens it again.
            if (auto* me = self.Get()) me->SetPanel(!me->PanelShown());
        }));
    if (auto* dim = backdrop.Get())
        _lifetimeDisposables.Add(dim->onClick.Subscribe([self] {
            if (auto* me = self.Get()) me->SetPanel(false);
        }));
    if (sound)
        _lifetimeDisposables.Add(_data->SoundEnabled.Subscribe([self](const bool& on) {
            if (auto* me = self.Get()) me->ShowSetting(me->soundToggle.Get(), on);
        }));
    if (vibro)
        _lifetimeDisposables.Add(_vibro->VibrationsEnabled.Subscribe([self](const bool& on) {
            if (auto* me = self.Get()) me->ShowSetting(me->vibroToggle.Get(), on);
        }));
    // Real changes only (not the state at binding), and of those only the ones a tap made.
    if (sound)
        _lifetimeDisposables.Add(sound->onValueChanged().Subscribe([self](const bool& on) {
            auto* me = self.Get();
            if (!me || me->_showingSetting) return;
            // Set comes before Feedback, because the click sound must meet the new value.
            me->_data->SoundEnabled.Set(on);
            me->Feedback();
        }));
    if (vibro)
        _lifetimeDisposables.Add(vibro->onValueChanged().Subscribe([self](const bool& on) {
            auto* me = self.Get();
            if (!me || me->_showingSetting) return;
            me->_vibro->VibrationsEnabled.Set(on);
            me->Feedback();
        }));
    if (auto* language = languageButton.Get())
        _lifetimeDisposables.Add(language->onClick.Subscribe([self] {
            auto* me = self.Get();
            if (!me) return;
            platform::ChooseLanguage(platform::NextLanguage());
            me->Feedback();
        }));
    if (languageName.Get())
        _lifetimeDisposables.Add(platform::Localization::LanguageChanged().Subscribe([self](const std::string& language) {
            // The label is looked up again on each change, since it may be gone by then even
            // though it was there at binding.
            if (auto* me = self.Get())
                if (auto* name = me->languageName.Get()) name->SetText(platform::Localization::LanguageName(language));
        }));
    if (auto* rate = rateUsButton.Get())
        _lifetimeDisposables.Add(rate->onClick.Subscribe([self] {
            auto* me = self.Get();
            if (!me) return;
            // The panel is already folded when the listeners of RateUs run.
            me->SetPanel(false);
            me->_rateUs->RateUs.Fire();
            me->Feedback();
        }));
}

}  // namespace kelvane::hypercasual::screens
