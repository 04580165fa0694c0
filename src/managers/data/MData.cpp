/*
 * Carries the player's progress between the key-value store and CData. EnableAsync waits for the
 * configuration, whose sizes fix the list lengths, then loads, registers CData and waits for the
 * collection before it starts BindDataSaving. From then on plain values are written one key at a
 * time by their subscriptions, while the upgrade and skin lists are written whole whenever one
 * entry changes. The routines and subscriptions share _lifetimeDisposables, which OnDisable
 * clears.
 */
#include "managers/data/MData.h"

#include <string>
#include <vector>

#include "contracts/CCollection.h"
#include "contracts/CConfig.h"
#include "contracts/CVibrationsManager.h"
#include "core/Container.h"
#include "managers/data/ProgressJson.h"
#include "platform/store/PrefsStore.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

namespace {

using platform::PlayerPrefs::Store;
using utils::KelvaneLog;

void Warn(std::string_view message) { KelvaneLog::LogWarningFormat("[MData] {0}", message); }

// An integer key; absent gives `fallback`. A key holding text cannot read as both 0 and 1.
int ReadInt(std::string_view key, int fallback) {
    if (!Store().HasKey(key)) return fallback;
    const int value = Store().GetInt(key, 0);
    // A result of 0 is ambiguous, so the key is read again with default 1. A stored 0 gives 0 both
    // times and is kept; text gives 0 and then 1, and the fallback is used.
    if (value == 0 && Store().GetInt(key, 1) == 1) {
        Warn(std::string("\"") + std::string(key) + "\" does not hold an integer; using " + std::to_string(fallback));
        return fallback;
    }
    return value;
}

// A count that cannot go below 0 (levels won, money): a negative stored value is damage.
int ReadCount(std::string_view key) {
    const int value = ReadInt(key, 0);
    if (value >= 0) return value;
    Warn(std::string("\"") + std::string(key) + "\" holds " + std::to_string(value) + ", below 0; using 0");
    return 0;
}

// A text key; absent (or holding an integer, with a warning) gives nothing.
bool ReadText(std::string_view key, std::string& out) {
    if (!Store().HasKey(key)) return false;
    out = Store().GetString(key, "");
    // The same double read for text: getting "-" back means the store returned the default, so the
    // key holds something other than text.
    if (out.empty() && Store().GetString(key, "-") == "-") {
        Warn(std::string("\"") + std::string(key) + "\" does not hold text; using the defaults");
        return false;
    }
    return true;
}

// Counts across pages because SkinItemsData is one flat list: pages of 9 and 6 skins need 15
// slots. Without pages the count is 0.
std::size_t SkinCount(const CConfig& config) {
    std::size_t count = 0;
    if (const auto& pages = config.CollectionPages())
        for (const auto& page : *pages) count += page.skinItemConfigs.size();
    return count;
}

std::size_t UpgradeCount(const CConfig& config) {
    const auto& upgrades = config.Upgrades();
    return upgrades ? upgrades->upgrades.size() : 0;
}

}  // namespace

void MData::OnEnable() {
    _contract = CData::Get(this, "");
    platform::StartRoutine(_lifetimeDisposables, EnableAsync());
}

void MData::OnDisable() { _lifetimeDisposables.Clear(); }

platform::Task<> MData::EnableAsync() {
    auto& common = tarnwick::common::App::Common();
    _config = co_await common.ResolveAsync<CConfig>();
    // Runs before the registration below, so whoever resolves CData finds the stored progress and
    // not initial values.
    LoadData();
    _lifetimeDisposables.Add(common.Register(_contract));
    // The collection waits for CData, so it can only come after the registration above.
    _collection = co_await common.ResolveAsync<CCollection>();
    // Started as a routine of its own, so its wait for the vibrations manager does not hold back
    // the ResetData subscription below.
    platform::StartRoutine(_lifetimeDisposables, BindDataSaving());
    // Empties only the store. CData keeps its values in memory, and a later change writes its key
    // again.
    _lifetimeDisposables.Add(_contract->ResetData.Subscribe([] { platform::PlayerPrefs::DeleteAll(); }));
}

