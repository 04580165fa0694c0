// Taps on windows that are closing, in the booted game: a closing window takes no tap from the
// moment its close begins, and a purchase stores its money and its skin together, so the store
// agrees with itself whenever the player quits; a double tap on the in-game restart button
// restarts the level once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contracts/CData.h"
#include "contracts/CGUI.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "gui/GuiManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/device/Application.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "scenes/GameScenes.h"
#include "screens/CollectionScreen.h"
#include "screens/GameScreen.h"
#include "screens/LobbyScreen.h"
#include "screens/RateUsScreen.h"
#include "support/SceneSearch.h"
#include "support/TestPaths.h"
#include "util/KelvaneLog.h"

namespace closingwindows {

using namespace kelvane::hypercasual;
using platform::GameObject;
using tarnwick::common::Modules;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMoney = 5000;  // enough for any skin

struct ClosingWindowsTest : ::testing::Test {
    platform::Engine engine;

    void SetUp() override {
        platform::Random::InitState(1);
        platform::Application::Reset();
        platform::ui::Screen::SetSize(540, 960);
        platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());
        platform::PlayerPrefs::SetInt("qualitySettings", 1);  // a known level: no benchmark at boot
        platform::PlayerPrefs::SetInt("Money", kMoney);
        kelvane::utils::KelvaneLog::Init();
        static const auto content = scenes::LoadContent({hc::testing::AssetsDir(), std::nullopt, std::nullopt});
        engine.scenes().SetBuildList(scenes::BuildList(content));
        engine.scenes().LoadScene(0);
        ASSERT_TRUE(engine.RunUntil(
            [&] { return Top<screens::LobbyScreen>() && !engine.scenes().GetSceneByBuildIndex(0); }, 10.0f, kFrame))
            << "the first lobby never showed";
        Run(0.5f);  // the lobby has faded in
    }

    kelvane::gui::GuiManager& Gui() { return *Modules::All().Resolve<kelvane::gui::CGUI>()->GuiManager.Value().Get(); }
    template <class T>
    T* Top() {
        auto gui = Modules::All().Resolve<kelvane::gui::CGUI>();
        auto* manager = gui ? gui->GuiManager.Value().Get() : nullptr;
        return manager ? dynamic_cast<T*>(manager->GetStackLast()) : nullptr;
    }
    template <class T>
    bool Stacked() {
        return Gui().TryGet<T>() != nullptr;
    }
    void Run(float seconds) { engine.RunFor(seconds, kFrame); }

    // The centre of the active object called `name` in the topmost stacked window holding one.
    glm::vec2 Where(const std::string& name) {
        auto windows = Gui().StackWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (GameObject* found = FindActiveNamed((*it)->gameObject(), name))
                return static_cast<platform::ui::RectTransform*>(found->transform())->screenRect().center();
        ADD_FAILURE() << "no active " << name;
        return {-1, -1};
    }
    // A finger's tap: down in one frame, up in the next.
    void Tap(glm::vec2 at) {
        platform::ui::EventSystem::Current().PointerDown(0, at);
        engine.Tick(kFrame);
        platform::ui::EventSystem::Current().PointerUp(0, at);
    }
    void Tap(const std::string& name) { Tap(Where(name)); }

    // What a quit right now leaves for the next start.
    struct Stored {
        int money;
        int unlockedSkins;
    };
    static Stored Store() {
        const std::string skins = platform::PlayerPrefs::GetString("SkinItemsData", "[{\"IsUnlocked\":true}]");
        int unlocked = 0;
        for (const auto& skin : nlohmann::json::parse(skins)) unlocked += skin.at("IsUnlocked").get<bool>();
        return {platform::PlayerPrefs::GetInt("Money", -1), unlocked};
    }
};

TEST_F(ClosingWindowsTest, SkinsTappedJustAfterPlayOpensNothingOverTheLevel) {
    const glm::vec2 skins = Where("collectionButton");
    Tap("playBtn");
    ASSERT_NE(Top<screens::GameScreen>(), nullptr);
    Run(0.1f);  // the lobby is still fading out under the finger
    Tap(skins);
    Run(0.5f);
    EXPECT_FALSE(Stacked<screens::CollectionScreen>());
    EXPECT_NE(Top<screens::GameScreen>(), nullptr);
    EXPECT_FALSE(Top<screens::GameScreen>()->IsHidden());
}

TEST_F(ClosingWindowsTest, ADoubleTapOnRestartLoadsTheLevelOnce) {
    Tap("playBtn");
    Run(0.5f);
    ASSERT_NE(Top<screens::GameScreen>(), nullptr);
    auto game = tarnwick::common::App::Common().Resolve<CGame>();
    int restarts = 0, loads = 0;
    platform::DisposableBag counting;
    counting.Add(game->RestartLevel.Subscribe([&](const bool& change) {
        EXPECT_FALSE(change) << "the same level index again";
        ++restarts;
    }));
    counting.Add(game->LoadingFinished.Subscribe([&] { ++loads; }));
    const glm::vec2 restart = Where("restartButton");
    Tap(restart);
    Run(0.05f);
    Tap(restart);
    Run(3.0f);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(loads, 1);
    EXPECT_NE(Top<screens::LobbyScreen>(), nullptr) << "the level waits in its lobby again";
}

TEST_F(ClosingWindowsTest, ADoubleTapOnRateOpensTheStorePageOnce) {
    Tap("settingsButton");
    Run(0.1f);
    Tap("rateUsButton");  // the settings menu's: opens the dialog
    Run(0.5f);
    ASSERT_NE(Top<screens::RateUsScreen>(), nullptr);
    const glm::vec2 rate = Where("rateUsButton");  // the dialog's
    Tap(rate);
    Run(0.05f);
    Tap(rate);
    Run(0.5f);
    ASSERT_NE(platform::Application::RecordingOpener(), nullptr);
    EXPECT_EQ(platform::Application::RecordingOpener()->opened.size(), 1u);
}

TEST_F(ClosingWindowsTest, BuyTappedJustAfterCloseSpendsNothingAndTheStoreAgrees) {
    Tap("collectionButton");
    Run(0.5f);
    ASSERT_NE(Top<screens::CollectionScreen>(), nullptr);
    const glm::vec2 buy = Where("buyButton");
    Tap("closeButton");
    Run(0.05f);
    Tap(buy);
    Run(0.5f);
    EXPECT_EQ(tarnwick::common::App::Common().Resolve<CData>()->Money.Value(), kMoney);
    const Stored stored = Store();
    EXPECT_EQ(stored.money, kMoney);
    EXPECT_EQ(stored.unlockedSkins, 1);
}

TEST_F(ClosingWindowsTest, AQuitRightAfterBuyFindsTheMoneyAndTheSkinStoredTogether) {
    Tap("collectionButton");
    Run(0.5f);
    ASSERT_NE(Top<screens::CollectionScreen>(), nullptr);
    Tap("buyButton");
    // Before the reveal has even begun.
    const Stored stored = Store();
    EXPECT_LT(stored.money, kMoney);
    EXPECT_EQ(stored.money, tarnwick::common::App::Common().Resolve<CData>()->Money.Value());
    EXPECT_EQ(stored.unlockedSkins, 2);
}

}  // namespace closingwindows
