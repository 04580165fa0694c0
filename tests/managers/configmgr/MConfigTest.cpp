// MConfig publishes every asset in one step; readers that wait see them all.
#include <gtest/gtest.h>

#include "contracts/MaterialLibrary.h"
#include "core/Container.h"
#include "gameplay/build/LevelTemplates.h"
#include "managers/configmgr/MConfig.h"
#include "platform/Async.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/pool/Template.h"
#include "support/GameplayWorld.h"

using namespace kelvane::hypercasual;
using tarnwick::common::App;

namespace {
// Parameters live in the coroutine frame (a capturing lambda's captures would not).
platform::Task<> WaitForConfig(std::shared_ptr<CConfig>& resolved, bool& allSet) {
    // The routine parks here until the contract is published, so both out-parameters keep their
    // start values until then. They refer to locals of the test, which must outlive the routine.
    resolved = co_await App::Common().ResolveAsync<CConfig>();
    // Evaluated straight after waking, so a single asset still null at the moment of publication
    // leaves allSet false.
    allSet = resolved->Core() && resolved->Camera() && resolved->Color() && resolved->CollectionPages() &&
             resolved->Upgrades() && resolved->Quality() && resolved->Levels() && resolved->Materials();
}
}  // namespace

TEST(MConfigTest, ReadersWaitThenSeeEveryAsset) {
    platform::Engine engine;
    std::shared_ptr<CConfig> resolved;
    bool allSet = false;
    platform::DisposableBag bag;
    platform::StartRoutine(bag, WaitForConfig(resolved, allSet));
    engine.Tick(0.016f);
    EXPECT_EQ(resolved, nullptr);

    auto* object = platform::GameObject::Create("MConfig");
    // The object stays inactive while the component is added and given its assets. Activating it
    // is what publishes the contract, so Assign has to come first.
    object->SetActive(false);
    auto* manager = object->AddComponent<MConfig>();
    manager->Assign(test_support::ShippedConfig());
    object->SetActive(true);
    engine.Tick(0.016f);
    ASSERT_NE(resolved, nullptr);
    EXPECT_TRUE(allSet);
    // The template list matches the names in the core config one for one and in the same order.
    EXPECT_EQ(resolved->Levels()->size(), resolved->Core()->levels.size());
    EXPECT_EQ(resolved->Levels()->at(0).Name(), resolved->Core()->levels[0]);
    // The level and effect templates are registered under their names.
    EXPECT_NE(platform::Templates::Find(resolved->Core()->levels[0]), nullptr);
    EXPECT_NE(platform::Templates::Find(resolved->Core()->enemyDie), nullptr);
    // Materials by name, shared.
    EXPECT_EQ(resolved->Materials()->Get("Player"), resolved->Materials()->Get("Player"));

    // Disabling withdraws the registration; the values stay.
    object->SetActive(false);
    // The container no longer hands out the contract, but the shared pointer held here keeps the
    // object alive, so its values can still be read until Dispose.
    EXPECT_EQ(App::Common().Resolve<CConfig>(), nullptr);
    EXPECT_NE(resolved->Core(), nullptr);
    resolved->Dispose();
}

TEST(MConfigTest, LevelFoldersLoadInNameOrderAndRefuseBadFiles) {
    const auto dir = test_support::FixturesDir() / "levels/gameplay";
    auto list = LevelTemplateList::FromDirectory(dir);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_NE(list->at(0).Name().find("finish.json"), std::string::npos);
    EXPECT_NE(list->at(1).Name().find("turn.json"), std::string::npos);
    // With two files loaded, index 2 is the first one past the end.
    EXPECT_THROW(list->at(2), platform::OutOfRangeError);
    // A folder with unreadable content and a missing folder are told apart by exception type.
    EXPECT_THROW(LevelTemplateList::FromDirectory(test_support::FixturesDir() / "levels/malformed"), DataLoadError);
    EXPECT_THROW(LevelTemplateList::FromDirectory(test_support::FixturesDir() / "no-such-folder"),
                 platform::InvalidOperationError);
}
