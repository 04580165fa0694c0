// The loading screen: bar values through the scene load and the contract waits, the fake animation
// for a task without progress, the localised line, and the fade and unload at the end.
#include "startup/screen/LoadingScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "contracts/CGUI.h"
#include "core/Container.h"
#include "platform/Async.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/locale/Localization.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "support/TestPaths.h"

namespace {

using namespace tarnwick::common::loading;
using platform::GameObject;
using platform::ui::RectTransform;

constexpr int kContracts = 11;
constexpr float kFrame = 1.0f / 60.0f;

// A task that never reports progress and finishes when told.
class SilentTask final : public ILoadingTask {
public:
    int Weight() const override { return 1; }
    float Progress() const override { return -1.0f; }
    std::optional<std::string> LoadingText() const override { return std::nullopt; }
    std::string ErrorCode() const override { return "SIL"; }
    void Start() override {}
    void Stop() override {}
};

struct LoadingScreenTest : ::testing::Test {
    platform::Engine engine;
    int published = 0;  // how many of the waits have been let through
    std::string productionName = "Production";
    platform::ui::Sprite backgroundSprite{"bg", 1000, 500};
    LoadingScreen* screen = nullptr;
    platform::ui::Image* bar = nullptr;
    platform::ui::Text* text = nullptr;
    RectTransform* background = nullptr;

    std::shared_ptr<kelvane::gui::CGUI> gui;
    GameObject* guiOwner = nullptr;
    platform::DisposableBag guiBag;
    std::vector<kelvane::gui::FadeInfo> fadeIns, fadeOuts;

    void SetUp() override {
        platform::ui::Screen::SetSize(1080, 1920);
        platform::Localization::LoadFolder(hc::testing::AssetsDir() + "/locale");
        engine.scenes().SetBuildList({{"Loading", [this](platform::Scene&) { BuildLoading(); }},
                                      {"Production", [](platform::Scene&) { GameObject::Create("managers"); }}});
    }
    void TearDown() override {
        guiBag.Clear();
        platform::Localization::SetLanguage("en");
    }

    void PublishGui() {
        guiOwner = GameObject::CreateInScene("GuiManager", engine.scenes().PersistentScene());
        gui = kelvane::gui::CGUI::Get(guiOwner, "");
        guiBag.Add(gui->DoFadeIn.Subscribe([this](const kelvane::gui::FadeInfo& f) { fadeIns.push_back(f); }));
        guiBag.Add(gui->DoFadeOut.Subscribe([this](const kelvane::gui::FadeInfo& f) { fadeOuts.push_back(f); }));
        guiBag.Add(tarnwick::common::Modules::All().Register(gui));
    }

    void BuildLoading() {
        auto* root = GameObject::Create<RectTransform>("LoadingCanvas");
        root->AddComponent<platform::ui::Canvas>();
        auto* bg = GameObject::Create<RectTransform>("Background", root->transform());
        background = static_cast<RectTransform*>(bg->transform());
        background->SetSizeDelta({200, 1920});
        bg->AddComponent<platform::ui::Image>()->SetSprite(backgroundSprite);
        auto* barObject = GameObject::Create<RectTransform>("Bar", root->transform());
        bar = barObject->AddComponent<platform::ui::Image>();
        bar->SetType(platform::ui::ImageType::Filled);
        text = GameObject::Create<RectTransform>("Text", root->transform())->AddComponent<platform::ui::Text>();

        screen = root->AddComponent<LoadingScreen>();
        screen->_prodSceneName = productionName;
        screen->_background = background;
        screen->_progressValue = bar;
        screen->_loadingText = text;
        for (int i = 0; i < kContracts; ++i)
            screen->_registrationSteps.push_back(
                [this, i]() -> platform::Task<> { co_await platform::WaitUntil([this, i] { return published > i; }); });
    }

