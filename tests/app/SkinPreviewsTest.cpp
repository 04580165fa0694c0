// The skin pictures of the real production scene, drawn by the GL renderer off screen: nothing is
// drawn until the collection needs them, then every skin is drawn once into the preview texture,
// whole and apart from the others, the stage stays off again, and the collection shows owned skins
// in colour and locked ones as silhouettes.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "contracts/CGUI.h"
#include "core/Container.h"
#include "gui/GuiManager.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/gl/GlTestContext.h"
#include "platform/gl/Image.h"
#include "platform/gl/SceneRenderer.h"
#include "platform/scene3d/Camera.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "scenes/GameScenes.h"
#include "screens/CollectionScreen.h"
#include "screens/LobbyScreen.h"
#include "screens/SkinPreviews.h"
#include "support/TestPaths.h"
#include "util/KelvaneLog.h"

namespace skin_previews_test {

using namespace kelvane::hypercasual;
using screens::SkinPreviews;
constexpr int kW = 540, kH = 960;
constexpr float kFrame = 1.0f / 60.0f;

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

class SkinPreviewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::GlTestContext::Acquire()) GTEST_SKIP() << "no X display or GL 3.3 context";
        platform::Random::InitState(1);
        platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());
        platform::PlayerPrefs::SetInt("qualitySettings", 1);
        // Skin 0 (the default) and skin 1 owned, the rest locked.
        nlohmann::json skins = nlohmann::json::array();
        for (int i = 0; i < 12; ++i) skins.push_back({{"IsUnlocked", i < 2}});
        platform::PlayerPrefs::SetString("SkinItemsData", skins.dump());
        engine = std::make_unique<platform::Engine>();
        platform::Camera::SetScreenSize(kW, kH);
        platform::ui::Screen::SetSize(kW, kH);
        renderer = std::make_unique<platform::gl::Renderer>(platform::gl::DetectApi());
        scene = std::make_unique<platform::gl::SceneRenderer>(*renderer);
        screen = std::make_unique<platform::gl::RenderTarget>(platform::gl::RenderTargetDef{kW, kH, 1, true, true});
        kelvane::utils::KelvaneLog::Init();
        const auto content = scenes::LoadContent({hc::testing::AssetsDir(), std::nullopt, std::nullopt});
        engine->scenes().SetBuildList(scenes::BuildList(content));
        engine->scenes().LoadScene(0);
    }
    void TearDown() override {
        scene.reset();
        engine.reset();
    }

    // Ticks and draws frames until `done` holds (at most `seconds` of game time).
    bool PlayUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            engine->Tick(kFrame);
            scene->Render({kW, kH}, screen.get());
            if (done()) return true;
        }
        return false;
    }
    kelvane::gui::GuiManager* Gui() {
        auto gui = tarnwick::common::Modules::All().Resolve<kelvane::gui::CGUI>();
        return gui ? gui->GuiManager.Value().Get() : nullptr;
    }
    template <class T>
    T* Top() {
        auto* gui = Gui();
        return gui ? dynamic_cast<T*>(gui->GetStackLast()) : nullptr;
    }
    SkinPreviews* Previews() {
        platform::Scene* production = engine->scenes().GetSceneByName(scenes::kProductionSceneName);
        if (!production) return nullptr;
        for (auto* root : production->GetRootGameObjects())
            if (auto* previews = root->GetComponent<SkinPreviews>()) return previews;
        return nullptr;
    }

    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::gl::Renderer> renderer;
    std::unique_ptr<platform::gl::SceneRenderer> scene;
    std::unique_ptr<platform::gl::RenderTarget> screen;
};

