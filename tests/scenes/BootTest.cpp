// The whole game boots headless through the loading scene to the first lobby, then plays one turn
// of the cycle (start, win, next level) through the real GUI. Also: the build list, the start-up
// contract list and the level-list override.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "contracts/CCamera.h"
#include "contracts/CCollection.h"
#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CGUI.h"
#include "contracts/CGame.h"
#include "contracts/CInput.h"
#include "contracts/CRateUs.h"
#include "contracts/CSound.h"
#include "contracts/CVibrationsManager.h"
#include "contracts/IQualityManager.h"
#include "core/Container.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "gameplay/infos/ViewInfos.h"
#include "graphics/ShadersWarmUp.h"
#include "gui/GuiManager.h"
#include "managers/game/MGame.h"
#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/store/PrefsStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "scenes/GameScenes.h"
#include "scenes/StartupContracts.h"
#include "screens/GameScreen.h"
#include "screens/LobbyScreen.h"
#include "screens/ResultScreens.h"
#include "support/TestPaths.h"
#include "util/KelvaneLog.h"

namespace {

using namespace kelvane::hypercasual;
using tarnwick::common::App;
using tarnwick::common::Modules;
namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<const scenes::GameContent> Shipped() {
    static const auto content = scenes::LoadContent({hc::testing::AssetsDir(), std::nullopt, std::nullopt});
    return content;
}

struct BootTest : ::testing::Test {
    platform::Engine engine;
    int loadingFinished = 0;
    platform::DisposableBag bag;

    void SetUp() override {
        platform::Random::InitState(1);
        platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());
        platform::PlayerPrefs::SetInt("qualitySettings", 1);  // a known level: no benchmark at boot
    }
    void TearDown() override { bag.Clear(); }

    // Boots with the build list, listening to CGame from the moment the production scene is made
    // (its first LoadingFinished fires before CGame is published).
    void Boot(std::shared_ptr<const scenes::GameContent> content) {
        kelvane::utils::KelvaneLog::Init();
        auto list = scenes::BuildList(content);
        auto buildProduction = list.at(1).build;
        list.at(1).build = [this, buildProduction](platform::Scene& scene) {
            buildProduction(scene);
            for (auto* root : scene.GetRootGameObjects())
                if (auto* game = root->GetComponent<MGame>())
                    bag.Add(CGame::Get(game, "")->LoadingFinished.Subscribe([this] { ++loadingFinished; }));
        };
        auto& sceneManager = platform::Engine::Current().scenes();  // the fixture's engine, or a test's own
        sceneManager.SetBuildList(std::move(list));
        sceneManager.LoadScene(0);
    }
    kelvane::gui::GuiManager* Gui() {
        auto gui = Modules::All().Resolve<kelvane::gui::CGUI>();
        return gui ? gui->GuiManager.Value().Get() : nullptr;
    }
    template <class T>
    bool Shows() {
        auto* gui = Gui();
        return gui && dynamic_cast<T*>(gui->GetStackLast()) != nullptr;
    }
    bool InLobby() { return engine.scenes().GetSceneByBuildIndex(0) == nullptr && Shows<screens::LobbyScreen>(); }
};

