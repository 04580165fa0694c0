// The selected skin on the character of the real production scene, booted headless: the level's
// character wears the stored selection as soon as the first level is built, a tap in the collection
// dresses it anew, and the choice is worn again after a restart from the same store; the hit points
// stand clear of whatever each skin wears on the head, however swollen the body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "contracts/CConfig.h"
#include "contracts/CGUI.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "gameplay/build/CharacterSkin.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerViewInfo.h"
#include "gui/GuiManager.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/scene3d/BodyShape.h"
#include "platform/scene3d/Camera.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "scenes/GameScenes.h"
#include "screens/CollectionScreen.h"
#include "screens/LobbyScreen.h"
#include "support/TestPaths.h"
#include "util/KelvaneLog.h"

namespace skins_scene_test {

using namespace kelvane::hypercasual;
constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<const scenes::GameContent> Shipped() {
    static const auto content = scenes::LoadContent({hc::testing::AssetsDir(), std::nullopt, std::nullopt});
    return content;
}

// The preview name of skin `id` (pages in order, skins in order).
std::string PreviewOf(int id) {
    for (const auto& page : Shipped()->config.collectionPages)
        for (const auto& skin : page.skinItemConfigs)
            if (id-- == 0) return skin.preview;
    return "";
}

class SkinsTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::Engine> engine;

    void SetUp() override {
        platform::Random::InitState(1);
        platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());
        platform::PlayerPrefs::SetInt("qualitySettings", 1);
        // Every skin owned, skin 2 worn.
        nlohmann::json skins = nlohmann::json::array();
        for (int i = 0; i < 12; ++i) skins.push_back({{"IsUnlocked", true}});
        platform::PlayerPrefs::SetString("SkinItemsData", skins.dump());
        platform::PlayerPrefs::SetInt("SelectedSkinId", 2);
        platform::ui::Screen::SetSize(540, 960);
    }

    // Starts the game (again) on the same store and plays up to the first lobby.
    void BootToLobby() {
        engine.reset();
        engine = std::make_unique<platform::Engine>();
        kelvane::utils::KelvaneLog::Init();
        engine->scenes().SetBuildList(scenes::BuildList(Shipped()));
        engine->scenes().LoadScene(0);
        ASSERT_TRUE(engine->RunUntil([&] { return Lobby() != nullptr; }, 10.0f, kFrame)) << "no lobby";
    }
    kelvane::gui::GuiManager* Gui() {
        auto gui = tarnwick::common::Modules::All().Resolve<kelvane::gui::CGUI>();
        return gui ? gui->GuiManager.Value().Get() : nullptr;
    }
    screens::LobbyScreen* Lobby() {
        auto* gui = Gui();
        return gui && engine->scenes().GetSceneByBuildIndex(0) == nullptr
                   ? dynamic_cast<screens::LobbyScreen*>(gui->GetStackLast())
                   : nullptr;
    }
    PlayerViewInfo* PlayerView() {
        auto game = tarnwick::common::App::Common().Resolve<CGame>();
        LevelInfo* level = game ? game->Level() : nullptr;
        return level ? level->gameObject()->GetComponentInChildren<PlayerViewInfo>() : nullptr;
    }
    // The look the level's character wears, "" when undressed.
    std::string Worn() {
        auto* view = PlayerView();
        auto* body = view ? view->SkinnedMeshRenderer() : nullptr;
        const SkinFit* dressing = body ? DressingOf(*body) : nullptr;
        return dressing ? dressing->lookName : "";
    }
};

TEST_F(SkinsTest, TheCharacterWearsTheSelectionFromTheFirstLevelThroughTheCollectionAndAfterARestart) {
    BootToLobby();
    EXPECT_EQ(Worn(), PreviewOf(2)) << "the stored selection on the first level's character";

    // A tap on another owned skin in the collection screen.
    Lobby()->collectionButton.Get()->Press();
    screens::CollectionScreen* collection = nullptr;
    ASSERT_TRUE(engine->RunUntil(
        [&] {
            collection = dynamic_cast<screens::CollectionScreen*>(Gui()->GetStackLast());
            return collection && collection->PagesBuilt();
        },
        3.0f, kFrame));
    auto* cell = collection->Items().at(1).at(4).Get();  // skin 10, on the second page
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->Id, 10);
    cell->button.Get()->Press();
    EXPECT_EQ(Worn(), PreviewOf(10)) << "dressed at the tap";
    EXPECT_EQ(platform::PlayerPrefs::GetInt("SelectedSkinId", -1), 10);

    // A level built later (here: the game started again on the same store) wears it too.
    BootToLobby();
    EXPECT_EQ(Worn(), PreviewOf(10));
    engine.reset();
}

// The highest point on the screen (pixels up) of the body, sampled over its outline, and of the
// bounding boxes of the parts it wears.
float ScreenTop(const platform::Camera& camera, const platform::SkinnedMeshRenderer& body) {
    float top = -1e9f;
    const auto& w = body.blendShapeWeights();
    for (int lat = 0; lat <= 12; ++lat)
        for (int around = 0; around < 16; ++around) {
            const float theta = glm::pi<float>() * (static_cast<float>(lat) / 12.0f - 0.5f);
            const float azimuth = glm::two_pi<float>() * static_cast<float>(around) / 16.0f;
            const glm::vec2 p = platform::bodyshape::Profile(theta, w.at(0) / 100.0f, w.at(1) / 100.0f);
            const glm::vec3 local(p.x * std::sin(azimuth), p.y, p.x * std::cos(azimuth));
            top = std::max(top, camera.WorldToScreenPoint(body.transform()->TransformPoint(local)).y);
        }
    for (const SkinFit::Placed& part : DressingOf(body)->parts)
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f, corner & 4 ? 0.5f : -0.5f);
            top = std::max(top, camera.WorldToScreenPoint(part.transform.Get()->TransformPoint(local)).y);
        }
    return top;
}

TEST_F(SkinsTest, TheHitPointsStandAboveWhatEverySkinWearsAsTheBodySwells) {
    BootToLobby();
    PlayerViewInfo* view = PlayerView();
    ASSERT_NE(view, nullptr);
    platform::SkinnedMeshRenderer& body = *view->SkinnedMeshRenderer();
    const platform::Camera& camera = *platform::Camera::main();
    auto config = tarnwick::common::App::Common().Resolve<CConfig>();
    struct Size {
        float scale, fat;
    };
    for (int id = 0; id < 12; ++id) {
        const SkinLook* look = config->SkinLooks()->Find(PreviewOf(id));
        ASSERT_NE(look, nullptr) << PreviewOf(id);
        DressCharacter(body, PreviewOf(id), *look);
        for (const Size size : {Size{1.0f, 0.0f}, Size{2.2f, 100.0f}}) {
            SCOPED_TRACE(PreviewOf(id) + " at scale " + std::to_string(size.scale));
            view->body.Get()->SetLocalScale(glm::vec3(size.scale));
            body.SetBlendShapeWeight(1, size.fat);
            engine->Tick(kFrame);
            // The digits' lower edge: a little over a third of the font size (0.01 world units each)
            // below the label's centre, on the screen's up.
            const float digitsHalfHeight = 0.35f * view->HPText()->fontSize() * 0.01f;
            const glm::vec3 labelCentre = view->CanvasTrans()->position();
            const float labelBottom =
                camera.WorldToScreenPoint(labelCentre - camera.transform()->up() * digitsHalfHeight).y;
            EXPECT_GT(labelBottom, ScreenTop(camera, body));
        }
    }
    engine.reset();
}

}  // namespace skins_scene_test
