// The game contract: late subscribers see the current level; completion is not remembered.
#include <gtest/gtest.h>

#include "contracts/CGame.h"
#include "gameplay/infos/LevelInfo.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace kelvane::hypercasual;

TEST(CGameTest, StartValuesAndLateSubscribers) {
    platform::Engine engine;
    auto* owner = platform::GameObject::Create("MGame");
    auto game = CGame::Get(owner, "");
    EXPECT_EQ(game->LvlNum.Value(), 0);
    EXPECT_EQ(game->LastColorSchemeIndex.Value(), -1);
    EXPECT_FALSE(game->BlockInput.Value());
    EXPECT_EQ(game->Level(), nullptr);

    auto* levelObject = platform::GameObject::Create("Level");
    auto* level = levelObject->AddComponent<LevelInfo>();
    game->CurrentLevel.Set(level);
    LevelInfo* seen = nullptr;
    auto sub = game->CurrentLevel.Subscribe([&](const platform::Weak<LevelInfo>& l) { seen = l.Get(); });
    EXPECT_EQ(seen, level);

    game->OnLevelCompleted.Fire(true);  // nobody listens: nothing happens, nothing is kept
    int completions = 0;
    auto later = game->OnLevelCompleted.Subscribe([&](const bool&) { ++completions; });
    EXPECT_EQ(completions, 0);

    // A destroyed level reads as none.
    platform::GameObject::DestroyImmediate(levelObject);
    EXPECT_EQ(game->Level(), nullptr);
    game->Dispose();
}
