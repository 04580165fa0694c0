#pragma once
// CData: the player's progress and settings, loaded once from the store by MData and written back
// by it on every change. Everybody else reads and changes progress only here.
//   Money, CurrentLevelNumber (levels completed; shown plus one), SelectedSkinId (index into
//   SkinItemsData), SkinItemsData (one entry per skin, by skin id), VibrationEnabled (the loaded
//   switch only; the live one is the vibrations manager's), SoundEnabled, UpgradeLevels (by upgrade
//   id). UpgradeLevels and SkinItemsData are plain lists: fire OnUpgrade after changing the levels
//   to save them, and OnSkinUnlocked(id) to mark skin id owned and save the list. ResetData erases
//   the store.
// A purchase changes several values; ChangeTogether(change) makes every store write they cause one
// store transaction, so the money is never stored spent without what it bought, or the reverse. A
// change that fails halfway is undone in memory too, so a later write (a reward's money) cannot
// store half of it.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Contract.h"
#include "platform/Reactive.h"

namespace kelvane::hypercasual {

struct SkinItemData {
    bool IsUnlocked = false;
    bool operator==(const SkinItemData&) const = default;
};

class CData : public tarnwick::common::Contract<CData> {
public:
    platform::ObservableValue<std::int32_t> Money{0};
    platform::ObservableValue<std::int32_t> CurrentLevelNumber{0};
    platform::ObservableValue<std::int32_t> SelectedSkinId{0};
    std::vector<SkinItemData> SkinItemsData;
    platform::ObservableValue<bool> VibrationEnabled{true};
    platform::ObservableValue<bool> SoundEnabled{true};
    std::vector<std::int32_t> UpgradeLevels;
    platform::Signal<> OnUpgrade;
    platform::Signal<std::int32_t> OnSkinUnlocked;
    platform::Signal<> ResetData;

    // Runs `change`; the store writes it causes land together when it returns. When it throws, or
    // the store does not take the writes, none of them lands, every value above is put back as it
    // was before (subscribers hear the values return) and the error goes on to the caller: the
    // change's own, or InvalidOperationError for the store's refusal. What the change altered
    // outside this contract is the caller's to put back.
    void ChangeTogether(const std::function<void()>& change);
};

}  // namespace kelvane::hypercasual