void MData::LoadData() {
    auto& data = *_contract;
    data.CurrentLevelNumber.Set(ReadCount(PrefsNames::CURRENT_LEVEL));
    data.Money.Set(ReadCount(PrefsNames::MONEY));
    data.SelectedSkinId.Set(ReadInt(PrefsNames::SELECTED_SKIN, 0));
    // An absent flag reads as 1, so vibration and sound start switched on; a stored value other
    // than 0 also counts as on.
    data.VibrationEnabled.Set(ReadInt(PrefsNames::VIBRATION, 1) != 0);
    data.SoundEnabled.Set(ReadInt(PrefsNames::SOUND, 1) != 0);

    std::vector<std::string> warnings;
    std::string text;
    data.UpgradeLevels = ReadText(PrefsNames::UPGRADES, text)
                             ? ReadUpgradeLevels(text, UpgradeCount(*_config), PrefsNames::UPGRADES, warnings)
                             : DefaultUpgradeLevels(UpgradeCount(*_config));
    data.SkinItemsData = ReadText(PrefsNames::SKIN_ITEMS, text)
                             ? ReadSkinItems(text, SkinCount(*_config), PrefsNames::SKIN_ITEMS, warnings)
                             : DefaultSkinItems(SkinCount(*_config));
    // Both lists collect into the same vector, and their repairs are logged together once loading
    // is done.
    for (const auto& warning : warnings) Warn(warning);
}

platform::Task<> MData::BindDataSaving() {
    auto vibrations = co_await tarnwick::common::Modules::All().ResolveAsync<modules::CVibrationsManager>();
    auto& data = *_contract;
    // Done before the switch is subscribed to below, so the first write repeats the stored choice
    // and not the manager's own initial state. After this the manager's switch is what gets saved,
    // not data.VibrationEnabled.
    vibrations->VibrationsEnabled.Set(data.VibrationEnabled.Value());

    auto writeInt = [](std::string_view key) {
        // The lambda keeps only a string_view, so the key must outlive the subscription; the
        // PrefsNames constants do.
        return [key](std::int32_t value) { platform::PlayerPrefs::SetInt(key, value); };
    };
    auto writeFlag = [](std::string_view key) {
        return [key](bool on) { platform::PlayerPrefs::SetInt(key, on ? 1 : 0); };
    };
    // Subscribing writes the current value at once. Money changed during the wait above is
    // therefore saved too, and so is a repaired value, such as -5 read as 0.
    _lifetimeDisposables.Add(data.Money.Subscribe(writeInt(PrefsNames::MONEY)));
    _lifetimeDisposables.Add(data.CurrentLevelNumber.Subscribe(writeInt(PrefsNames::CURRENT_LEVEL)));
    _lifetimeDisposables.Add(vibrations->VibrationsEnabled.Subscribe(writeFlag(PrefsNames::VIBRATION)));
    _lifetimeDisposables.Add(data.SoundEnabled.Subscribe(writeFlag(PrefsNames::SOUND)));
    _lifetimeDisposables.Add(data.SelectedSkinId.Subscribe(writeInt(PrefsNames::SELECTED_SKIN)));
    _lifetimeDisposables.Add(data.OnUpgrade.Subscribe([this] { SaveUpgrades(); }));
    _lifetimeDisposables.Add(data.OnSkinUnlocked.Subscribe([this](std::int32_t id) { SaveUnlock(id); }));
    // The reveal comes after the purchase has saved the same skin; saving it twice just writes the
    // same list again.
    _lifetimeDisposables.Add(_collection->OnItemUnlocked.Subscribe([this](const CollectionItemPtr& item) {
        if (item) SaveUnlock(item->Id);
    }));
}

void MData::SaveUnlock(std::int32_t id) {
    // The id is the skin's index in the flat list. With 15 entries, ids 0 to 14 are saved, while
    // 15 or -1 leaves both the list and the store unchanged.
    if (id < 0 || static_cast<std::size_t>(id) >= _contract->SkinItemsData.size()) {
        Warn("unlocked skin " + std::to_string(id) + " has no stored entry; not saved");
        return;
    }
    // The flag goes in before the save, since SaveSkins writes whatever the list holds at that
    // moment.
    _contract->SkinItemsData[static_cast<std::size_t>(id)].IsUnlocked = true;
    SaveSkins();
}

void MData::SaveUpgrades() {
    platform::PlayerPrefs::SetString(PrefsNames::UPGRADES, WriteUpgradeLevels(_contract->UpgradeLevels));
}

void MData::SaveSkins() {
    platform::PlayerPrefs::SetString(PrefsNames::SKIN_ITEMS, WriteSkinItems(_contract->SkinItemsData));
}

}  // namespace kelvane::hypercasual
