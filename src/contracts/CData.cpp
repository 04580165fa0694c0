#include "contracts/CData.h"

#include <exception>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/store/PrefsStore.h"

namespace kelvane::hypercasual {

namespace {

// Every value of the contract, to put back after a failed change.
struct Values {
    std::int32_t money, currentLevel, selectedSkin;
    std::vector<SkinItemData> skins;
    bool vibration, sound;
    std::vector<std::int32_t> upgrades;
};

Values Take(const CData& data) {
    return {data.Money.Value(), data.CurrentLevelNumber.Value(), data.SelectedSkinId.Value(),
            data.SkinItemsData, data.VibrationEnabled.Value(),   data.SoundEnabled.Value(),
            data.UpgradeLevels};
}

// A subscriber failing on the way back must not keep the other values from returning.
template <class T>
void PutBack(platform::ObservableValue<T>& value, const T& before) {
    try {
        value.Set(before);
    } catch (const std::exception& e) {
        platform::Debug::LogException(e);
    }
}

void PutBack(CData& data, const Values& before) {
    data.SkinItemsData = before.skins;
    if (data.UpgradeLevels != before.upgrades) {
        data.UpgradeLevels = before.upgrades;
        // Whoever follows the levels (the waiting player's hit points) follows them back.
        try {
            data.OnUpgrade.Fire();
        } catch (const std::exception& e) {
            platform::Debug::LogException(e);
        }
    }
    PutBack(data.Money, before.money);
    PutBack(data.CurrentLevelNumber, before.currentLevel);
    PutBack(data.SelectedSkinId, before.selectedSkin);
    PutBack(data.VibrationEnabled, before.vibration);
    PutBack(data.SoundEnabled, before.sound);
}

}  // namespace

void CData::ChangeTogether(const std::function<void()>& change) {
    const Values before = Take(*this);
    bool landed = false;
    try {
        platform::PrefsStore::Transaction together(platform::PlayerPrefs::Store());
        change();
        landed = together.Commit();
    } catch (...) {
        // The transaction has been dropped by now, so what the subscribers write back lands alone.
        PutBack(*this, before);
        throw;
    }
    if (landed) return;
    PutBack(*this, before);
    throw platform::InvalidOperationError("[CData] the store did not take the change; it was undone");
}

}  // namespace kelvane::hypercasual
