#pragma once
// GameplayWorld: a headless level in play, for tests and tools that drive the gameplay directly.
//
//   GameplayWorld world;                    // an engine, the update provider, the info registry
//   world.config.core.baseSpeed = 10;       // tune the configuration (the shipped one by default)
//   world.Start();                          // MConfig, stand-in managers, "SpawnPool", the systems
//   world.Load(ParseLevelText(...));        // a level copy as CGame.CurrentLevel; infos registered
//   world.Swipe({0, 0, 1});                 // sets the player's Direction, as swipe handling does
//   world.RunFor(2.0f);                     // frames of 1/60 s
//
// The stand-in managers publish CGame, CCamera (with a main camera), CData and CSound in
// App::Common() and CVibrationsManager in Modules::All(), recording every vibration id fired and
// every OnLevelCompleted. Everything is withdrawn from the containers when the world goes away.
// Header-only on purpose: several test executables and the scenario runner include it.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Container.h"
#include "core/Infos.h"
#include "core/UpdateProvider.h"
#include "gameplay/build/LevelTemplates.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "gameplay/infos/ViewInfos.h"
#include "gamedata/level/LevelParser.h"
#include "gameplay/systems/SCollisions.h"
#include "gameplay/systems/SDeath.h"
#include "gameplay/systems/SMovement.h"
#include "gameplay/systems/SPlayers.h"
#include "gameplay/systems/SRayCast.h"
#include "contracts/CCamera.h"
#include "gamedata/config/ConfigLoader.h"
#include "contracts/CConfig.h"
#include "managers/configmgr/MConfig.h"
#include "contracts/CData.h"
#include "contracts/CGame.h"
#include "contracts/CSound.h"
#include "contracts/CVibrationsManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/pool/SpawnPool.h"
#include "platform/scene3d/Camera.h"
#include "support/TestPaths.h"

namespace kelvane::hypercasual::test_support {

// The repository's assets and test fixtures (see TestPaths.h).
inline std::filesystem::path AssetsDir() { return hc::testing::AssetsDir(); }
inline std::filesystem::path FixturesDir() { return hc::testing::FixturesDir(); }

// The shipped configuration, loaded once per process.
inline const ConfigSet& ShippedConfig() {
    static const ConfigSet set = LoadConfigSet(AssetsDir() / "config");
    return set;
}

// Publishes the contracts the gameplay waits for, other than CConfig.
class StandInManagers : public platform::Component {
public:
    std::shared_ptr<CGame> game;
    std::shared_ptr<CCamera> camera;
    std::shared_ptr<CData> data;
    std::shared_ptr<CSound> sound;
    std::shared_ptr<kelvane::modules::CVibrationsManager> vibrations;
    std::vector<int> vibrationIds;
    std::vector<bool> completions;  // every OnLevelCompleted, in order

protected:
    void OnEnable() override {
        using tarnwick::common::App;
        using tarnwick::common::Modules;
        auto* cameraObject = platform::GameObject::Create("Main Camera", transform());
        auto* mainCamera = cameraObject->AddComponent<platform::Camera>();
        mainCamera->SetTag(platform::Camera::kMainCameraTag);

        game = CGame::Get(this, "");
        camera = CCamera::Get(this, "");
        camera->MainCamera.Set(mainCamera);
        camera->InputCamera.Set(mainCamera);
        data = CData::Get(this, "");
        sound = CSound::Get(this, "");
        vibrations = kelvane::modules::CVibrationsManager::Get(this, "");
        _bag.Add(vibrations->PlayVibration.Subscribe([this](const std::int32_t& id) { vibrationIds.push_back(id); }));
        _bag.Add(game->OnLevelCompleted.Subscribe([this](const bool& win) { completions.push_back(win); }));
        _bag.Add(Modules::All().Register(vibrations));
        _bag.Add(App::Common().Register(data));
        _bag.Add(App::Common().Register(sound));
        _bag.Add(App::Common().Register(camera));
        _bag.Add(App::Common().Register(game));
    }
    void OnDisable() override { _bag.Clear(); }
    void OnDestroy() override {
        for (auto* c : std::initializer_list<tarnwick::common::Contract<>*>{game.get(), camera.get(), data.get(),
                                                                            sound.get(), vibrations.get()})
            if (c) c->Dispose();
    }

private:
    platform::DisposableBag _bag;
};

class GameplayWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    ConfigSet config = ShippedConfig();