TEST_F(SkinPreviewsTest, TheCollectionHasEverySkinDrawnOnceWholeAndApartInColourOrAsASilhouette) {
    ASSERT_TRUE(PlayUntil(
        [&] { return Top<screens::LobbyScreen>() && engine->scenes().GetSceneByBuildIndex(0) == nullptr; }, 10.0f));
    SkinPreviews* previews = Previews();
    ASSERT_NE(previews, nullptr);
    ASSERT_EQ(previews->Sprites().size(), 12u);
    // Nothing is drawn before the pictures are needed.
    EXPECT_FALSE(previews->Drawn());
    EXPECT_FALSE(scene->HasDrawn(previews->Atlas()));
    EXPECT_FALSE(previews->Stage()->activeSelf());

    // The collection wants them: they are drawn once, then the stage and its camera are off.
    Top<screens::LobbyScreen>()->collectionButton.Get()->Press();
    screens::CollectionScreen* collection = nullptr;
    ASSERT_TRUE(PlayUntil(
        [&] {
            collection = Top<screens::CollectionScreen>();
            return collection && collection->PagesBuilt() && !collection->IsHidden() && previews->Drawn();
        },
        3.0f));
    PlayUntil([] { return false; }, 1.0f);  // the window's opening animation
    ASSERT_TRUE(scene->HasDrawn(previews->Atlas()));
    EXPECT_FALSE(previews->Stage()->activeSelf());
    EXPECT_FALSE(previews->PreviewCamera()->isActiveAndEnabled());

    const auto& atlas = previews->Atlas();
    const int cell = SkinPreviews::kCellPixels;
    const int columns = atlas->width() / cell, rows = atlas->height() / cell;
    ASSERT_EQ(columns * rows, 12);
    platform::gl::Image picture =
        platform::gl::ReadPixels(scene->TargetFor(atlas).resolvedFramebuffer(), atlas->width(), atlas->height());
    if (std::getenv("HC_DUMP")) platform::gl::WritePng("/tmp/skin_previews.png", picture);
    std::vector<Rgba> means;
    for (int id = 0; id < 12; ++id) {
        SCOPED_TRACE("skin " + std::to_string(id));
        // Cell rows run from the top of the picture.
        const int x0 = (id % columns) * cell, y0 = (id / columns) * cell;
        int opaque = 0, edge = 0;
        glm::ivec2 firstEdge{-1, -1};
        Rgba mean;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                const glm::u8vec4 p = picture.At(x0 + x, y0 + y);
                const bool border = x < 2 || y < 2 || x >= cell - 2 || y >= cell - 2;
                if (border && p.w > 8 && edge++ == 0) firstEdge = {x, y};
                if (p.w > 250) {
                    ++opaque;
                    mean.r += p.x, mean.g += p.y, mean.b += p.z;
                }
            }
        // A character stands in the middle on a clear ground, and nothing of it is cut off.
        EXPECT_GT(opaque, cell * cell / 6);
        EXPECT_EQ(picture.At(x0 + cell / 2, y0 + cell / 2).w, 255);
        EXPECT_EQ(edge, 0) << "the picture reaches the cell's edge, first at " << firstEdge.x << ", " << firstEdge.y;
        mean.r /= std::max(opaque, 1), mean.g /= std::max(opaque, 1), mean.b /= std::max(opaque, 1);
        for (std::size_t other = 0; other < means.size(); ++other)
            EXPECT_GT(
                std::abs(mean.r - means[other].r) + std::abs(mean.g - means[other].g) + std::abs(mean.b - means[other].b),
                12.0)
                << "looks like skin " << other;
        means.push_back(mean);
    }

    // The collection: skin 0 in its colours (the yellow classic), skin 2 a dark silhouette on the light cell.
    platform::gl::Image frame = platform::gl::ReadPixels(screen->resolvedFramebuffer(), kW, kH);
    if (std::getenv("HC_DUMP")) platform::gl::WritePng("/tmp/skin_collection.png", frame);
    // The mean colour of the belly: a patch a little below the middle of the cell's picture.
    auto belly = [&](int id) {
        auto* item = collection->Items().at(0).at(static_cast<std::size_t>(id)).Get();
        const platform::ui::Rect r = item->preview.Get()->rectTransform()->screenRect();
        const int cx = static_cast<int>(r.x + r.width / 2), cy = static_cast<int>(kH - (r.y + r.height * 0.3f));
        glm::vec3 sum(0.0f);
        int n = 0;
        for (int y = cy - 8; y <= cy + 8; ++y)
            for (int x = cx - 12; x <= cx + 12; ++x, ++n) sum += glm::vec3(frame.At(x, y));
        return sum / static_cast<float>(n);
    };
    const glm::vec3 owned = belly(0);
    EXPECT_GT(owned.x, 180) << "classic yellow";
    EXPECT_GT(owned.y, 120);
    EXPECT_LT(owned.z, 120);
    const glm::vec3 locked = belly(2);
    EXPECT_LT(std::max({locked.x, locked.y, locked.z}), 110) << "silhouette";
    EXPECT_GT(locked.z, locked.x) << "in the locked tint, not the skin's own colours";
}

}  // namespace skin_previews_test