TEST_F(BootTest, HeadlessStartGoesThroughTheLoadingSceneToTheFirstLobby) {
    platform::ui::Screen::SetSize(540, 960);
    Boot(Shipped());
    ASSERT_NE(engine.scenes().GetSceneByName(scenes::kLoadingSceneName), nullptr);
    ASSERT_TRUE(engine.RunUntil([&] { return InLobby(); }, 10.0f, kFrame)) << "the first lobby never showed";

    // All eleven start-up contracts are published.
    EXPECT_NE(Modules::All().Resolve<tarnwick::common::input::CInput>(), nullptr);
    EXPECT_NE(Modules::All().Resolve<kelvane::gui::CGUI>(), nullptr);
    EXPECT_NE(Modules::All().Resolve<kelvane::modules::CVibrationsManager>(), nullptr);
    EXPECT_NE(Modules::All().Resolve<kelvane::gamegraphics::CShadersWarmUpHelper>(), nullptr);
    EXPECT_NE(Modules::All().Resolve<kelvane::gamegraphics::CQM>(), nullptr);
    EXPECT_NE(App::Common().Resolve<CConfig>(), nullptr);
    EXPECT_NE(App::Common().Resolve<CData>(), nullptr);
    EXPECT_NE(App::Common().Resolve<CCollection>(), nullptr);
    EXPECT_NE(App::Common().Resolve<CSound>(), nullptr);
    EXPECT_NE(App::Common().Resolve<CRateUs>(), nullptr);
    auto game = App::Common().Resolve<CGame>();
    ASSERT_NE(game, nullptr);

    // The first level is in play, announced once, and the loading scene is gone.
    EXPECT_EQ(loadingFinished, 1);
    ASSERT_NE(game->Level(), nullptr);
    EXPECT_EQ(game->LvlNum.Value(), 0);
    EXPECT_EQ(engine.scenes().GetSceneByBuildIndex(0), nullptr);
    EXPECT_NE(engine.scenes().GetSceneByName(scenes::kProductionSceneName), nullptr);

    // One turn of the cycle through the real GUI: start, win, next level.
    auto data = App::Common().Resolve<CData>();
    const int money = data->Money.Value();
    game->StartGameplay.Fire();
    EXPECT_TRUE(Shows<screens::GameScreen>());
    game->Level()->SetScoreMultiplier(2);
    game->OnLevelCompleted.Fire(true);
    EXPECT_TRUE(Shows<screens::WinScreen>());
    auto* win = static_cast<screens::WinScreen*>(Gui()->GetStackLast());
    // The continue button shows after its delay; then a press pays and moves on.
    ASSERT_TRUE(engine.RunUntil(
        [&] {
            auto* button = win->continueBtn.Get();
            return button && button->gameObject()->activeInHierarchy() && button->IsInteractable();
        },
        5.0f, kFrame));
    win->continueBtn.Get()->Press();
    const int reward = App::Common().Resolve<CConfig>()->Core()->levelRewards.at(0) * 2;
    EXPECT_EQ(data->Money.Value(), money + reward);
    EXPECT_EQ(data->CurrentLevelNumber.Value(), 1);
    ASSERT_TRUE(engine.RunUntil([&] { return loadingFinished == 2; }, 3.0f, kFrame));
    EXPECT_EQ(game->LvlNum.Value(), 1);
    EXPECT_TRUE(Shows<screens::LobbyScreen>());
}

// The production scene's own character on the first level: sized for its starting hit points as
// soon as the lobby shows, and its run animation's footsteps reach the player and shake the camera
// once it is fat enough.
struct AtFrameRate : BootTest, ::testing::WithParamInterface<float> {};

TEST_P(AtFrameRate, TheFirstLevelsCharacterIsSizedAndItsFootstepsShakeTheCamera) {
    const float frame = GetParam();
    platform::ui::Screen::SetSize(540, 960);
    Boot(Shipped());
    ASSERT_TRUE(engine.RunUntil([&] { return InLobby(); }, 10.0f, frame)) << "the first lobby never showed";
    auto game = App::Common().Resolve<CGame>();
    PlayerInfo* player = game->Level()->gameObject()->GetComponentInChildren<PlayerInfo>();
    ASSERT_NE(player, nullptr);
    const CoreConfig& core = *App::Common().Resolve<CConfig>()->Core();
    const float hp = static_cast<float>(player->CurrentHP.Value());
    const float scale = core.minScale + (core.maxScale - core.minScale) * (hp - core.minHp) / (core.maxHp - core.minHp);
    EXPECT_NEAR(player->FatScale.Value().x, scale, 1e-4f);
    engine.RunFor(1.0f, frame);
    EXPECT_NEAR(player->ViewInfo->body->localScale().x, scale, 1e-3f);

    game->StartGameplay.Fire();
    platform::Transform* camera = App::Common().Resolve<CCamera>()->MainCamera.Value()->transform();
    ASSERT_FALSE(platform::tween::IsTweening(camera));
    int steps = 0, shaken = 0;
    auto listen = player->Step.Subscribe([&] {
        ++steps;
        if (platform::tween::IsTweening(camera)) ++shaken;
    });
    player->FatScale.Set(glm::vec3(core.camShakeScaleLimit));  // fat enough until the meal on the way
    player->Direction.Set({0.0f, 0.0f, 1.0f});
    engine.RunFor(0.2f, frame);
    EXPECT_GE(steps, 1);
    EXPECT_GE(shaken, 1);
}

