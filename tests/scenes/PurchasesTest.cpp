// Purchases in the real production scene, booted headless: an upgrade bought in the lobby whose
// purchase fails halfway (a step after the money was taken) leaves the money, the upgrade level, the
// waiting player's hit points, the card and the store as they were, reports the error, and a
// reward after it stores the whole sum.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "contracts/CData.h"
#include "contracts/CGUI.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "gui/GuiManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "screens/LobbyScreen.h"
#include "screens/ScreenWidgets.h"
#include "support/TestPaths.h"
#include "util/KelvaneLog.h"

namespace purchases_scene_test {

using namespace kelvane::hypercasual;
constexpr float kFrame = 1.0f / 60.0f;

TEST(Purchases, AnUpgradeThatFailsHalfwayInTheLobbyIsUndoneEverywhere) {
    platform::Random::InitState(1);
    platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());
    platform::PlayerPrefs::SetInt("qualitySettings", 1);
    platform::PlayerPrefs::SetInt("Money", 500);
    platform::ui::Screen::SetSize(540, 960);
    auto engine = std::make_unique<platform::Engine>();
    kelvane::utils::KelvaneLog::Init();
    engine->scenes().SetBuildList(
        scenes::BuildList(scenes::LoadContent({hc::testing::AssetsDir(), std::nullopt, std::nullopt})));
    engine->scenes().LoadScene(0);
    screens::LobbyScreen* lobby = nullptr;
    ASSERT_TRUE(engine->RunUntil(
        [&] {
            auto gui = tarnwick::common::Modules::All().Resolve<kelvane::gui::CGUI>();
            auto* manager = gui ? gui->GuiManager.Value().Get() : nullptr;
            lobby = manager && !engine->scenes().GetSceneByBuildIndex(0)
                        ? dynamic_cast<screens::LobbyScreen*>(manager->GetStackLast())
                        : nullptr;
            return lobby != nullptr;
        },
        10.0f, kFrame));
    engine->RunFor(1.0f, kFrame);  // the lobby's fade-in

    auto data = tarnwick::common::App::Common().Resolve<CData>();
    auto game = tarnwick::common::App::Common().Resolve<CGame>();
    PlayerInfo* player = game->Level()->gameObject()->GetComponentInChildren<PlayerInfo>();
    ASSERT_NE(player, nullptr);
    const int startHp = player->CurrentHP.Value();
    auto* card = lobby->upgradeButtons.at(0).Get();
    auto* price = card->price.Get();
    const std::string priceShown = price->text();
    const auto r = static_cast<platform::ui::RectTransform*>(card->buyButton.Get()->transform())->screenRect();
    const glm::vec2 centre(r.x + r.width / 2, r.y + r.height / 2);
    auto tap = [&] {
        platform::ui::EventSystem::Current().PointerDown(0, centre);
        platform::ui::EventSystem::Current().PointerUp(0, centre);
    };

    std::vector<std::string> exceptions;
    auto logTap = platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& message, const std::string&, platform::LogType type) {
            if (type == platform::LogType::Exception) exceptions.push_back(message);
        });
    // The last step of the purchase fails: the money is taken, the level raised, and the waiting
    // player has already grown its hit points.
    auto failing = data->OnUpgrade.Subscribe([] { throw std::runtime_error("the disk is full"); });
    tap();
    // Reported by the tap; the step fails once more as the levels go back (logged too).
    ASSERT_FALSE(exceptions.empty());
    for (const auto& e : exceptions) EXPECT_NE(e.find("the disk is full"), std::string::npos) << e;
    const std::size_t reported = exceptions.size();
    EXPECT_EQ(data->Money.Value(), 500);
    EXPECT_EQ(data->UpgradeLevels, (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(player->CurrentHP.Value(), startHp);
    EXPECT_EQ(price->text(), priceShown);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Money"), 500);
    EXPECT_EQ(platform::PlayerPrefs::GetString("upgradeLevels", "[0,0]"), "[0,0]");

    // A reward after it stores the whole sum; bought again, the upgrade goes through.
    data->Money.Set(data->Money.Value() + 100);
    EXPECT_EQ(platform::PlayerPrefs::GetInt("Money"), 600);
    failing.Dispose();
    tap();
    EXPECT_EQ(exceptions.size(), reported);
    EXPECT_EQ(data->UpgradeLevels.at(0), 1);
    EXPECT_GT(player->CurrentHP.Value(), startHp);
    EXPECT_LT(platform::PlayerPrefs::GetInt("Money"), 600);
    EXPECT_EQ(platform::PlayerPrefs::GetString("upgradeLevels"), "[1,0]");
    engine.reset();
}

}  // namespace purchases_scene_test
