// The production scene at each quality level in a real (hidden) window under X: booted as the game
// boots, with the level stored as the player's choice, then one frame drawn through the window's
// own renderer. At every level the frame shows the level; from Medium up the main camera draws
// into the effects buffer at the preset's size and sample count and the image-effects camera
// presents it; at Low the main camera draws straight to the screen. The preset's frame rate and
// vertical sync reach the window's loop, and the renderer's programs were warmed at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contracts/CGUI.h"
#include "contracts/CGame.h"
#include "contracts/IQualityManager.h"
#include "core/Container.h"
#include "desktop/LevelLooks.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/infos/LevelInfo.h"
#include "gui/GuiManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/device/Application.h"
#include "platform/gl/Image.h"
#include "platform/gl/RenderTarget.h"
#include "platform/scene3d/Camera.h"
#include "platform/sdl/SdlApp.h"
#include "platform/store/PrefsStore.h"
#include "scenes/GameScenes.h"
#include "screens/LobbyScreen.h"
#include "support/ScopedLogGate.h"
#include "support/TestPaths.h"
#include "support/XDisplay.h"

namespace hc::testing::quality_levels {
namespace {

namespace scenes = kelvane::hypercasual::scenes;
using kelvane::gamegraphics::GeneralDownsample;
using kelvane::gamegraphics::Quality;
using kelvane::gamegraphics::QualityData;
using kelvane::hypercasual::CGame;

constexpr int kWidth = 540, kHeight = 960;
constexpr float kDt = 1.0f / 30.0f;

// One hidden window for every boot of the suite (the GL driver is slow to start); it goes before
// the statics it installed itself into.
std::unique_ptr<platform::sdl::SdlApp> g_window;
std::string g_skipReason;

void OpenWindow() {
    if (!testsupport::XDisplay::Ensure()) {
        g_skipReason = "no DISPLAY and Xvfb could not be started";
        return;
    }
    platform::sdl::WindowDef def;
    def.width = kWidth;
    def.height = kHeight;
    def.hidden = true;
    def.audio = false;
    try {
        g_window = std::make_unique<platform::sdl::SdlApp>(def);
    } catch (const std::exception& e) {
        g_skipReason = std::string("no window: ") + e.what();
    }
}

struct Frame {
    RgbaImage image;
    platform::Camera* mainCamera = nullptr;
    platform::Camera* screenCamera = nullptr;
    std::vector<std::string> log;
};

// A point of the world in the frame's pixels (origin top-left), as the scene's camera sees it.
glm::vec2 Pixel(const platform::Camera& camera, const glm::vec3& world) {
    const glm::vec3 v = camera.WorldToViewportPoint(world);
    return {v.x * kWidth, (1.0f - v.y) * kHeight};
}

class QualityLevelsTest : public ::testing::Test {
protected:
    ScopedOpenLogGate logGate;  // the warm-up is seen in its log line
    static void SetUpTestSuite() { OpenWindow(); }
    static void TearDownTestSuite() { g_window.reset(); }

    void SetUp() override {
        window = g_window.get();
        if (!window) GTEST_SKIP() << g_skipReason;
        ASSERT_EQ(window->drawableSize(), glm::ivec2(kWidth, kHeight));
    }

    // Boots `content` with `quality` stored, waits for the first lobby and draws one frame.
    void BootAndDraw(std::shared_ptr<const scenes::GameContent> content, Quality quality) {
        engine = std::make_unique<platform::Engine>();
        platform::Random::InitState(1);
        platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());
        platform::PlayerPrefs::SetInt("qualitySettings", static_cast<int>(quality));
        frame = {};
        logged = platform::Debug::LogMessageReceived().Subscribe(
            [this](const std::string& text, const std::string&, platform::LogType) { frame.log.push_back(text); });
        window->Frame(kDt);  // as at the game's start, the window has set the screen before the boot
        scenes::Boot(*engine, std::move(content));

        auto inLobby = [&] {
            auto gui = tarnwick::common::Modules::All().Resolve<kelvane::gui::CGUI>();
            auto* manager = gui ? gui->GuiManager.Value().Get() : nullptr;
            return engine->scenes().GetSceneByBuildIndex(0) == nullptr && manager &&
                   dynamic_cast<kelvane::hypercasual::screens::LobbyScreen*>(manager->GetStackLast());
        };
        // Ticks alone until the lobby shows and its fade has gone: drawing every one would be slow.
        ASSERT_TRUE(engine->RunUntil(inLobby, 20.0f, kDt)) << "the first lobby never showed";
        engine->RunFor(1.5f, kDt);
        // Then whole frames of the window: events, tick, drawing, swap.
        for (int i = 0; i < 2; ++i) window->Frame(kDt);

        auto* mainObject = Root("Main Camera");
        auto* screenObject = Root("Image Effects Camera");
        ASSERT_NE(mainObject, nullptr);
        ASSERT_NE(screenObject, nullptr);
        frame.mainCamera = mainObject->GetComponent<platform::Camera>();
        frame.screenCamera = screenObject->GetComponent<platform::Camera>();

        platform::gl::RenderTarget target({kWidth, kHeight, 1, true, true});
        window->sceneRenderer().Render({kWidth, kHeight}, &target);
        const platform::gl::Image pixels = platform::gl::ReadPixels(target.resolvedFramebuffer(), kWidth, kHeight);
        frame.image.width = pixels.width;
        frame.image.height = pixels.height;
        frame.image.rgba = pixels.rgba;
    }

