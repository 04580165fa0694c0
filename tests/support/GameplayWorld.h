#pragma once
// GameplayWorld: a headless level in play, built from the production scene's own parts, for tests
// and tools that drive the gameplay directly.
//
//   GameplayWorld world;                    // an engine, the update provider, the info registry
//   world.config.core.baseSpeed = 10;       // tune the configuration (the shipped one by default)
//   world.Start();                          // as the production scene: the managers, "Game", the systems
//   world.Load(ParseLevelText(...));        // a level copy as CGame.CurrentLevel; infos registered
//   world.Swipe({0, 0, 1});                 // sets the player's Direction, as swipe handling does
//   world.RunFor(2.0f);                     // frames of 1/60 s
//
// Start() builds what the production scene builds, in its order, and enables it as a built scene
// is enabled: the modules, the managers of scenes::AddManagers (configuration, storage,
// collection, sound, rate-us, camera, in the authored order), then every gameplay system of
// AddGameplaySystems. Faked is only what would need the whole GUI: the game flow and the modules
// (StandInManagers: a CGame that Load() drives as MGame does and that records every
// OnLevelCompleted, a bare CInput, a CVibrationsManager that records every vibration id fired) and
// the collection's screen opener. Start() returns once every system is ready. Everything is
// withdrawn from the containers when the world's engine goes away.
// Header-only on purpose: several test executables and the scenario runner include it.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "contracts/CCamera.h"
#include "contracts/CConfig.h"
#include "contracts/CGame.h"
#include "contracts/CInput.h"
#include "contracts/CVibrationsManager.h"
#include "core/Container.h"
#include "core/Infos.h"
#include "core/TypeName.h"
#include "core/UpdateProvider.h"
#include "gamedata/config/ConfigLoader.h"
#include "gamedata/level/LevelParser.h"
#include "gameplay/build/EffectTemplates.h"
#include "gameplay/build/LevelTemplates.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "gameplay/infos/ViewInfos.h"
#include "gameplay/systems/GameplaySystems.h"
#include "managers/collection/MCollection.h"
#include "managers/configmgr/MConfig.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/pool/SpawnPool.h"
#include "platform/scene3d/Camera.h"
#include "scenes/GameScenes.h"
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

// Stands in for the game flow and the modules: publishes CGame in App::Common(), and CInput and
// CVibrationsManager in Modules::All().
class StandInManagers : public platform::Component {
public:
    std::shared_ptr<CGame> game;
    std::shared_ptr<tarnwick::common::input::CInput> input;
    std::shared_ptr<kelvane::modules::CVibrationsManager> vibrations;
    std::vector<int> vibrationIds;
    std::vector<bool> completions;  // every OnLevelCompleted, in order

protected:
    void OnEnable() override {
        using tarnwick::common::App;
        using tarnwick::common::Modules;
        game = CGame::Get(this, "");
        input = tarnwick::common::input::CInput::Get(this, "");
        vibrations = kelvane::modules::CVibrationsManager::Get(this, "");
        _bag.Add(vibrations->PlayVibration.Subscribe([this](const std::int32_t& id) { vibrationIds.push_back(id); }));
        _bag.Add(game->OnLevelCompleted.Subscribe([this](const bool& win) { completions.push_back(win); }));
        _bag.Add(Modules::All().Register(input));
        _bag.Add(Modules::All().Register(vibrations));
        _bag.Add(App::Common().Register(game));
    }
    void OnDisable() override { _bag.Clear(); }
    void OnDestroy() override {
        for (auto* c : std::initializer_list<tarnwick::common::Contract<>*>{game.get(), input.get(), vibrations.get()})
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
        if (_root) platform::GameObject::DestroyImmediate(_root);
    }
    GameplayWorld(const GameplayWorld&) = delete;
    GameplayWorld& operator=(const GameplayWorld&) = delete;

    // Brings up the managers, the stand-ins, the effect pool and the systems as the production scene
    // does; every system is ready when it returns.
    void Start() {
        {
            // As a scene is built: everything is enabled, in order, once the whole tree stands.
            platform::ConstructionScope scope;
            Build();
        }
        Frame();
        if (!RunUntil([this] { return NotReady().empty(); }, 2.0f))
            throw std::runtime_error("GameplayWorld: these systems never became ready:" + NotReady());
    }

private:
    void Build() {
        _root = platform::GameObject::Create("World");
        auto* cameraObject = platform::GameObject::Create("Main Camera", _root->transform());
        _mainCamera = cameraObject->AddComponent<platform::Camera>();
        _mainCamera->SetTag(platform::Camera::kMainCameraTag);
        _pool = platform::SpawnPool::Create("SpawnPool", _root->transform());
        RegisterEffectTemplates(config.core);
        _standIns = platform::GameObject::Create("Modules", _root->transform())->AddComponent<StandInManagers>();
        scenes::GameContent content;
        content.assetsDir = AssetsDir();
        content.config = config;
        _managersObject = scenes::AddManagers(content, _mainCamera, _mainCamera);
        _managersObject->transform()->SetParent(_root->transform());
        _mconfig = _managersObject->GetComponent<MConfig>();
        // There is no GUI here: the collection opens no screen (and waits for none).
        if (auto* collection = _managersObject->GetComponent<MCollection>()) collection->screenOpener = nullptr;
        systems = AddGameplaySystems(platform::GameObject::Create("Systems", _root->transform()));
    }

public:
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
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        return engine.RunUntil(done, maxSeconds, kFrame);
    }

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
    CCamera& Camera() const { return *tarnwick::common::App::Common().Resolve<CCamera>(); }
    StandInManagers& StandIns() const { return *_standIns; }
    platform::SpawnPool* Pool() const { return _pool; }

    platform::Engine engine;
    GameplaySystems systems;
    // The systems tests call into directly.
    SRayCast*& rayCast = systems.rayCast;
    SMovement*& movement = systems.movement;
    SPlayers*& players = systems.players;
    SDeath*& death = systems.death;
    SCollisions*& collisions = systems.collisions;

private:
    static platform::GameObject* FindIn(platform::GameObject* root, const std::string& name) {
        if (root->name() == name) return root;
        for (std::size_t i = 0; i < root->ChildCount(); ++i)
            if (auto* found = FindIn(root->Child(i), name)) return found;
        return nullptr;
    }

    // The class names of the systems still enabling, each after a space.
    std::string NotReady() const {
        std::string names;
        for (tarnwick::common::BaseSystemCore* system : std::initializer_list<tarnwick::common::BaseSystemCore*>{
                 systems.inputHandling, systems.rayCast, systems.movement, systems.players, systems.death,
                 systems.collisions, systems.levelState, systems.finishCamera, systems.colorScheme, systems.playerView,
                 systems.playerSkin, systems.enemyView, systems.neutralView})
            if (!system->IsInitialized()) names += " " + tarnwick::common::FullTypeName(typeid(*system));
        return names;
    }

    platform::GameObject* _root = nullptr;
    platform::GameObject* _managersObject = nullptr;
    platform::Camera* _mainCamera = nullptr;
    MConfig* _mconfig = nullptr;
    StandInManagers* _standIns = nullptr;
    platform::SpawnPool* _pool = nullptr;
    platform::Weak<LevelInfo> _level;
    platform::Weak<PlayerInfo> _player;
};

}  // namespace kelvane::hypercasual::test_support