// Multi-touch is off: a second finger that lands, drags and lifts while the first one swipes is not
// heard, and the first one's swipe is the one that counts.
TEST_P(AtFrameRate, OnlyTheFirstFingerDownSteersUntilItIsLifted) {
    const float frame = GetParam();
    platform::ui::Screen::SetSize(540, 960);
    Boot(Shipped());
    ASSERT_TRUE(engine.RunUntil([&] { return InLobby(); }, 10.0f, frame)) << "the first lobby never showed";
    auto game = App::Common().Resolve<CGame>();
    game->StartGameplay.Fire();
    engine.RunFor(0.2f, frame);
    PlayerInfo* player = game->Level()->gameObject()->GetComponentInChildren<PlayerInfo>();
    ASSERT_NE(player, nullptr);
    std::vector<glm::vec3> swipes;
    auto listen = player->Swiped.Subscribe([&](const glm::vec3& d) { swipes.push_back(d); });

    auto& events = platform::ui::EventSystem::Current();
    const glm::vec2 centre(270.0f, 480.0f);
    events.PointerDown(0, centre);
    events.PointerMove(0, centre + glm::vec2(0.0f, 30.0f));
    events.PointerDown(1, {500.0f, 480.0f});  // were it heard, the swipe would start from its drag
    events.PointerMove(1, {530.0f, 480.0f});
    events.PointerMove(0, centre + glm::vec2(0.0f, 200.0f));
    events.PointerUp(1, {530.0f, 480.0f});
    events.PointerUp(0, centre + glm::vec2(0.0f, 200.0f));
    EXPECT_EQ(swipes, (std::vector<glm::vec3>{{0.0f, 0.0f, 1.0f}}));

    // Once the first finger is up, the next one steers.
    engine.RunFor(0.3f, frame);
    events.PointerDown(1, centre);
    events.PointerMove(1, centre + glm::vec2(30.0f, 0.0f));
    events.PointerMove(1, centre + glm::vec2(200.0f, 0.0f));
    events.PointerUp(1, centre + glm::vec2(200.0f, 0.0f));
    EXPECT_EQ(swipes.size(), 2u);
    EXPECT_EQ(swipes.back(), glm::vec3(1.0f, 0.0f, 0.0f));
}

INSTANTIATE_TEST_SUITE_P(Frames, AtFrameRate, ::testing::Values(1.0f / 60.0f, 1.0f / 30.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return info.param > 0.02f ? "at30fps" : "at60fps";
                         });

// A first start benchmarks the device and rates it by the score limits of quality.json.
TEST_F(BootTest, AFirstStartRatesTheDeviceByTheConfiguredScoreLimits) {
    struct Case {
        float limit;  // all three limits
        kelvane::gamegraphics::Quality expected;
    };
    for (const Case& c :
         {Case{0.0f, kelvane::gamegraphics::Quality::Ultra}, Case{1e9f, kelvane::gamegraphics::Quality::Low}}) {
        SCOPED_TRACE(c.limit);
        platform::Engine own;  // a fresh start each time
        platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());
        auto content = std::make_shared<scenes::GameContent>(*Shipped());
        content->config.quality.scoreLimits = {c.limit, c.limit, c.limit};
        Boot(content);
        ASSERT_TRUE(own.RunUntil([&] { return App::Common().Resolve<CGame>() != nullptr; }, 10.0f, kFrame));
        auto cqm = Modules::All().Resolve<kelvane::gamegraphics::CQM>();
        ASSERT_NE(cqm, nullptr);
        EXPECT_EQ(cqm->QualityManager.Value().Get()->Quality(), c.expected);
        EXPECT_EQ(platform::PlayerPrefs::GetInt("qualitySettings", -1), static_cast<int>(c.expected));
        bag.Clear();
    }
}

// Start-up depends only on who waits for whom: configuration, storage and the collection wait for
// each other in a chain, and every order of adding them boots to the lobby with every contract
// published and progress saved. (The last case turns all six managers round.)
struct ManagerOrderTest : BootTest, ::testing::WithParamInterface<std::vector<scenes::ManagerKind>> {};

