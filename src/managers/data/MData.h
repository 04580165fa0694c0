#pragma once
// MData: loads the player's progress from the store into its CData once at start-up, publishes it
// in App::Common(), and from then on writes every change back as it happens:
//   Money, CurrentLevelNumber, SelectedSkinId, Sound  at once, and on every change
//   vibroEnabled   from the vibrations manager's switch (which it first sets to the stored value)
//   upgradeLevels  when CData::OnUpgrade fires
//   SkinItemsData  when CData::OnSkinUnlocked (the purchase) or CCollection::OnItemUnlocked (the
//                  reveal) fires; the skin is marked unlocked first
// CData::ResetData deletes every key of the store. Damaged stored values are repaired with a
// warning (see ProgressJson.h; an integer key holding text reads as its default, a negative level
// number or money reads as 0) and the repaired
// lists are written back with the next save of their key. Disabling withdraws the contract and
// ends all saving. Start-up order: CConfig, then publish CData, then CCollection (which itself
// waits for CData), then CVibrationsManager for the saving bindings.
#include <memory>
#include <string_view>

#include "contracts/CData.h"
#include "platform/Component.h"
#include "platform/Reactive.h"
#include "platform/Task.h"

namespace kelvane::hypercasual {

class CConfig;
class CCollection;

class MData : public platform::Component {
public:
    struct PrefsNames {
        static constexpr std::string_view CURRENT_LEVEL = "CurrentLevelNumber";
        static constexpr std::string_view MONEY = "Money";
        static constexpr std::string_view SELECTED_SKIN = "SelectedSkinId";
        static constexpr std::string_view SKIN_ITEMS = "SkinItemsData";
        static constexpr std::string_view SOUND = "Sound";
        static constexpr std::string_view VIBRATION = "vibroEnabled";
        static constexpr std::string_view UPGRADES = "upgradeLevels";
    };

    // Null until the first enable.
    const std::shared_ptr<CData>& Contract() const { return _contract; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Task<> EnableAsync();
    void LoadData();
    platform::Task<> BindDataSaving();
    void SaveUpgrades();
    void SaveSkins();
    void SaveUnlock(std::int32_t id);

    std::shared_ptr<CData> _contract;
    std::shared_ptr<CConfig> _config;
    std::shared_ptr<CCollection> _collection;
    platform::DisposableBag _lifetimeDisposables;
};

}  // namespace kelvane::hypercasual
