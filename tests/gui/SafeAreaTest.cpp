/*
 * Checks how a panel's anchors are fitted to the safe area of the screen, by one component that
 * does it once and by another that keeps watching. The fixture sets up a screen and its safe area,
 * and the expected anchors are fractions of the screen's height. The fitting itself happens inside
 * an engine tick, so a test adds the component, sets its options, ticks and then reads the
 * anchors. Screen and platform are set through static calls, so the fixture sets the screen afresh
 * for each test and puts the platform back afterwards.
 */
#include <gtest/gtest.h>

#include "gui/effects/SafeArea.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/device/Application.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace {

using platform::GameObject;
using platform::ui::RectTransform;
using platform::ui::Screen;

struct SafeAreaTest : ::testing::Test {
    platform::Engine engine;
    // Read while the fixture is constructed, before a test can switch the platform, so TearDown
    // has the original value to restore.
    platform::RuntimePlatform previous = platform::Application::platform();
    RectTransform* panel = nullptr;
    void SetUp() override {
        Screen::SetSize(1080, 2340);
        Screen::SetSafeArea({0, 80, 1080, 2180});
        panel = static_cast<RectTransform*>(GameObject::Create<RectTransform>("Panel")->transform());
    }
    void TearDown() override { platform::Application::SetPlatform(previous); }
};

TEST_F(SafeAreaTest, ASafeAreaFitsThePanelOnceAtTheEndOfItsFirstFrame) {
    panel->gameObject()->AddComponent<tarnwick::common::modules::ui::SafeArea>();
    engine.Tick(0.016f);
    EXPECT_FLOAT_EQ(panel->anchorMin().y, 80.0f / 2340.0f);
    // The top edge is the area's start plus its height: 80 + 2180 = 2260.
    EXPECT_FLOAT_EQ(panel->anchorMax().y, 2260.0f / 2340.0f);
    EXPECT_FLOAT_EQ(panel->anchorMin().x, 0.0f);
    EXPECT_FLOAT_EQ(panel->anchorMax().x, 1.0f);
    Screen::SetSafeArea({0, 0, 1080, 2340});
    engine.Tick(0.016f);
    EXPECT_FLOAT_EQ(panel->anchorMin().y, 80.0f / 2340.0f);  // applied once
}

TEST_F(SafeAreaTest, AFitterFollowsTheChosenAxesAndPlatforms) {
    struct Case {
        SafeAreaFitter::TargetPlatforms platforms;
        platform::RuntimePlatform device;
        bool vertical;
        float minY;
    };
    // With the vertical axis off, the expected 0 differs from the untouched 0.5, so the fitter
    // still writes that anchor and stretches the panel to the screen's edge.
    const Case cases[] = {
        {SafeAreaFitter::TargetPlatforms::All, platform::RuntimePlatform::Android, true, 80.0f / 2340.0f},
        {SafeAreaFitter::TargetPlatforms::All, platform::RuntimePlatform::Android, false, 0.0f},
        {SafeAreaFitter::TargetPlatforms::IOS, platform::RuntimePlatform::Android, true, 0.5f},  // untouched
    };
    for (const Case& c : cases) {
        platform::Application::SetPlatform(c.device);
        auto* object = GameObject::Create<RectTransform>("Fitted");
        auto* fitter = object->AddComponent<SafeAreaFitter>();
        // The options must be in place before the tick, because that is when the fitter reads
        // them.
        fitter->platforms = c.platforms;
        fitter->fitVerticaly = c.vertical;
        engine.Tick(0.016f);
        EXPECT_FLOAT_EQ(static_cast<RectTransform*>(object->transform())->anchorMin().y, c.minY);
    }
}

TEST_F(SafeAreaTest, AFitterLaysThePanelOutOnlyWhenTheAreaOrItsAnchorsChange) {
    platform::Application::SetPlatform(platform::RuntimePlatform::Android);
    panel->gameObject()->AddComponent<SafeAreaFitter>();
    engine.Tick(0.016f);
    ASSERT_FLOAT_EQ(panel->anchorMin().y, 80.0f / 2340.0f);
    // Equal anchors could hide a fitter that writes the same values each frame, so the layout
    // counter is compared instead.
    const auto settled = panel->relayouts();
    for (int i = 0; i < 5; ++i) engine.Tick(0.016f);
    EXPECT_EQ(panel->relayouts(), settled);

    // Somebody moves the anchors: put back in the next frame.
    panel->SetAnchors({0, 0}, {1, 1});
    engine.Tick(0.016f);
    EXPECT_FLOAT_EQ(panel->anchorMax().y, 2260.0f / 2340.0f);
    // The notch goes (a rotation): fitted again.
    Screen::SetSafeArea({0, 0, 1080, 2340});
    engine.Tick(0.016f);
    EXPECT_FLOAT_EQ(panel->anchorMin().y, 0.0f);
}

TEST_F(SafeAreaTest, AnObjectWithoutARectangleIsRemoved) {
    auto* plain = GameObject::Create("Plain");
    plain->AddComponent<tarnwick::common::modules::ui::SafeArea>();
    // The request covers the whole object and is made during AddComponent, without waiting for a
    // tick.
    EXPECT_TRUE(plain->IsDestroyRequested());
}

}  // namespace