    void Boot() { engine.scenes().LoadScene(0); }
    void Frame() { engine.Tick(kFrame); }
    float Bar() const { return bar->fillAmount(); }
    bool LoadingSceneLoaded() { return engine.scenes().GetSceneByBuildIndex(0) != nullptr; }
    // Frames until the production scene is in (the register task runs from then on).
    void FramesUntilProduction() {
        ASSERT_TRUE(
            engine.RunUntil([&] { return engine.scenes().GetSceneByName("Production") != nullptr; }, 2.0f, kFrame));
    }
};

TEST_F(LoadingScreenTest, InARightToLeftLanguageTheLineIsTheTablesOwnTextAndTheBarFillsFromTheRight) {
    ASSERT_TRUE(platform::Localization::SetLanguage("ar"));
    PublishGui();
    Boot();
    Frame();
    // The renderer puts a label's text into visual order as it draws it: the label keeps the
    // logical text, so the line is reordered once, not twice.
    EXPECT_EQ(text->text(), platform::Localization::Get("STR_LOADING_SCENE"));
    EXPECT_NE(text->text(), platform::Localization::GetVisual("STR_LOADING_SCENE"));
    EXPECT_EQ(bar->fillOrigin(), 1);
    platform::Localization::SetLanguage("en");
    Frame();
    EXPECT_EQ(text->text(), "Loading the world...");
    EXPECT_EQ(bar->fillOrigin(), 0);
}

TEST_F(LoadingScreenTest, BarRunsThroughTheSceneLoadAndTheContractsToTheFade) {
    PublishGui();
    Boot();
    Frame();
    // The screen fits the background to the screen height, keeping the picture's aspect ratio.
    EXPECT_FLOAT_EQ(background->size().x, 1920.0f / 500.0f * 1000.0f);
    EXPECT_FLOAT_EQ(background->size().y, 1920.0f);
    // First frame: the load has not reported yet.
    EXPECT_FLOAT_EQ(Bar(), 0.0f);
    EXPECT_FLOAT_EQ(screen->ProgressCurrent(), 0.0f);
    EXPECT_FLOAT_EQ(screen->ProgressNext(), 0.5f);
    EXPECT_EQ(screen->MaxTaskWeight(), 2);
    EXPECT_EQ(text->text(), platform::Localization::Get("STR_LOADING_SCENE"));

    // The bar follows the load; it holds at 0.45 while the load waits for activation at 0.9.
    std::vector<float> seen;
    while (!engine.scenes().GetSceneByName("Production")) {
        Frame();
        seen.push_back(Bar());
        ASSERT_LT(seen.size(), 120u);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0.45f), seen.end());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    Frame();
    EXPECT_FLOAT_EQ(Bar(), 0.5f);
    EXPECT_EQ(text->text(), platform::Localization::Get("STR_REGISTER_MANAGERS"));
    published = 5;
    Frame();  // the waits see it this frame, the bar the next
    Frame();
    EXPECT_FLOAT_EQ(Bar(), 0.5f + 5.0f / 11.0f * 0.5f);
    EXPECT_TRUE(fadeIns.empty());

    published = kContracts;
    Frame();
    Frame();
    EXPECT_EQ(Bar(), 1.0f);
    EXPECT_FALSE(screen->IsLoadingComplete());
    Frame();  // the frame after the bar reads 1.0 the fade begins
    ASSERT_EQ(fadeIns.size(), 1u);
    EXPECT_FLOAT_EQ(fadeIns[0].duration, 1.0f);
    EXPECT_TRUE(screen->IsLoadingComplete());
    EXPECT_EQ(screen->Queue(), nullptr);
    EXPECT_FLOAT_EQ(screen->LoadingProgress(), 1.0f);
    EXPECT_TRUE(fadeOuts.empty());

    // Once covered, the loading scene goes and the cover is lifted.
    fadeIns[0].callback();
    ASSERT_EQ(fadeOuts.size(), 1u);
    EXPECT_FLOAT_EQ(fadeOuts[0].duration, 1.0f);
    EXPECT_FALSE(fadeOuts[0].callback);
    Frame();
    EXPECT_FALSE(LoadingSceneLoaded());
    EXPECT_NE(engine.scenes().GetSceneByName("Production"), nullptr);
    Frame();
    EXPECT_EQ(fadeIns.size(), 1u);
}

