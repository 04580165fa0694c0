/*
 * Checks that food labels keep their authored text until StartGameplay fires, then follow the hit
 * points, and are emptied when the food or the system is deactivated.
 */
#include <gtest/gtest.h>

#include "ViewsFixture.h"
#include "gameplay/systems/views/SNeutralView.h"

using namespace viewstest;

namespace {

struct SNeutralViewTest : ViewsFixture {
    SNeutralView* system = nullptr;
    void SetUp() override {
        PublishContracts();
        system = MakeSystem<SNeutralView>();
    }
    static std::string LabelOf(FoodInfo* food) { return food->viewInfo->HPText()->text(); }
};

TEST_F(SNeutralViewTest, FoodLabelsKeepTheirAuthoredTextUntilTheLevelStarts) {
    FoodInfo* a = MakeFood(5, "?");
    FoodInfo* b = MakeFood(9, "?");
    EXPECT_EQ(LabelOf(a), "?");

    // One signal fills the labels of all food registered so far; after that each label follows its
    // own CurrentHP.
    game->StartGameplay.Fire();
    EXPECT_EQ(LabelOf(a), "5");
    EXPECT_EQ(LabelOf(b), "9");
    a->CurrentHP.Set(0);
    EXPECT_EQ(LabelOf(a), "0");
}

TEST_F(SNeutralViewTest, RemovalAndDisablingEmptyTheLabels) {
    FoodInfo* eaten = MakeFood(5, "?");
    FoodInfo* left = MakeFood(6, "?");
    eaten->gameObject()->SetActive(false);
    EXPECT_EQ(LabelOf(eaten), "");
    // The food stays active here, so the system itself must empty the label.
    system->gameObject()->SetActive(false);
    EXPECT_EQ(LabelOf(left), "");
    game->StartGameplay.Fire();  // a disabled system no longer listens
    EXPECT_EQ(LabelOf(left), "");
}

}  // namespace
