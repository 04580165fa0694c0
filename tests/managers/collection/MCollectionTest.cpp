/*
 * Exercises MCollection from stored skin flags to purchases, weighted picks and the opening of the
 * collection screen. Start brings up the configuration, the data manager, the collection manager
 * and then the game, in that order, because the collection manager needs the earlier ones and
 * listens for purchases once the game is there. Tests set the money, fire a request on the
 * contract and compare three places that must agree: the items, the data contract and the
 * preference store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "managers/ManagerTestKit.h"
#include "managers/collection/MCollection.h"
#include "managers/data/MData.h"
#include "managers/data/ProgressJson.h"
#include "platform/Errors.h"
#include "platform/Random.h"
#include "platform/store/PrefsStore.h"
#ifndef __EMSCRIPTEN__
#include "support/RefusingStore.h"
#endif

using namespace kelvane::hypercasual;
using hc_test::Page;
using tarnwick::common::App;

namespace {

// Takes the place of the GUI: it notes which pages were asked for and lets a test hold back the
// moment the GUI is ready.
struct RecordingOpener : ICollectionScreenOpener {
    bool guiUp = true;
    std::vector<int> opened;
    platform::Task<> WaitForGui() override {
        // With guiUp set the task finishes without suspending, so tests using Start need no tick
        // before buying. Otherwise the flag is looked at again as the engine ticks.
        if (!guiUp) co_await platform::WaitUntil([this] { return guiUp; });
    }
    void OpenCollectionScreen(int page) override { opened.push_back(page); }
};

struct MCollectionTest : ::testing::Test {
    // Declared first and so destroyed last: the subscription and contracts below are released
    // before the stage tears down its objects.
    hc_test::Stage stage;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    std::shared_ptr<CData> data;
    std::shared_ptr<CCollection> collection;
    std::vector<CollectionItemPtr> bought;
    platform::Subscription boughtTap;

    void Start(std::vector<CollectionConfig> pages) {
        stage.PublishConfig(std::move(pages));
        data = stage.Enable(stage.Add<MData>("MData"))->Contract();
        auto* manager = stage.Add<MCollection>("MCollection");
        // Assigned while the object is still inactive, as the manager waits on the opener once
        // enabled.
        manager->screenOpener = opener;
        collection = stage.Enable(manager)->Contract();
        stage.PublishGame();
        stage.PublishVibrations();
        boughtTap = collection->OnItemBought.Subscribe([this](const CollectionItemPtr& i) { bought.push_back(i); });
    }
};

TEST_F(MCollectionTest, ItemsAreNumberedAcrossPagesFromTheStoredFlags) {
    // Stored before Start, so that the data manager finds the flags when it comes up. The list is
    // flat: the first four entries belong to page 0 and the last two to page 1.
    stage.store().SetString("SkinItemsData", R"([{"IsUnlocked":true},{"IsUnlocked":false},{"IsUnlocked":false},)"
                                             R"({"IsUnlocked":false},{"IsUnlocked":false},{"IsUnlocked":true}])");
    Start({Page(4, {100}), Page(2, {100})});
    ASSERT_EQ(collection->Items.size(), 2u);
    ASSERT_EQ(collection->Items[1].size(), 2u);
    EXPECT_EQ(collection->Items[1][0]->Id, 4);
    // Preview names start over on each page while ids run on, so id 4 has the same preview as id
    // 0.
    EXPECT_EQ(collection->Items[1][0]->Preview, "skin0");
    EXPECT_TRUE(collection->Items[1][1]->IsUnlocked);
    EXPECT_EQ(collection->GetItem(5), collection->Items[1][1]);
    EXPECT_EQ(collection->GetItem(6), nullptr);
    std::vector<int> locked;
    for (auto& i : collection->GetLockedItems()) locked.push_back(i->Id);
    EXPECT_EQ(locked, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(MCollectionTest, PublishedOnlyOnceTheGuiIsUpAndSubscribedOnceTheGameIs) {
    opener->guiUp = false;
    stage.PublishConfig({Page(2, {10})});
    stage.Enable(stage.Add<MData>("MData"));
    auto* manager = stage.Add<MCollection>("MCollection");
    manager->screenOpener = opener;
    stage.Enable(manager);
    stage.engine.Tick(1.0f / 60);
    EXPECT_EQ(App::Common().Resolve<CCollection>(), nullptr);
    opener->guiUp = true;
    stage.engine.Tick(1.0f / 60);
    ASSERT_EQ(App::Common().Resolve<CCollection>(), manager->Contract());
    App::Common().Resolve<CData>()->Money.Set(100);
    // Skin 0 is owned by default, which leaves skin 1 as the one possible pick and makes the
    // outcome certain without a seed.
    manager->Contract()->BuyRandomSkinItem.Fire(0);  // nobody listens yet
    EXPECT_FALSE(manager->Contract()->GetItem(1)->IsUnlocked);
    stage.PublishGame();
    manager->Contract()->BuyRandomSkinItem.Fire(0);
    EXPECT_TRUE(manager->Contract()->GetItem(1)->IsUnlocked);
}

TEST_F(MCollectionTest, PriceStepsWithUnlockedSkinsAndExactMoneyBuys) {
    Start({Page(4, {100, 250})});
    // Skin 0 is owned by default, so the first purchase already costs 250.
    data->Money.Set(249);
    collection->BuyRandomSkinItem.Fire(0);
    EXPECT_TRUE(bought.empty());
    EXPECT_EQ(data->Money.Value(), 249);

    // The price is looked up by the number of skins owned on the page. One owned gives 250; two
    // owned runs past the two-entry list and stays at its last price, so 500 pays for exactly two.
    data->Money.Set(500);
    collection->BuyRandomSkinItem.Fire(0);
    collection->BuyRandomSkinItem.Fire(0);
    ASSERT_EQ(bought.size(), 2u);
    EXPECT_EQ(data->Money.Value(), 0);
    EXPECT_NE(bought[0], bought[1]);
    // Money and skins are stored at once, before any reveal.
    EXPECT_EQ(stage.store().GetInt("Money"), 0);
    // Which skins were picked is random, so the expected flags are built from the ids that were
    // reported.
    std::vector<SkinItemData> expected(4);
    expected[0].IsUnlocked = true;
    for (auto& item : bought) {
        EXPECT_TRUE(item->IsUnlocked);
        expected[static_cast<std::size_t>(item->Id)].IsUnlocked = true;
    }
    EXPECT_EQ(data->SkinItemsData, expected);
    EXPECT_EQ(stage.store().GetString("SkinItemsData"), WriteSkinItems(expected));
}

// A purchase cut off halfway leaves memory and store as they were, so the next write of the money
// (a reward) stores the whole sum, and the next purchase goes through.
void ExpectPurchaseUndone(MCollectionTest& t, const std::function<void()>& purchase, const std::function<void()>& mend) {
    // Expects a page of three skins at 100, 300 in money and no stored skins. The purchase
    // callback must make the buy fail, and mend must remove the cause so that a later one
    // succeeds.
    std::vector<int> moneyHeard;
    auto heard = t.data->Money.SubscribeChanges([&](std::int32_t money) { moneyHeard.push_back(money); });
    purchase();
    EXPECT_TRUE(t.bought.empty());
    EXPECT_EQ(t.data->Money.Value(), 300);
    // The money is taken before the step that fails, hence 200, and is then given back.
    EXPECT_EQ(moneyHeard, (std::vector<int>{200, 300}));  // the screens see the money come back
    EXPECT_EQ(t.collection->GetLockedItems().size(), 2u);
    EXPECT_EQ(t.data->SkinItemsData, DefaultSkinItems(3));
    EXPECT_EQ(t.stage.store().GetInt("Money"), 300);
    EXPECT_FALSE(t.stage.store().HasKey("SkinItemsData"));

    // A reward of 50 must be stored as 350; had the deduction survived anywhere, the sum would be
    // 250. The purchase after mend then brings 350 down to 250.
    t.data->Money.Set(t.data->Money.Value() + 50);
    EXPECT_EQ(t.stage.store().GetInt("Money"), 350);
    mend();
    t.collection->BuyRandomSkinItem.Fire(0);
    ASSERT_EQ(t.bought.size(), 1u);
    EXPECT_EQ(t.stage.store().GetInt("Money"), 250);
    auto owned = DefaultSkinItems(3);
    owned[static_cast<std::size_t>(t.bought[0]->Id)].IsUnlocked = true;
    EXPECT_EQ(t.stage.store().GetString("SkinItemsData"), WriteSkinItems(owned));
}

TEST_F(MCollectionTest, APurchaseCutOffByAThrowingStepIsUndone) {
    Start({Page(3, {100})});
    data->Money.Set(300);
    // A listener that throws in the middle of the purchase. The exception still has to reach
    // whoever fired the request, after everything has been put back.
    auto failing = data->OnSkinUnlocked.Subscribe([](std::int32_t) { throw std::runtime_error("disk on fire"); });
    ExpectPurchaseUndone(
        *this, [&] { EXPECT_THROW(collection->BuyRandomSkinItem.Fire(0), std::runtime_error); },
        [&] { failing.Dispose(); });
}

#ifndef __EMSCRIPTEN__
TEST_F(MCollectionTest, APurchaseTheStoreRefusesIsUndoneAndReported) {
    hc_test::RefusingStoreFile file("purchase");
    // Swapped in before Start, so that the managers load from and write to this store.
    platform::PlayerPrefs::Use(platform::PrefsStore::OpenFile(file.path));
    Start({Page(3, {100})});
    data->Money.Set(300);
    // Refusal begins once start-up and the 300 have been stored, so the purchase is the first
    // write to meet it.
    file.Refuse("SkinItemsData");
    ExpectPurchaseUndone(
        *this, [&] { EXPECT_THROW(collection->BuyRandomSkinItem.Fire(0), platform::InvalidOperationError); },
        [&] { file.Refuse(""); });
}
#endif

TEST_F(MCollectionTest, AFullPageOrABadPageIndexBuysNothing) {
    Start({Page(1, {10}), Page(1, {10})});
    data->Money.Set(1000);
    // A page with nothing left is ignored quietly, whereas an index outside the pages, here 2 or
    // -1, throws. Neither costs money.
    collection->BuyRandomSkinItem.Fire(0);  // its only skin is owned
    EXPECT_TRUE(bought.empty());
    EXPECT_EQ(data->Money.Value(), 1000);
    EXPECT_THROW(collection->BuyRandomSkinItem.Fire(2), platform::OutOfRangeError);
    EXPECT_THROW(collection->BuyRandomSkinItem.Fire(-1), platform::OutOfRangeError);
    EXPECT_EQ(data->Money.Value(), 1000);
}

TEST_F(MCollectionTest, RandomPicksFollowTheWeights) {
    platform::Random::InitState(1234);
    // The one-skin first page takes the skin owned by default, so all three skins of page 1 start
    // locked with ids 1 to 3. Weights 1, 1, 2 give shares of 0.25, 0.25 and 0.5.
    Start({Page(1, {0}), Page(3, {10}, {1, 1, 2}), Page(2, {10}, {0, 5})});
    int counts[3] = {0, 0, 0};
    const int runs = 4000;
    for (int n = 0; n < runs; ++n) {
        data->Money.Set(10);
        collection->BuyRandomSkinItem.Fire(1);
        ASSERT_EQ(bought.size(), 1u);
        ++counts[bought[0]->Id - 1];
        // Locking the skin again keeps all three in the draw and the number owned, and with it the
        // price, the same for the next run.
        bought[0]->IsUnlocked = false;  // refund
        bought.clear();
    }
    // Over 4000 runs the standard deviation is about 0.008, so 0.04 leaves about five of them.
    EXPECT_NEAR(counts[2] / double(runs), 0.5, 0.04);
    EXPECT_NEAR(counts[0] / double(runs), 0.25, 0.04);
    // A weight of 0 is never picked while another weight is positive.
    for (int n = 0; n < 50; ++n) {
        data->Money.Set(10);
        collection->BuyRandomSkinItem.Fire(2);
        ASSERT_EQ(bought.back()->Id, 5);
        bought.back()->IsUnlocked = false;
    }
    // With every weight 0 the pick is still one of the items.
    std::vector<CollectionItemPtr> zero{std::make_shared<CollectionItem>(), std::make_shared<CollectionItem>()};
    // Weights that sum to 0 give no shares to draw by, yet the pick must still return an item and
    // not null.
    for (int n = 0; n < 20; ++n) {
        auto picked = MCollection::PickWeighted(zero);
        EXPECT_TRUE(picked == zero[0] || picked == zero[1]);
    }
}

TEST_F(MCollectionTest, OpenIfAvailableOpensTheFirstAffordablePageByPriceAlone) {
    // Page 0: one skin (owned), price 50 once exhausted; page 1: locked skins at 80.
    Start({Page(1, {50}), Page(2, {80})});
    // One short of the cheapest page. With 60, page 0 is within reach and page 1 at 80 is not.
    data->Money.Set(49);
    collection->OpenIfAvailable.Fire();
    EXPECT_TRUE(opener->opened.empty());
    data->Money.Set(60);
    collection->OpenIfAvailable.Fire();
    EXPECT_EQ(opener->opened, std::vector<int>{0});  // price only, though page 0 is full

    // Whether anything is still locked is asked across all pages, not for the page that would
    // open: page 0 was full above and opened because page 1 still had locked skins.
    for (auto& item : collection->GetLockedItems()) item->IsUnlocked = true;
    data->Money.Set(1000);
    collection->OpenIfAvailable.Fire();
    EXPECT_EQ(opener->opened.size(), 1u);  // everything owned: nothing opens
}

TEST_F(MCollectionTest, SelectedItemFollowsTheSelectedSkin) {
    Start({Page(3, {10})});
    EXPECT_EQ(collection->SelectedItem.Value(), collection->GetItem(0));
    data->SelectedSkinId.Set(2);
    EXPECT_EQ(collection->SelectedItem.Value(), collection->GetItem(2));
    // An id that matches no item clears the selection instead of keeping the previous one.
    data->SelectedSkinId.Set(42);
    EXPECT_EQ(collection->SelectedItem.Value(), nullptr);
}

}  // namespace