TEST_F(LoadingScreenTest, EverythingPublishedCompletesOneFrameAfterTheSceneArrives) {
    PublishGui();
    published = kContracts;
    Boot();
    FramesUntilProduction();
    Frame();
    EXPECT_EQ(Bar(), 1.0f);
    Frame();
    EXPECT_EQ(fadeIns.size(), 1u);
}

TEST_F(LoadingScreenTest, ATaskWithoutProgressIsCoveredByTheFakeAnimation) {
    PublishGui();
    Boot();
    Frame();
    // Swap the queued register task for one that reports no progress (W stays 2, R becomes 1).
    auto queue = screen->Queue();
    auto registerTask = queue->GetAllTasks().at(1);
    queue->Remove(registerTask);
    auto silent = std::make_shared<SilentTask>();
    queue->Add(silent);
    FramesUntilProduction();
    Frame();
    ASSERT_TRUE(screen->IsFakeAnimating());
    EXPECT_FLOAT_EQ(screen->ProgressCurrent(), 0.5f);
    EXPECT_FLOAT_EQ(screen->ProgressNext(), 1.0f);
    EXPECT_EQ(text->text(), platform::Localization::Get("STR_LOADING_DEFAULT"));

    // 20 s for the remaining half (40 s for the whole bar), linear, undisturbed by later frames.
    engine.RunFor(10.0f, kFrame);
    EXPECT_NEAR(Bar(), 0.75f, 0.01f);
    engine.RunFor(5.0f, kFrame);
    EXPECT_NEAR(Bar(), 0.875f, 0.01f);
    EXPECT_TRUE(fadeIns.empty());
    engine.RunFor(5.2f, kFrame);
    EXPECT_EQ(fadeIns.size(), 1u);  // a full bar completes the screen even though the task runs on
}

TEST_F(LoadingScreenTest, AFailedSceneLoadFadesOnceAndUnloadsTheLoadingScene) {
    PublishGui();
    productionName = "Missing";
    Boot();
    Frame();
    ASSERT_EQ(fadeIns.size(), 1u);
    EXPECT_TRUE(screen->IsLoadingComplete());
    fadeIns[0].callback();
    engine.RunFor(0.5f, kFrame);
    EXPECT_FALSE(LoadingSceneLoaded());
    EXPECT_EQ(fadeIns.size(), 1u);
    EXPECT_EQ(fadeOuts.size(), 1u);
}

TEST_F(LoadingScreenTest, WithoutAGuiAFailedStartLeavesTheScreenUp) {
    productionName = "Missing";
    Boot();
    engine.RunFor(0.5f, kFrame);
    EXPECT_TRUE(screen->IsLoadingComplete());
    EXPECT_TRUE(LoadingSceneLoaded());
}

TEST_F(LoadingScreenTest, StopQueueCompletesAtOnce) {
    PublishGui();
    Boot();
    Frame();
    screen->StopQueue();
    EXPECT_TRUE(screen->IsLoadingComplete());
    EXPECT_EQ(screen->Queue(), nullptr);
    EXPECT_EQ(fadeIns.size(), 1u);
    EXPECT_EQ(screen->LoadingText(), "");
    engine.RunFor(0.2f, kFrame);
    EXPECT_EQ(fadeIns.size(), 1u);
}

TEST_F(LoadingScreenTest, GetProgressScalesTheFinishedWeightOntoTheBar) {
    PublishGui();
    Boot();
    Frame();
    EXPECT_FLOAT_EQ(screen->GetProgress(2), 0.0f);
    EXPECT_FLOAT_EQ(screen->GetProgress(1), 0.5f);
    EXPECT_FLOAT_EQ(screen->GetProgress(0), 1.0f);
}

}  // namespace
