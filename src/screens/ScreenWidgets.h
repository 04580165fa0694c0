#pragma once
// Small widgets that can sit on any screen.
//   LevelToggle   one cell of the lobby's level strip: shows exactly states[state] (0 passed,
//                 1 current, 2 ahead) and writes the level number into every levelNum label.
//   LevelLabel    "LEVEL n" for the stored level number (plus one), live while enabled.
//   MoneyLabel    the money as a number, live while enabled; each change also refreshes the
//                 background image on the same object (off now, on again next frame).
//   UpgradeButton buy button of one upgrade (Init(id)): what the upgrade is (title, by its
//                 effect), what the bought levels give now (effectLabel: "+4" hit points, "x1.2"
//                 reward), the price of the next level, interactable while the money covers it; a
//                 click pays and raises the level (CData::OnUpgrade saves it; both in one store
//                 transaction, undone whole when a step fails); at the top level the max object replaces the buy button.
//                 Its level label reads "LV n", so it is not taken for the level caption nearby.
//   RefreshNextFrame  the money-panel refresh the screens use: image off now, on next frame.
// Each widget waits for the contracts it reads (CData, CConfig) and drops its subscriptions when
// disabled.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/config/ConfigTypes.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace kelvane::gui {
class LocalizedText;
}
namespace kelvane::hypercasual {
class CData;
class CConfig;
}  // namespace kelvane::hypercasual

namespace kelvane::hypercasual::screens {

// The decimal form of a number.
std::string Decimal(long long value);
// Localised "LEVEL " followed by `shownNumber`.
std::string LevelCaption(long long shownNumber);
// Localised "LV " followed by `shownNumber`: the level of an upgrade.
std::string UpgradeLevelCaption(long long shownNumber);
// A multiplier in its shortest form to two decimals: 1 -> "1", 1.1 -> "1.1", 1.25 -> "1.25".
std::string MultiplierText(float multiplier);
// What an upgrade at `value` gives, as the lobby shows it: "+4" (hit points above the base),
// "x1.2" (reward), or the plain value for an upgrade without an effect.
std::string UpgradeEffectText(const UpgradeItem& item, float value);
// The localisation key naming an upgrade by its effect ("STR_UPGRADE_HEALTH").
const char* UpgradeTitleKey(UpgradeEffect effect);

// Disables `image` now and enables it again on the next frame; the returned subscription cancels
// the pending step.
[[nodiscard]] platform::Subscription RefreshNextFrame(platform::ui::Graphic* image);

class LevelToggle : public platform::Component {
public:
    enum State { Passed = 0, Current = 1, Ahead = 2 };

    std::vector<platform::Weak<platform::GameObject>> states;
    std::vector<platform::Weak<platform::ui::Text>> levelNum;

    void Init(long long lvlNum, int state);
};

class LevelLabel : public platform::Component {
public:
    platform::Weak<platform::ui::Text> label;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Task<> Bind();

    std::shared_ptr<CData> _data;
    platform::DisposableBag _lifetimeDisposables;
    platform::Subscription _waiting;
};

class MoneyLabel : public platform::Component {
public:
    platform::Weak<platform::ui::Text> label;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Task<> FirstBind();
    void Subscribe();

    std::shared_ptr<CData> _data;
    platform::DisposableBag _lifetimeDisposables;
    platform::Subscription _waiting;
    platform::Subscription _refresh;
    bool _started = false;
};

class UpgradeButton : public platform::Component {
public:
    platform::Weak<platform::ui::Button> buyButton;
    platform::Weak<platform::GameObject> maxButton;
    platform::Weak<platform::ui::Text> price;
    platform::Weak<platform::ui::Text> levelLabel;   // optional
    platform::Weak<gui::LocalizedText> title;        // optional
    platform::Weak<platform::ui::Text> effectLabel;  // optional

    // Binds the widget to upgrade `id`. An id outside the configured upgrades is an
    // OutOfRangeError, raised from the set-up routine once the contracts are there.
    void Init(int id);

    int Id() const { return _id; }
    bool IsMax() const { return _max; }

protected:
    void OnDisable() override { _currentDisposable.Clear(); }
    void OnDestroy() override { _currentDisposable.Clear(); }

private:
    platform::Task<> InitAsync(int id);
    int Level() const;
    int PriceAt(int level) const;
    void Buy();
    void UpdateView();
    void UpdateInteractable(int money);

    std::int32_t _id = -1;
    std::vector<std::int32_t> _prices;
    UpgradeItem _item;
    bool _max = false;
    std::shared_ptr<CData> _data;
    std::shared_ptr<CConfig> _config;
    platform::DisposableBag _currentDisposable;
};

}  // namespace kelvane::hypercasual::screens
