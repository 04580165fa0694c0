#pragma once
// Shared set-up for the graphics tests: a fresh engine, an in-memory player store, the device and
// screen settings back at their defaults, and the engine log captured.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gamedata/config/QualityTypes.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/device/Application.h"
#include "platform/scene3d/RenderTexture.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Screen.h"
#include "support/ScopedLogGate.h"

namespace graphics_test {

struct GraphicsTest : ::testing::Test {
    ScopedOpenLogGate logGate;  // the checks read plain log lines
    platform::Engine engine;
    std::vector<std::string> log;
    platform::Subscription logSubscription = platform::Debug::LogMessageReceived().Subscribe(
        [this](const std::string& message, const std::string&, platform::LogType) { log.push_back(message); });

    GraphicsTest() {
        platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());
        platform::Application::Reset();
        platform::QualitySettings::Reset();
        platform::ui::Screen::Reset();
        platform::ShaderGlobals::Clear();
    }
    ~GraphicsTest() override {
        platform::Application::Reset();
        platform::QualitySettings::Reset();
        platform::ui::Screen::Reset();
        platform::ShaderGlobals::Clear();
    }

    bool Logged(const std::string& text) const { return std::find(log.begin(), log.end(), text) != log.end(); }
    bool LoggedContaining(const std::string& text) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& m) { return m.find(text) != std::string::npos; });
    }
};

// One preset per level: Low 2x2 without post-processing, Medium native, High 2x2, Ultra 4x4 at 60 fps.
inline kelvane::gamegraphics::QualityConfig TestPresets() {
    using namespace kelvane::gamegraphics;
    QualityConfig config;
    config.qualitySettingsDict["Low"] = {GeneralDownsample::Downsample2x2, AntiAliasing::None, TargetFps::Fps30, false};
    config.qualitySettingsDict["Medium"] = {GeneralDownsample::Native, AntiAliasing::None, TargetFps::Fps30, true};
    config.qualitySettingsDict["High"] = {GeneralDownsample::Downsample2x2, AntiAliasing::Multisampling2x,
                                          TargetFps::Fps60, true};
    config.qualitySettingsDict["Ultra"] = {GeneralDownsample::Downsample4x4, AntiAliasing::Multisampling4x,
                                           TargetFps::Fps60, true};
    return config;
}

}  // namespace graphics_test