    GameplayWorld() { tarnwick::common::UpdateProvider::Instance(); }
    ~GameplayWorld() {
        if (_managers) platform::GameObject::DestroyImmediate(_managers);
    }
    GameplayWorld(const GameplayWorld&) = delete;
    GameplayWorld& operator=(const GameplayWorld&) = delete;

    // Brings up configuration, stand-ins, the effect pool and the systems; they are ready after it.
    void Start() {
        _managers = platform::GameObject::Create("Managers");
        _managers->SetActive(false);  // every manager is set up before any is enabled
        _mconfig = _managers->AddComponent<MConfig>();
        _mconfig->Assign(config);
        _standIns = _managers->AddComponent<StandInManagers>();
        _pool = platform::SpawnPool::Create("SpawnPool", _managers->transform());
        auto* systems = platform::GameObject::Create("Systems", _managers->transform());
        rayCast = systems->AddComponent<SRayCast>();
        movement = systems->AddComponent<SMovement>();
        players = systems->AddComponent<SPlayers>();
        death = systems->AddComponent<SDeath>();
        collisions = systems->AddComponent<SCollisions>();
        _managers->SetActive(true);
        Frame();
    }

    // A copy of `level` with its root at `rootPosition`, made the current level; its infos are
    // registered when this returns. Destroys the previous copy.
    LevelInfo* Load(const LevelData& level, glm::vec3 rootPosition = glm::vec3(0.0f)) {
        Unload();
        LevelBuildSettings settings = BuildSettingsFrom(Config());
        LevelInfo* info = BuildLevel(level, level.source, settings);
        info->transform()->SetPosition(rootPosition);
        _level = info;
        _player = info->gameObject()->GetComponentInChildren<PlayerInfo>(true);
        Game().CurrentLevel.Set(info);
        Game().LoadingFinished.Fire();
        Frame();
        return info;
    }
    LevelInfo* LoadText(const std::string& json, glm::vec3 rootPosition = glm::vec3(0.0f)) {
        return Load(ParseLevelText(json, "inline.json"), rootPosition);
    }
    LevelInfo* LoadFixture(const std::string& relative, glm::vec3 rootPosition = glm::vec3(0.0f)) {
        return Load(ParseLevelFile(FixturesDir() / relative, relative), rootPosition);
    }
    void Unload() {
        if (LevelInfo* old = _level.Get()) {
            platform::GameObject::DestroyImmediate(old->gameObject());
            Game().CurrentLevel.Set(nullptr);
        }
    }

    // The player's Direction, as a recognised swipe sets it.
    void Swipe(const glm::vec3& direction) { Player()->Direction.Set(direction); }

    void Frame() { engine.Tick(kFrame); }
    void RunFor(float seconds) { engine.RunFor(seconds, kFrame); }
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) { return engine.RunUntil(done, maxSeconds, kFrame); }

    LevelInfo* Level() const { return _level.Get(); }
    PlayerInfo* Player() const { return _player.Get(); }
    // The enemy, food or other object of that name in the level copy (active or not).
    platform::GameObject* Find(const std::string& name) const {
        if (!_level) return nullptr;
        return FindIn(_level->gameObject(), name);
    }
    template <class T>
    T* Info(const std::string& objectName) const {
        platform::GameObject* o = Find(objectName);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The player's world position.
    glm::vec3 PlayerPosition() const { return Player()->transform()->position(); }

    CGame& Game() const { return *_standIns->game; }
    CConfig& Config() const { return *_mconfig->Contract(); }
    StandInManagers& StandIns() const { return *_standIns; }
    platform::SpawnPool* Pool() const { return _pool; }

    platform::Engine engine;
    SRayCast* rayCast = nullptr;
    SMovement* movement = nullptr;
    SPlayers* players = nullptr;
    SDeath* death = nullptr;
    SCollisions* collisions = nullptr;

private:
    static platform::GameObject* FindIn(platform::GameObject* root, const std::string& name) {
        if (root->name() == name) return root;
        for (std::size_t i = 0; i < root->ChildCount(); ++i)
            if (auto* found = FindIn(root->Child(i), name)) return found;
        return nullptr;
    }

    platform::GameObject* _managers = nullptr;
    MConfig* _mconfig = nullptr;
    StandInManagers* _standIns = nullptr;
    platform::SpawnPool* _pool = nullptr;
    platform::Weak<LevelInfo> _level;
    platform::Weak<PlayerInfo> _player;
};

}  // namespace kelvane::hypercasual::test_support
