/*
 * Exercises the collection screen from stored unlock flags to cells, price, purchase and
 * selection. The tests write the flags first, then call Start, then open the screen and act on it
 * by clicks or by setting the money. Results are read back from the cells, from the live player
 * data and from the stored preferences, so a change has to reach all three. Skin ids run on across
 * the pages, while cells are addressed by page and position.
 */
#include "ScreensFixture.h"

#include "platform/Random.h"
#include "screens/CollectionScreen.h"

namespace screenstest {
namespace {

struct CollectionTest : ScreensTest {
    CollectionScreen* screen = nullptr;

    // Stored unlock flags, one per skin over all pages.
    void Store(const std::vector<bool>& unlocked) {
        // {true, false} becomes [{"IsUnlocked":true},{"IsUnlocked":false}]: a comma goes before
        // every entry but the first, and an empty list gives [].
        std::string json = "[";
        for (std::size_t i = 0; i < unlocked.size(); ++i)
            json += std::string(i ? "," : "") + "{\"IsUnlocked\":" + (unlocked[i] ? "true" : "false") + "}";
        stage.store().SetString("SkinItemsData", json + "]");
    }
    // The ASSERT macros need a function that returns void, so the opened screen is handed over in
    // `screen` instead of as a result.
    void Open() {
        screen = Show<CollectionScreen>();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->PagesBuilt());
    }
    // `index` counts within the page, so it equals the skin id on page 0 only. Both indices must
    // exist, as nothing here checks them.
    UICollectionItem* Cell(int page, int index) const {
        return screen->Items()[static_cast<std::size_t>(page)][static_cast<std::size_t>(index)].Get();
    }
    platform::ui::Button* Buy() { return screen->buyButton.Get(); }
};

TEST_F(CollectionTest, OnePageHasNoDotsAndNoHorizontalScrolling) {
    Store({true, false, false});
    Start();
    Open();
    EXPECT_FALSE(screen->scroll.Get()->horizontal());
    EXPECT_FALSE(screen->paginationParent.Get()->gameObject()->activeSelf());
    ASSERT_EQ(screen->Items().size(), 1u);
    EXPECT_EQ(screen->Items()[0].size(), 3u);
}

TEST_F(CollectionTest, TwoPagesGetADotEachAndScroll) {
    // The flags stored next run over both pages: the first two belong to page 0, the last two to
    // page 1.
    pages = {hc_test::Page(2, {100}), hc_test::Page(2, {300})};
    Store({true, true, false, false});
    Start();
    Open();
    EXPECT_TRUE(screen->scroll.Get()->horizontal());
    GameObject* dots = screen->paginationParent.Get()->gameObject();
    ASSERT_EQ(dots->ChildCount(), 2u);
    const auto first = static_cast<platform::ui::RectTransform*>(dots->Child(0)->transform())->screenRect();
    const auto second = static_cast<platform::ui::RectTransform*>(dots->Child(1)->transform())->screenRect();
    EXPECT_GT(second.x, first.x + first.width);  // side by side, not on top of each other
    EXPECT_EQ(Cell(1, 0)->Id, 2);

    // Page 0 is fully owned: no buy button; page 1 offers its own price.
    EXPECT_FALSE(Buy()->gameObject()->activeSelf());
    data->Money.Set(300);
    // No frame runs between the scroll and the checks, so the page change must reach the button
    // and the price within the call. The money is exactly the price, which has to be enough.
    screen->scroll.Get()->ScrollToPage(1, false);
    EXPECT_TRUE(Buy()->gameObject()->activeSelf());
    EXPECT_EQ(screen->priceText.Get()->text(), "300");
    EXPECT_TRUE(Buy()->interactable());
}

TEST_F(CollectionTest, TheBuyButtonFollowsTheMoney) {
    Store({true, false, false});
    Start();
    Open();
    EXPECT_EQ(screen->priceText.Get()->text(), "200");  // one skin owned: the second price
    // 199 and 200 stand on either side of the price; the amounts then fall and rise again, so the
    // button must switch both ways.
    const std::pair<int, bool> cases[] = {{199, false}, {200, true}, {0, false}, {5000, true}};
    for (auto [money, interactable] : cases) {
        data->Money.Set(money);
        EXPECT_EQ(Buy()->interactable(), interactable) << money;
    }
}

TEST_F(CollectionTest, BuyingTheLastLockedSkinRevealsItAtOnce) {
    Store({true, true, false});
    Start();
    // The skin costs 200, which leaves 50 of the 250.
    data->Money.Set(250);
    Open();
    Click("buyButton");
    EXPECT_EQ(data->Money.Value(), 50);
    EXPECT_TRUE(Cell(0, 2)->IsUnlocked.Value());
    // With a single locked skin there is nothing to choose between, so the purchase skips the
    // highlight and the result is checked without running a frame.
    EXPECT_FALSE(screen->IsAnimating());
    EXPECT_EQ(data->SelectedSkinId.Value(), 2);
    EXPECT_TRUE(Cell(0, 2)->selectedView.Get()->activeSelf());
    EXPECT_FALSE(Cell(0, 0)->selectedView.Get()->activeSelf());
    EXPECT_FALSE(Buy()->gameObject()->activeSelf());
    EXPECT_EQ(stage.store().GetString("SkinItemsData"),
              R"([{"IsUnlocked":true},{"IsUnlocked":true},{"IsUnlocked":true}])");
    EXPECT_EQ(vibrations.size(), 1u);
    EXPECT_EQ(Count(SoundType::ButtonClick), 1);
}

TEST_F(CollectionTest, WithTwoLockedSkinsTheHighlightHopsTwelveStepsBetweenThem) {
    platform::Random::InitState(7);
    Store({true, false, false});
    Start();
    data->Money.Set(1000);
    Open();
    screen->winAnimationSpeedCurve = platform::ui::AnimationCurve::Constant(0, 1, 0.5f);  // 0.1 s a step
    auto* close = screen->closeButton.Get();
    Click("buyButton");
    ASSERT_TRUE(screen->IsAnimating());
    EXPECT_FALSE(close->interactable());
    EXPECT_FALSE(Buy()->interactable());

    // Record which cell is lit whenever exactly one is.
    std::vector<int> lit;
    // Gives the lit cell, or -1 when none or both are lit, so frames in the middle of a hop are
    // not recorded. Cell 0 is owned and left out.
    auto litCell = [&]() {
        int which = -1, count = 0;
        for (int i = 1; i <= 2; ++i)
            if (Cell(0, i)->searchBorder.Get()->color().w > 0.5f) {
                which = i;
                ++count;
            }
        return count == 1 ? which : -1;
    };
    // These two lines together check that neither cell shows as unlocked yet: were cell 1 unlocked
    // it would be picked and fail the check, otherwise cell 2 is the one checked.
    const int bought = Cell(0, 1)->IsUnlocked.Value() ? 1 : 2;  // not yet revealed
    EXPECT_FALSE(Cell(0, bought)->IsUnlocked.Value());
    // Twelve steps of 0.1 s take about 1.2 s; the limit of 120 frames makes an animation that
    // never ends fail instead of hang.
    for (int frame = 0; frame < 120 && screen->IsAnimating(); ++frame) {
        const int now = litCell();
        // A cell lit for several frames is entered once, so the length of the list is the number
        // of steps seen.
        if (now > 0 && (lit.empty() || lit.back() != now)) lit.push_back(now);
        // Nothing closes the screen or buys meanwhile.
        if (frame == 30) {
            Click("closeButton");
            Click("buyButton");
            gui().OnAndroidBackButtonPressed();
        }
        Frame();
    }
    EXPECT_FALSE(screen->IsAnimating());
    EXPECT_EQ(lit.size(), 12u);
    for (std::size_t i = 1; i < lit.size(); ++i) EXPECT_NE(lit[i], lit[i - 1]);
    EXPECT_EQ(gui().TryGet<CollectionScreen>(), screen);
    // One price of 200 is gone from the 1000; a purchase by the click during the animation would
    // have left less.
    EXPECT_EQ(data->Money.Value(), 800);

    // The reveal: the bought skin (the one the manager unlocked) is shown and selected.
    int revealed = -1;
    for (int i = 1; i <= 2; ++i)
        if (Cell(0, i)->IsUnlocked.Value()) revealed = i;
    ASSERT_NE(revealed, -1);
    // All skins are on page 0, so the cell's position serves as the skin id here.
    EXPECT_TRUE(collection->GetItem(revealed)->IsUnlocked);
    EXPECT_EQ(data->SelectedSkinId.Value(), revealed);
    EXPECT_TRUE(close->interactable());
    // One skin is still locked, so the button comes back, and 800 covers its price.
    EXPECT_TRUE(Buy()->gameObject()->activeSelf());
    EXPECT_TRUE(Buy()->interactable());
}

TEST_F(CollectionTest, OnlyOwnedCellsCanBeSelected) {
    Store({true, false, true});
    Start();
    Open();
    // A click on a locked cell must leave the selection on skin 0.
    Click(Cell(0, 1)->gameObject());
    EXPECT_EQ(data->SelectedSkinId.Value(), 0);
    EXPECT_TRUE(Cell(0, 1)->lockedView.Get()->activeSelf());
    Click(Cell(0, 2)->gameObject());
    EXPECT_EQ(data->SelectedSkinId.Value(), 2);
    EXPECT_TRUE(Cell(0, 2)->selectedView.Get()->activeSelf());
    EXPECT_FALSE(Cell(0, 0)->selectedView.Get()->activeSelf());
    EXPECT_EQ(stage.store().GetInt("SelectedSkinId"), 2);
}

TEST_F(CollectionTest, TheManagerOpensTheScreenOnTheFirstAffordablePage) {
    pages = {hc_test::Page(2, {500}), hc_test::Page(2, {100})};
    Store({true, true, false, false});
    Start();
    // Page 0 has nothing left to sell; page 1 asks 100, which 150 covers.
    data->Money.Set(150);
    collection->OpenIfAvailable.Fire();
    auto* opened = gui().TryGet<CollectionScreen>();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(gui().GetStackLast(DisplayMode::Screen), opened);
    Run(0.5f);
    EXPECT_EQ(opened->CurrentPage(), 1);
    EXPECT_EQ(opened->priceText.Get()->text(), "100");
}

}  // namespace
}  // namespace screenstest
