#pragma once
// A headless stage for the screen tests: the GUI rig with the game's window templates, the real
// configuration, storage, collection and rate-us managers (the latter two reaching the GUI through
// the screens' openers), recording stand-ins for CGame, CSound, CVibrationsManager and CInput, and
// pointer clicks on named objects of the topmost window that has them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/CInput.h"
#include "contracts/CSound.h"
#include "core/Container.h"
#include "gameplay/infos/LevelInfo.h"
#include "gui/GuiManager.h"
#include "gui/GuiTemplates.h"
#include "managers/ManagerTestKit.h"
#include "managers/collection/MCollection.h"
#include "managers/data/MData.h"
#include "managers/rateus/MRateUs.h"
#include "platform/device/Application.h"
#include "platform/locale/Localization.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "screens/GuiOpeners.h"
#include "screens/ScreenTemplates.h"
#include "support/SceneSearch.h"
#include "support/TestPaths.h"

namespace screenstest {

using namespace kelvane::hypercasual;
using namespace kelvane::hypercasual::screens;
using kelvane::gui::DisplayMode;
using platform::GameObject;
using tarnwick::common::App;
using tarnwick::common::Modules;

constexpr float kFrame = 1.0f / 60.0f;

struct ScreensTest : ::testing::Test {
    hc_test::Stage stage;
    kelvane::gui::GuiRig rig;
    std::shared_ptr<CoreConfig> core = std::make_shared<CoreConfig>();
    std::vector<CollectionConfig> pages{hc_test::Page(3, {100, 200})};
    std::shared_ptr<UpgradesConfig> upgrades = std::make_shared<UpgradesConfig>();

    std::shared_ptr<CData> data;
    std::shared_ptr<CCollection> collection;
    std::shared_ptr<CRateUs> rateUs;
    std::shared_ptr<CGame> game;
    std::shared_ptr<CSound> sound;
    std::shared_ptr<kelvane::modules::CVibrationsManager> vibro;
    std::shared_ptr<tarnwick::common::input::CInput> input;

    // (sound, was sound on when it was asked for)
    std::vector<std::pair<SoundType, bool>> sounds;
    // (vibration id, was vibration on when it was asked for)
    std::vector<std::pair<int, bool>> vibrations;
    platform::DisposableBag taps;

    void SetUp() override {
        platform::ui::Screen::SetSize(1080, 1920);
        platform::Application::Reset();
        platform::Localization::LoadFolder(hc::testing::AssetsDir() + "/locale");
        core->levelRewards = {10, 20, 30};
        core->continueButtonDelayTime = 0;
        upgrades->upgrades = {{10.0f, 2.0f, {50, 120}, UpgradeEffect::StartHitPoints}};
    }
    void TearDown() override { platform::Localization::Reset(); }

    // Builds everything; tests adjust the configuration and the store before calling it.
    void Start() {
        rig = kelvane::gui::BuildGuiRig();
        RegisterScreens(*rig.pool);
        Frame();  // the GUI manager publishes CGUI

        auto* config = stage.Add<MConfig>("MConfig");
        config->coreConfig = core;
        config->collectionConfig = std::make_shared<const std::vector<CollectionConfig>>(pages);
        config->upgradeConfig = upgrades;
        stage.Enable(config);
        game = stage.PublishGame();
        vibro = stage.PublishVibrations();
        sound = stage.Publish<CSound>(App::Common(), "MSound");
        input = stage.Publish<tarnwick::common::input::CInput>(Modules::All(), "MInput");
        data = stage.Enable(stage.Add<MData>("MData"))->Contract();
        auto* collectionManager = stage.Add<MCollection>("MCollection");
        collectionManager->screenOpener = std::make_shared<GuiCollectionScreenOpener>();
        stage.Enable(collectionManager);
        auto* rateUsManager = stage.Add<MRateUs>("MRateUs");
        rateUsManager->dialogOpener = std::make_shared<GuiRateUsDialogOpener>();
        stage.Enable(rateUsManager);
        Frame();
        collection = App::Common().Resolve<CCollection>();
        rateUs = App::Common().Resolve<CRateUs>();
        ASSERT_NE(collection, nullptr);
        ASSERT_NE(rateUs, nullptr);

        taps.Add(sound->PlaySound.Subscribe(
            [this](const SoundType& s) { sounds.emplace_back(s, data->SoundEnabled.Value()); }));
        taps.Add(vibro->PlayVibration.Subscribe(
            [this](const std::int32_t& v) { vibrations.emplace_back(v, vibro->VibrationsEnabled.Value()); }));
    }

    kelvane::gui::GuiManager& gui() { return *rig.manager; }
    void Frame() { stage.engine.Tick(kFrame); }
    void Run(float seconds) { stage.engine.RunFor(seconds, kFrame); }

    template <class T>
    T* Show(DisplayMode mode = DisplayMode::Screen) {
        T* window = gui().Show<T>(mode);
        Frame();
        return window;
    }

    // A level copy stand-in, made the current level.
    LevelInfo* SetLevel(bool showTutorial, int multiplier, int lvlNum = 0) {
        auto* go = GameObject::Create("Level");
        stage.objects.push_back(go);
        auto* level = go->AddComponent<LevelInfo>();
        level->showTutorial = showTutorial;
        level->SetScoreMultiplier(multiplier);
        game->LvlNum.Set(lvlNum);
        game->CurrentLevel.Set(platform::Weak<LevelInfo>(level));
        return level;
    }

    // The active object named `name` under the topmost stacked window that has one.
    GameObject* Find(const std::string& name) {
        auto windows = gui().StackWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (auto* found = FindIn((*it)->gameObject(), name)) return found;
        return nullptr;
    }
    static GameObject* FindIn(GameObject* root, const std::string& name) { return FindActiveNamed(root, name); }
    template <class T>
    T* Get(const std::string& name) {
        auto* go = Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // A pointer press and release at the centre of the named object (a real tap through the
    // event system, so whatever is drawn on top gets it).
    void Click(GameObject* object) {
        ASSERT_NE(object, nullptr);
        const auto rect = static_cast<platform::ui::RectTransform*>(object->transform())->screenRect();
        const glm::vec2 centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
        platform::ui::EventSystem::Current().PointerDown(0, centre);
        platform::ui::EventSystem::Current().PointerUp(0, centre);
    }
    void Click(const std::string& name) {
        auto* object = Find(name);
        ASSERT_NE(object, nullptr) << "no active " << name;
        Click(object);
    }
    int Count(SoundType type) const {
        int n = 0;
        for (auto& [s, on] : sounds) n += s == type;
        return n;
    }
};

}  // namespace screenstest
