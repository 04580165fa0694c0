/*
 * Turns stored game data into the text and state of small UI widgets, and takes the upgrade
 * purchase back into that data. The live widgets first wait for CData (the upgrade card also for
 * CConfig), then subscribe to its reactive values and repaint from the callbacks. Callbacks hold a
 * weak self, and the subscriptions sit in bags that are cleared on disable, so a late notice finds
 * nothing to touch. An upgrade card needs Init before its other methods, because that fills the
 * id, item and prices they read.
 */
#include "screens/ScreenWidgets.h"

#include <charconv>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "core/Container.h"
#include "gui/localization/LocalizedText.h"
#include "platform/Async.h"
#include "platform/Errors.h"
#include "platform/locale/Localization.h"

namespace kelvane::hypercasual::screens {

using tarnwick::common::App;

std::string Decimal(long long value) { return std::to_string(value); }

std::string LevelCaption(long long shownNumber) {
    return platform::Localization::Format("STR_LEVEL", {Decimal(shownNumber)});
}

// The rounding hides float noise: 1.1f widened to double is about 1.10000002, which would print
// with all its digits, while 110.000002 rounds to 110 and gives 1.1. A value of 1.256 becomes
// "1.26".
std::string MultiplierText(float multiplier) {
    return fmt::format("{}", std::round(static_cast<double>(multiplier) * 100.0) / 100.0);
}

std::string UpgradeEffectText(const UpgradeItem& item, float value) {
    switch (item.effect) {
        // Shows the gain over the base, rounded to a whole number: base 10 and value 14 give "+4".
        case UpgradeEffect::StartHitPoints: return "+" + Decimal(std::lround(value - item.baseValue));
        case UpgradeEffect::RewardMultiplier: return "x" + MultiplierText(value);
        case UpgradeEffect::None: break;
    }
    return MultiplierText(value);
}

const char* UpgradeTitleKey(UpgradeEffect effect) {
    switch (effect) {
        case UpgradeEffect::StartHitPoints: return "STR_UPGRADE_HEALTH";
        case UpgradeEffect::RewardMultiplier: return "STR_UPGRADE_REWARD";
        case UpgradeEffect::None: break;
    }
    return "STR_UPGRADE";
}

std::string UpgradeLevelCaption(long long shownNumber) {
    return platform::Localization::Format("STR_UPGRADE_LEVEL", {Decimal(shownNumber)});
}

namespace {
// The weak handle is taken by value, so it lives in the coroutine while it waits and the image may
// be destroyed before the next frame.
platform::Task<> EnableNextFrame(platform::Weak<platform::ui::Graphic> image) {
    co_await platform::NextFrame();
    if (auto* live = image.Get()) live->SetEnabled(true);
}
}  // namespace

platform::Subscription RefreshNextFrame(platform::ui::Graphic* image) {
    if (!image) return {};
    image->SetEnabled(false);
    return platform::StartRoutine(EnableNextFrame(image));
}

// ---- LevelToggle ----------------------------------------------------------------------------

void LevelToggle::Init(long long lvlNum, int state) {
    // A state outside the list switches every object off.
    for (std::size_t i = 0; i < states.size(); ++i)
        if (auto* go = states[i].Get()) go->SetActive(static_cast<int>(i) == state);
    const std::string text = Decimal(lvlNum);
    for (auto& weak : levelNum)
        if (auto* label = weak.Get()) label->SetText(text);
}

// ---- LevelLabel -----------------------------------------------------------------------------

void LevelLabel::OnEnable() { _waiting = platform::StartRoutine(Bind()); }

void LevelLabel::OnDisable() {
    // Cancels a set-up still waiting for CData, which would otherwise subscribe on a disabled
    // label.
    _waiting.Dispose();
    _lifetimeDisposables.Clear();
}

platform::Task<> LevelLabel::Bind() {
    _data = co_await App::Common().ResolveAsync<CData>();
    _lifetimeDisposables.Clear();
    platform::Weak<LevelLabel> self(this);
    auto show = [self] {
        // The stored number counts from zero: 4 is shown as 5. It is widened before the addition,
        // so the largest 32-bit value cannot overflow.
        if (auto* me = self.Get())
            if (auto* text = me->label.Get())
                text->SetText(LevelCaption(static_cast<long long>(me->_data->CurrentLevelNumber.Value()) + 1));
    };
    _lifetimeDisposables.Add(_data->CurrentLevelNumber.Subscribe([show](const std::int32_t&) { show(); }));
    _lifetimeDisposables.Add(
        platform::Localization::LanguageChanged().SubscribeChanges([show](const std::string&) { show(); }));
}

// ---- MoneyLabel -----------------------------------------------------------------------------

void MoneyLabel::Start() {
    _started = true;
    _waiting = platform::StartRoutine(FirstBind());
}

void MoneyLabel::OnEnable() {
    // Shown again later: live again at once (the first showing binds from Start).
    if (_started && _data)
        Subscribe();
    else if (_started)
        _waiting = platform::StartRoutine(FirstBind());
}

void MoneyLabel::OnDisable() {
    _waiting.Dispose();
    // This also cancels a pending re-enable, so the image stays off until a later refresh.
    _refresh.Dispose();
    _lifetimeDisposables.Clear();
}

platform::Task<> MoneyLabel::FirstBind() {
    _data = co_await App::Common().ResolveAsync<CData>();
    Subscribe();
}

void MoneyLabel::Subscribe() {
    // Clearing first keeps a single money subscription however often the label is bound.
    _lifetimeDisposables.Clear();
    platform::Weak<MoneyLabel> self(this);
    _lifetimeDisposables.Add(_data->Money.Subscribe([self](const std::int32_t& money) {
        auto* me = self.Get();
        if (!me) return;
        if (auto* text = me->label.Get()) text->SetText(Decimal(money));
        // Assigning the new subscription replaces the one from an earlier change, so several
        // changes in one frame leave one pending re-enable.
        me->_refresh = RefreshNextFrame(me->GetComponent<platform::ui::Image>());
    }));
}

// ---- UpgradeButton --------------------------------------------------------------------------

void UpgradeButton::Init(int id) {
    // Drops the previous binding, including a set-up still running, so a second Init does not
    // leave two click handlers that would each pay. Disabling empties the same bag and nothing
    // here rebinds on enable, so a card shown again needs another Init.
    _currentDisposable.Clear();
    platform::StartRoutine(_currentDisposable, InitAsync(id));
}

platform::Task<> UpgradeButton::InitAsync(int id) {
    _data = co_await App::Common().ResolveAsync<CData>();
    _config = co_await App::Common().ResolveAsync<CConfig>();
    const auto& upgrades = _config->Upgrades();
    // Checked before the id is stored or anything is subscribed, so a bad id leaves no handlers
    // behind.
    if (!upgrades || id < 0 || id >= static_cast<int>(upgrades->upgrades.size()))
        throw platform::OutOfRangeError(fmt::format("Upgrade id {} is not configured", id));
    _id = id;
    _max = false;
    _item = upgrades->upgrades[static_cast<std::size_t>(id)];
    _prices = _item.upgradePrices;
    if (auto* caption = title.Get()) caption->SetKey(UpgradeTitleKey(_item.effect));

    platform::Weak<UpgradeButton> self(this);
    if (auto* button = buyButton.Get())
        _currentDisposable.Add(button->onClick.Subscribe([self] {
            auto* me = self.Get();
            if (!me) return;
            me->Buy();
        }));
    // Must run before the money subscription below: it sets _max, without which a money notice on
    // a fully bought upgrade would ask for a price past the end of the list and throw.
    UpdateView();
    // The level caption is a localised text.
    _currentDisposable.Add(platform::Localization::LanguageChanged().SubscribeChanges([self](const std::string&) {
        if (auto* me = self.Get()) me->UpdateView();
    }));
    _currentDisposable.Add(_data->Money.Subscribe([self](const std::int32_t& money) {
        if (auto* me = self.Get()) me->UpdateInteractable(money);
    }));
}

int UpgradeButton::Level() const {
    if (_id < 0 || _id >= static_cast<int>(_data->UpgradeLevels.size()))
        throw platform::OutOfRangeError(fmt::format("No stored level for upgrade {}", _id));
    return _data->UpgradeLevels[static_cast<std::size_t>(_id)];
}

// The price at index n pays for going from level n to n + 1, so with 3 prices the levels 0 to 2
// can be bought and level 3 has no price.
int UpgradeButton::PriceAt(int level) const {
    if (level < 0 || level >= static_cast<int>(_prices.size()))
        throw platform::OutOfRangeError(
            fmt::format("Upgrade {} has no price for level {} ({} prices)", _id, level, _prices.size()));
    return _prices[static_cast<std::size_t>(level)];
}

void UpgradeButton::Buy() {
    // The money and the level reach the store together; a purchase that fails on the way is undone
    // and the card keeps showing what was there.
    _data->ChangeTogether([this] {
        const int level = Level();
        // PriceAt throws at the top level before Set is called, so no money is taken there.
        _data->Money.Set(_data->Money.Value() - PriceAt(level));
        _data->UpgradeLevels[static_cast<std::size_t>(_id)] = level + 1;
        _data->OnUpgrade.Fire();
    });
    // Repaints with the raised level. With prices 10 and 20 and money 25, the first purchase
    // leaves 15: a money notice that still sees level 0 compares with 10, and this call then
    // compares with 20 and disables the button.
    UpdateView();
}

void UpgradeButton::UpdateView() {
    const int level = Level();
    if (auto* label = levelLabel.Get()) label->SetText(UpgradeLevelCaption(static_cast<long long>(level) + 1));
    if (auto* label = effectLabel.Get()) {
        const UpgradesConfig& upgrades = *_config->Upgrades();
        // The effect text uses the effective level computed from all stored levels, whereas the
        // caption and price use this upgrade's own stored level.
        const int effective = upgrades.EffectiveLevel(_id, _data->UpgradeLevels);
        label->SetText(UpgradeEffectText(_item, upgrades.GetUpgradedItemValue(_id, effective)));
    }
    auto* button = buyButton.Get();
    if (level < static_cast<int>(_prices.size())) {
        if (auto* max = maxButton.Get()) max->SetActive(false);
        if (button) button->gameObject()->SetActive(true);
        if (auto* text = price.Get()) text->SetText(Decimal(_prices[static_cast<std::size_t>(level)]));
        UpdateInteractable(_data->Money.Value());
    } else {
        _max = true;
        if (auto* max = maxButton.Get()) max->SetActive(true);
        if (button) button->gameObject()->SetActive(false);
    }
}

void UpgradeButton::UpdateInteractable(int money) {
    // At the top level there is no next price, so PriceAt would throw.
    if (_max) return;
    if (auto* button = buyButton.Get()) button->SetInteractable(money >= PriceAt(Level()));
}

}  // namespace kelvane::hypercasual::screens