    platform::GameObject* Root(const std::string& name) const {
        platform::Scene* production = engine->scenes().GetSceneByName(scenes::kProductionSceneName);
        if (!production) return nullptr;
        for (auto* root : production->GetRootGameObjects())
            if (root->name() == name) return root;
        return nullptr;
    }

    void TearDown() override {
        logged.Dispose();
        engine.reset();
    }

    void ExpectTheLevelIsDrawn() {
        auto game = tarnwick::common::App::Common().Resolve<CGame>();
        ASSERT_TRUE(game && game->Level());
        auto* food = game->Level()->gameObject()->GetComponentInChildren<kelvane::hypercasual::FoodInfo>();
        auto* enemy = game->Level()->gameObject()->GetComponentInChildren<kelvane::hypercasual::EnemyInfo>();
        ASSERT_TRUE(food && enemy);
        const struct {
            Look look;
            glm::vec3 at;
        } things[] = {{Look::Food, food->transform()->position()}, {Look::Enemy, enemy->transform()->position()}};
        for (const auto& thing : things) {
            const glm::vec2 at = Pixel(*frame.mainCamera, thing.at);
            SCOPED_TRACE(std::string(Name(thing.look)) + " at " + std::to_string(at.x) + ", " + std::to_string(at.y));
            EXPECT_GE(Count(frame.image, Window{at, 14, 14}, [&](const auto& p) { return Is(thing.look, p); }), 40)
                << "not drawn where the camera sees it";
        }
    }

    bool Logged(const std::string& prefix) const {
        return std::any_of(frame.log.begin(), frame.log.end(),
                           [&](const std::string& m) { return m.rfind(prefix, 0) == 0; });
    }

    platform::sdl::SdlApp* window = nullptr;
    std::unique_ptr<platform::Engine> engine;
    platform::Subscription logged;
    Frame frame;
};

// The shipped configuration on the classic levels, whose first level has food and an enemy to look for.
std::shared_ptr<const scenes::GameContent> Shipped() {
    static const auto content = scenes::LoadContent({AssetsDir(), std::nullopt, ClassicLevelsDir()});
    return content;
}

int MaxSamples() {
    GLint samples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &samples);
    return std::max(1, static_cast<int>(samples));
}

// The shipped presets, and one set that downsamples, so the buffer's size is seen to follow.
TEST_F(QualityLevelsTest, EachLevelDrawsTheLevelThroughItsPreset) {
    auto downsampled = std::make_shared<scenes::GameContent>(*Shipped());
    downsampled->config.quality.qualitySettingsDict["Medium"].GeneralDownsample = GeneralDownsample::Downsample2x2;
    downsampled->config.quality.qualitySettingsDict["High"].GeneralDownsample = GeneralDownsample::Downsample4x4;
    struct Case {
        const char* name;
        std::shared_ptr<const scenes::GameContent> content;
        Quality quality;
    };
    const Case cases[] = {
        {"Low", Shipped(), Quality::Low},
        {"Medium", Shipped(), Quality::Medium},
        {"High", Shipped(), Quality::High},
        {"Ultra", Shipped(), Quality::Ultra},
        {"Medium 2x2", downsampled, Quality::Medium},
        {"High 4x4", downsampled, Quality::High},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootAndDraw(c.content, c.quality);
        if (HasFatalFailure()) return;
        const QualityData& preset = c.content->config.quality.Preset(c.quality);
        EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), static_cast<int>(c.quality));
        ExpectTheLevelIsDrawn();

        const auto& buffer = frame.mainCamera->targetTexture();
        if (!preset.PostProcessEnabled) {
            EXPECT_EQ(buffer, nullptr) << "the main camera draws to the screen";
            EXPECT_FALSE(frame.screenCamera->isActiveAndEnabled());
        } else {
            ASSERT_NE(buffer, nullptr) << "the main camera draws into the effects buffer";
            const int divisor = preset.GeneralDownsample == GeneralDownsample::Downsample4x4   ? 4
                                : preset.GeneralDownsample == GeneralDownsample::Downsample2x2 ? 2
                                                                                               : 1;
            EXPECT_EQ(buffer->width(), kWidth / divisor);
            EXPECT_EQ(buffer->height(), kHeight / divisor);
            EXPECT_EQ(buffer->desc().msaaSamples, static_cast<int>(preset.GeneralAntiAliasing));
            EXPECT_EQ(window->sceneRenderer().TargetFor(buffer).samples(),
                      std::min(static_cast<int>(preset.GeneralAntiAliasing), MaxSamples()));
            EXPECT_TRUE(frame.screenCamera->isActiveAndEnabled());
            EXPECT_EQ(frame.screenCamera->blitToScreen(), buffer) << "the image-effects camera presents it";
        }
        EXPECT_EQ(window->pacer().targetFrameRate(), static_cast<int>(preset.GeneralTargetFps));
        EXPECT_EQ(window->swapInterval(), 0) << "vertical sync is off";
        EXPECT_TRUE(Logged("Shaders 4 with variants ")) << "the renderer's programs were not warmed";
        TearDown();
    }
}

}  // namespace
}  // namespace hc::testing::quality_levels
