/*
 * Checks how player progress travels between the key store and the CData contract. At start-up
 * stored values are read, repaired where needed and put in the contract; afterwards scalar changes
 * are saved at once, while the two lists are saved when their event fires. The fixture's stage
 * owns the store shared by both sides, so a test that needs earlier progress must fill the store
 * before calling Start. Start brings up configuration, data, collection and vibrations in that
 * order, and saving begins only when the last of them is there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managers/ManagerTestKit.h"
#include "managers/collection/MCollection.h"
#include "managers/data/MData.h"

using namespace kelvane::hypercasual;
using hc_test::Page;
using tarnwick::common::App;

namespace {

struct MDataTest : ::testing::Test {
    hc_test::Stage stage;

    // Three pages of 4, 4 and 2 skins, two upgrades; data, collection and vibrations all up.
    std::shared_ptr<CData> Start() {
        // The page sizes fix the length of the skin list: 4 + 4 + 2 gives ten entries, numbered 0
        // to 9 across the pages.
        stage.PublishConfig({Page(4, {100, 250}), Page(4, {300}), Page(2, {500})});
        mdata = stage.Enable(stage.Add<MData>("MData"));
        stage.Enable(stage.Add<MCollection>("MCollection"));
        // Published last because saving waits for it; once Start returns, the scalar keys are
        // already in the store.
        vibrations = stage.PublishVibrations();
        return mdata->Contract();
    }
    // Kept so that a test can reach the game object and disable it; it stays null in tests that do
    // not call Start.
    MData* mdata = nullptr;
    std::shared_ptr<kelvane::modules::CVibrationsManager> vibrations;
};

TEST_F(MDataTest, FirstStartGivesDefaultsAndStoresOnlyTheScalarKeys) {
    auto data = Start();
    ASSERT_EQ(App::Common().Resolve<CData>(), data);
    EXPECT_EQ(data->CurrentLevelNumber.Value(), 0);
    EXPECT_EQ(data->Money.Value(), 0);
    EXPECT_EQ(data->SelectedSkinId.Value(), 0);
    EXPECT_TRUE(data->SoundEnabled.Value());
    EXPECT_TRUE(data->VibrationEnabled.Value());
    EXPECT_TRUE(vibrations->VibrationsEnabled.Value());
    // One zero for each configured upgrade.
    EXPECT_EQ(data->UpgradeLevels, (std::vector<std::int32_t>{0, 0}));
    ASSERT_EQ(data->SkinItemsData.size(), 10u);
    EXPECT_TRUE(data->SkinItemsData[0].IsUnlocked);
    for (std::size_t i = 1; i < 10; ++i) EXPECT_FALSE(data->SkinItemsData[i].IsUnlocked) << i;

    auto& store = stage.store();
    // The fallback of -1 separates a stored 0 from a key that is missing or not an integer.
    for (const char* key : {"Money", "CurrentLevelNumber", "SelectedSkinId"}) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetInt(key, -1), 0) << key;
    }
    EXPECT_EQ(store.GetInt("Sound", -1), 1);
    EXPECT_EQ(store.GetInt("vibroEnabled", -1), 1);
    // The lists have no key yet because nothing has been upgraded or unlocked; defaults alone do
    // not cause them to be written.
    EXPECT_FALSE(store.HasKey("upgradeLevels"));
    EXPECT_FALSE(store.HasKey("SkinItemsData"));
}

TEST_F(MDataTest, StartUpWaitsForConfigAndSavingWaitsForVibrations) {
    auto* data = stage.Enable(stage.Add<MData>("MData"));
    EXPECT_EQ(App::Common().Resolve<CData>(), nullptr);
    stage.PublishConfig({Page(2, {10})});
    EXPECT_EQ(App::Common().Resolve<CData>(), data->Contract());
    stage.Enable(stage.Add<MCollection>("MCollection"));
    // Set while saving is still held back. The change is not lost: when vibrations arrive the
    // current value, 40, is written.
    data->Contract()->Money.Set(40);
    EXPECT_FALSE(stage.store().HasKey("Money"));
    stage.PublishVibrations();
    EXPECT_EQ(stage.store().GetInt("Money"), 40);
}

TEST_F(MDataTest, EveryChangeIsWrittenThroughAtOnce) {
    auto data = Start();
    auto& store = stage.store();
    data->Money.Set(120);
    data->CurrentLevelNumber.Set(3);
    data->SelectedSkinId.Set(4);
    data->SoundEnabled.Set(false);
    vibrations->VibrationsEnabled.Set(false);
    EXPECT_EQ(store.GetInt("Money"), 120);
    EXPECT_EQ(store.GetInt("CurrentLevelNumber"), 3);
    EXPECT_EQ(store.GetInt("SelectedSkinId"), 4);
    EXPECT_EQ(store.GetInt("Sound", -1), 0);
    EXPECT_EQ(store.GetInt("vibroEnabled", -1), 0);

    // An upgrade is saved when OnUpgrade fires, not before.
    data->UpgradeLevels[1] = 2;
    // The vector is plain data, so changing an element notifies nobody. Whoever changes a level
    // must fire OnUpgrade afterwards or the change stays in memory.
    EXPECT_FALSE(store.HasKey("upgradeLevels"));
    data->OnUpgrade.Fire();
    EXPECT_EQ(store.GetString("upgradeLevels"), "[0,2]");

    // Unlocking skin 7 writes the whole array with entry 7 set.
    auto collection = App::Common().Resolve<CCollection>();
    // The event carries the collection's item, and the data side marks the entry with the same
    // index. Index 7 is the last skin of the second page, since pages one and two cover 0 to 3 and
    // 4 to 7.
    collection->OnItemUnlocked.Fire(collection->GetItem(7));
    EXPECT_TRUE(data->SkinItemsData[7].IsUnlocked);
    EXPECT_EQ(store.GetString("SkinItemsData"),
              R"([{"IsUnlocked":true},{"IsUnlocked":false},{"IsUnlocked":false},{"IsUnlocked":false},)"
              R"({"IsUnlocked":false},{"IsUnlocked":false},{"IsUnlocked":false},{"IsUnlocked":true},)"
              R"({"IsUnlocked":false},{"IsUnlocked":false}])");
}

TEST_F(MDataTest, StoredValuesAreLoadedAndSwitchesNormalised) {
    auto& store = stage.store();
    store.SetInt("Money", 900);
    store.SetInt("CurrentLevelNumber", 12);
    store.SetInt("SelectedSkinId", 5);
    // A switch is stored as an integer. 5 reads as on and is written back as 1, while 0 stays off.
    store.SetInt("Sound", 5);
    store.SetInt("vibroEnabled", 0);
    // The spaces here and the unknown "extra" field below are accepted silently, which the empty
    // warning list at the end confirms.
    store.SetString("upgradeLevels", "[ 1, 4 ]");
    store.SetString("SkinItemsData", R"([{"IsUnlocked":true},{"IsUnlocked":false},{"IsUnlocked":false},)"
                                     R"({"IsUnlocked":false},{"IsUnlocked":false},{"IsUnlocked":true},)"
                                     R"({"IsUnlocked":false},{"IsUnlocked":false},{"IsUnlocked":false},)"
                                     R"({"IsUnlocked":false, "extra": 1}])");
    auto data = Start();
    EXPECT_EQ(data->Money.Value(), 900);
    EXPECT_EQ(data->CurrentLevelNumber.Value(), 12);
    EXPECT_EQ(data->SelectedSkinId.Value(), 5);
    EXPECT_TRUE(data->SoundEnabled.Value());
    EXPECT_EQ(store.GetInt("Sound"), 1);  // written back as 1
    EXPECT_FALSE(vibrations->VibrationsEnabled.Value());
    EXPECT_EQ(store.GetInt("vibroEnabled", -1), 0);
    EXPECT_EQ(data->UpgradeLevels, (std::vector<std::int32_t>{1, 4}));
    EXPECT_TRUE(data->SkinItemsData[5].IsUnlocked);
    // The collection takes its unlocked flags from the loaded data, so both views agree on skin 5.
    EXPECT_TRUE(App::Common().Resolve<CCollection>()->GetItem(5)->IsUnlocked);
    EXPECT_TRUE(stage.warnings.empty());
}

TEST_F(MDataTest, DamagedValuesAreRepairedWithAWarningAndNothingElseIsLost) {
    auto& store = stage.store();
    store.SetInt("Money", 77);
    store.SetString("CurrentLevelNumber", "seven");                                    // wrong type
    store.SetString("upgradeLevels", "[1,");                                           // not JSON
    store.SetString("SkinItemsData", R"([{"IsUnlocked":true},{"IsUnlocked":true}])");  // too short
    store.SetInt("qualitySettings", 3);                                                // somebody else's key
    auto data = Start();
    EXPECT_EQ(data->Money.Value(), 77);
    EXPECT_EQ(data->CurrentLevelNumber.Value(), 0);
    EXPECT_EQ(store.GetInt("CurrentLevelNumber", -1), 0);  // rewritten as an integer
    EXPECT_EQ(data->UpgradeLevels, (std::vector<std::int32_t>{0, 0}));
    // The two stored entries are kept and eight locked ones are added to reach ten, so skin 1
    // survives the repair and skin 9 is locked.
    ASSERT_EQ(data->SkinItemsData.size(), 10u);
    EXPECT_TRUE(data->SkinItemsData[1].IsUnlocked);
    EXPECT_FALSE(data->SkinItemsData[9].IsUnlocked);
    // One warning for each damaged key: the level number, the upgrade list and the skin list. The
    // count is checked only when the log is open.
    if (stage.LogOpen()) {
        EXPECT_EQ(stage.warnings.size(), 3u);
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const auto& w : stage.warnings) EXPECT_EQ(w.rfind("[MData] ", 0), 0u) << w;
    EXPECT_EQ(store.GetInt("qualitySettings"), 3);
    // The repaired lists go back at the next save of their key.
    EXPECT_EQ(store.GetString("upgradeLevels"), "[1,");
    data->OnUpgrade.Fire();
    EXPECT_EQ(store.GetString("upgradeLevels"), "[0,0]");
}

TEST_F(MDataTest, ANegativeLevelNumberOrMoneyIsRepairedToZeroAndWrittenBack) {
    auto& store = stage.store();
    store.SetInt("CurrentLevelNumber", -2);
    store.SetInt("Money", -40);
    store.SetInt("SelectedSkinId", 3);
    auto data = Start();
    EXPECT_EQ(data->CurrentLevelNumber.Value(), 0);
    EXPECT_EQ(data->Money.Value(), 0);
    // Repair is per key: the valid skin id is kept although both of its neighbours were replaced.
    EXPECT_EQ(data->SelectedSkinId.Value(), 3);
    EXPECT_EQ(store.GetInt("CurrentLevelNumber", -1), 0);
    EXPECT_EQ(store.GetInt("Money", -1), 0);
    if (stage.LogOpen()) {
        ASSERT_EQ(stage.warnings.size(), 2u);
        // The level number is reported before the money, so it is the first of the two warnings.
        EXPECT_EQ(stage.warnings[0], "[MData] \"CurrentLevelNumber\" holds -2, below 0; using 0");
    }
}

TEST_F(MDataTest, ResetDataEmptiesTheStoreUntilTheNextChange) {
    auto data = Start();
    // A key that the data manager does not own, to show that a reset clears the whole store and
    // not just the progress keys.
    stage.store().SetInt("qualitySettings", 2);
    data->ResetData.Fire();
    for (const char* key : {"Money", "CurrentLevelNumber", "SelectedSkinId", "Sound", "vibroEnabled", "qualitySettings"})
        EXPECT_FALSE(stage.store().HasKey(key)) << key;
    // Saving is still active after the reset, so the next change creates its key again.
    data->Money.Set(5);
    EXPECT_EQ(stage.store().GetInt("Money"), 5);
}

TEST_F(MDataTest, DisablingWithdrawsTheContractAndStopsSaving) {
    auto data = Start();
    mdata->gameObject()->SetActive(false);
    EXPECT_EQ(App::Common().Resolve<CData>(), nullptr);
    // The contract object can still be changed through this pointer, but nothing saves it any
    // more: the store keeps the 0 written at start-up.
    data->Money.Set(300);
    EXPECT_EQ(stage.store().GetInt("Money"), 0);
}

}  // namespace
