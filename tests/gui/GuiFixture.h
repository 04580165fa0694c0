/*
 * Gives each test a live GUI in which time moves only when the test ticks the engine. SetUp fixes
 * the screen size, builds the rig, registers the window classes with its pool and runs one frame,
 * after which tests show and close windows through the manager. Windows count their own set-ups
 * and openings, and the recorder is already listening when the rig is built, so start-up messages
 * are caught too.
 */
#pragma once
// Shared set-up for the GUI tests: an engine, the GUI rig (canvases, pool "GuiPool", manager), a
// few small window classes registered as templates, and a log recorder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Container.h"
#include "gui/GuiController.h"
#include "gui/GuiManager.h"
#include "gui/GuiTemplates.h"
#include "gui/overlay/ScreenMessage.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace guitest {

using namespace kelvane::gui;
using platform::GameObject;

// A window that counts its set-ups and open/close completions.
class TestWindow : public GuiController {
public:
    // With no animation, showing and closing finish without waiting; subclasses that need a
    // transition choose another type in their own constructor.
    TestWindow() { _animationType = AnimationType::None; }
    int inits = 0;
    int opened = 0;
    void Init() override {
        GuiController::Init();
        ++inits;
        // Init runs again on each showing. Assigning the callback, not adding to it, keeps a
        // reused window from counting one opening twice.
        OnOpen = [this] { ++opened; };
    }
    using GuiController::SetModal;
};
class LobbyScreen final : public TestWindow {};
class GameScreen final : public TestWindow {};
class CheatsScreen final : public TestWindow {};
class Overlay final : public TestWindow {};
class DialogA final : public TestWindow {};
class DialogB final : public TestWindow {};
class FadingDialog final : public TestWindow {
public:
    FadingDialog() { _animationType = AnimationType::CrossFade; }
};
// Left out of the registrations in SetUp, so that showing it takes the path for a missing
// template.
class NoTemplateScreen final : public TestWindow {};

// Every engine message while it lives.
struct LogRecorder {
    std::vector<std::pair<platform::LogType, std::string>> messages;
    platform::Subscription sub = platform::Debug::LogMessageReceived().Subscribe(
        [this](const std::string& m, const std::string&, const platform::LogType& t) { messages.emplace_back(t, m); });
    // Matches any part of a message, at any point since the recorder was made.
    bool Has(platform::LogType type, const std::string& text) const {
        for (auto& [t, m] : messages)
            if (t == type && m.find(text) != std::string::npos) return true;
        return false;
    }
};

struct GuiTest : ::testing::Test {
    // The engine comes first so that it is built before the rig and the recorder and destroyed
    // after them.
    platform::Engine engine;
    GuiRig rig;
    LogRecorder log;

    void SetUp() override {
        // Set before the rig exists; this size gives a canvas scale of 1, so positions read as
        // pixels.
        platform::ui::Screen::SetSize(1080, 1920);
        rig = BuildGuiRig(RigDef());
        RegisterWindow<LobbyScreen>(*rig.pool);
        RegisterWindow<GameScreen>(*rig.pool);
        RegisterWindow<CheatsScreen>(*rig.pool);
        RegisterWindow<Overlay>(*rig.pool);
        RegisterWindow<DialogA>(*rig.pool);
        RegisterWindow<DialogB>(*rig.pool);
        RegisterWindow<FadingDialog>(*rig.pool);
        engine.Tick(1.0f / 60.0f);  // the manager starts and publishes CGUI
    }
    // Called from SetUp and not from a constructor, so a derived fixture's override takes effect.
    virtual GuiRigDef RigDef() const { return {}; }

    GuiManager& gui() { return *rig.manager; }
    static platform::ui::RectTransform* Rect(platform::Component* c) {
        return static_cast<platform::ui::RectTransform*>(c->transform());
    }
    std::size_t Index(platform::Component* c) const { return c->transform()->GetSiblingIndex(); }
    // Needs an open backdrop: the modal object is null while no dialog is shown.
    std::size_t ModalIndex() const { return gui().ModalObject()->transform()->GetSiblingIndex(); }
    GuiManager& gui() const { return *rig.manager; }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0f / 60.0f);
    }
};

}  // namespace guitest