TEST_P(ManagerOrderTest, EveryOrderBootsToTheLobbyAndSavesProgress) {
    platform::ui::Screen::SetSize(540, 960);
    auto content = std::make_shared<scenes::GameContent>(*Shipped());
    std::vector<scenes::ManagerKind> order = GetParam();
    for (scenes::ManagerKind kind : content->managerOrder)
        if (std::find(order.begin(), order.end(), kind) == order.end()) order.push_back(kind);
    content->managerOrder = order;
    Boot(content);
    ASSERT_TRUE(engine.RunUntil([&] { return InLobby(); }, 10.0f, kFrame)) << "the first lobby never showed";
    EXPECT_NE(App::Common().Resolve<CConfig>(), nullptr);
    EXPECT_NE(App::Common().Resolve<CCollection>(), nullptr);
    auto data = App::Common().Resolve<CData>();
    ASSERT_NE(data, nullptr);
    data->Money.Set(data->Money.Value() + 7);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Money", -1), data->Money.Value()) << "money is not saved";
}

using scenes::ManagerKind;
std::string OrderName(const ::testing::TestParamInfo<std::vector<ManagerKind>>& info) {
    static const char* const names[] = {"Config", "Data", "Collection", "Sound", "RateUs", "Camera"};
    std::string name;
    for (ManagerKind kind : info.param) name += names[static_cast<int>(kind)];
    return name;
}
INSTANTIATE_TEST_SUITE_P(
    StartOrders, ManagerOrderTest,
    ::testing::Values(std::vector<ManagerKind>{ManagerKind::Config, ManagerKind::Data, ManagerKind::Collection},
                      std::vector<ManagerKind>{ManagerKind::Config, ManagerKind::Collection, ManagerKind::Data},
                      std::vector<ManagerKind>{ManagerKind::Data, ManagerKind::Config, ManagerKind::Collection},
                      std::vector<ManagerKind>{ManagerKind::Data, ManagerKind::Collection, ManagerKind::Config},
                      std::vector<ManagerKind>{ManagerKind::Collection, ManagerKind::Config, ManagerKind::Data},
                      std::vector<ManagerKind>{ManagerKind::Collection, ManagerKind::Data, ManagerKind::Config},
                      std::vector<ManagerKind>{ManagerKind::Camera, ManagerKind::RateUs, ManagerKind::Sound,
                                               ManagerKind::Collection, ManagerKind::Data, ManagerKind::Config}),
    OrderName);

TEST(GameScenes, BuildListAndStartupContracts) {
    const auto list = scenes::BuildList(Shipped());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Loading");
    EXPECT_EQ(list[1].name, "Production");
    const auto names = scenes::StartupContractNames();
    const std::vector<std::string> expected{
        "tarnwick::common::input::CInput",      "kelvane::gui::CGUI",
        "kelvane::modules::CVibrationsManager", "kelvane::gamegraphics::CShadersWarmUpHelper",
        "kelvane::gamegraphics::CQM",           "kelvane::hypercasual::CConfig",
        "kelvane::hypercasual::CData",          "kelvane::hypercasual::CCollection",
        "kelvane::hypercasual::CSound",         "kelvane::hypercasual::CRateUs",
        "kelvane::hypercasual::CGame"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(scenes::StartupContracts().size(), expected.size());
}

TEST(GameScenes, ALevelListOverrideReplacesTheListAndClampsTheCyclingStart) {
    const fs::path assets = hc::testing::AssetsDir();
    const fs::path levelsDir = assets / "levels";
    const auto one = scenes::LoadContent({assets, levelsDir / "02.json", std::nullopt});
    ASSERT_NE(one->levels, nullptr);
    EXPECT_EQ(one->levels->size(), 1u);
    EXPECT_EQ(one->config.core.cyclingLevelFrom, 0);  // outside a list of one: counts as 0

    const auto folder = scenes::LoadContent({assets, std::nullopt, levelsDir});
    ASSERT_NE(folder->levels, nullptr);
    EXPECT_EQ(folder->levels->size(), Shipped()->config.levels.size());
    EXPECT_EQ(folder->config.core.cyclingLevelFrom, Shipped()->config.core.cyclingLevelFrom);

    EXPECT_EQ(Shipped()->levels, nullptr);
    const fs::path empty = fs::temp_directory_path() / "hc_scenes_empty_levels";
    fs::create_directories(empty);
    EXPECT_THROW(scenes::LoadContent({assets, std::nullopt, empty}), platform::InvalidOperationError);
}

}  // namespace
