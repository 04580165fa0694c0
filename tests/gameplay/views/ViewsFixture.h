/*
 * Gives a test the objects that the view systems work on, and records what those systems do. The
 * constructor fills the configuration, registers the effect templates and starts recording spawned
 * effects and log messages, but leaves the contracts unregistered. PublishContracts is the
 * separate step that puts them in the common container, so a test chooses whether a system starts
 * before or after they arrive. The Make functions build complete scene objects, Run and Frame move
 * time on, and the test then reads the objects, `spawned` or `logs`. The destructor withdraws what
 * was registered outside the fixture.
 */
#pragma once
// A headless engine with the contracts the view systems wait for (CGame, CConfig, CCamera, CData in
// the game container), a configuration with small round numbers, the effect pool with recording
// effect templates, and builders for a player, enemies, food, colour handles and a level.
// Frames of 1/64 s, so tween times add up exactly.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/CCamera.h"
#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CGame.h"
#include "contracts/MaterialLibrary.h"
#include "core/Container.h"
#include "gameplay/infos/ColorSchemeInfos.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/EnemyViewInfo.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/infos/FoodViewInfo.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "gameplay/infos/PlayerViewInfo.h"
#include "gameplay/infos/TileInfo.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/pool/SpawnPool.h"
#include "platform/pool/Template.h"
#include "platform/scene3d/Animator.h"
#include "platform/scene3d/MeshRenderer.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/ScopedLogGate.h"

namespace viewstest {

using namespace kelvane::hypercasual;

// A power of two is exact in a float, so adding frames brings no rounding: 32 frames are exactly
// 0.5 s, the push duration set below.
inline constexpr float kFrame = 1.0f / 64.0f;

// The animator parameters the player view drives.
inline std::shared_ptr<const platform::AnimatorController> PlayerController() {
    auto controller = std::make_shared<platform::AnimatorController>("Player");
    controller->AddClip({"idle", 1.0f, true, {}});
    // The state finds its clip by name, so "idle" has to match the clip added above.
    controller->AddState({"Idle", "idle", 1.0f, ""});
    controller->AddParameter("BlendIdle", platform::AnimatorParameterType::Float);
    for (const char* trigger : {"run", "idle", "push", "finish", "death"})
        controller->AddParameter(trigger, platform::AnimatorParameterType::Trigger);
    return controller;
}

// The label hangs under `parent` and the returned pointer does not own it. The text stays as given
// here; no health value is written into it.
inline platform::ui::Text* MakeLabel(platform::GameObject* parent, const std::string& text = "") {
    auto* object = platform::GameObject::Create<platform::ui::RectTransform>("HPText", parent->transform());
    auto* label = object->AddComponent<platform::ui::Text>();
    label->SetText(text);
    return label;
}

struct ViewsFixture : ::testing::Test {
    ScopedOpenLogGate logGate;  // the checks read plain log lines
    // Must stay above the members that create objects. Members are initialised in order, so the
    // engine exists when Managers and the contracts are made, and it is destroyed after them and
    // after both kinds of subscription.
    platform::Engine engine;
    platform::GameObject* managers = platform::GameObject::Create("Managers");
    std::shared_ptr<CGame> game = CGame::Get(managers);
    std::shared_ptr<CConfig> config = CConfig::Get(managers);
    std::shared_ptr<CCamera> camera = CCamera::Get(managers);
    std::shared_ptr<CData> data = CData::Get(managers);
    std::shared_ptr<CoreConfig> core = std::make_shared<CoreConfig>();
    std::shared_ptr<ColorConfig> color = std::make_shared<ColorConfig>();
    platform::DisposableBag registrations;
    platform::SpawnPool* pool = nullptr;
    std::vector<std::string> spawned;  // "<template> x y z" of every spawned effect
    std::vector<std::string> logs;     // every engine log message
    platform::Subscription logSubscription;

    ViewsFixture() {
        // Health and blend shape both run from 0 to 100 and scale from 1 to 2, so halfway up these
        // ranges lie 50, 50 and 1.5.
        core->minHp = 0;
        core->maxHp = 100;
        core->minScale = 1;
        core->maxScale = 2;
        core->minBlendShape = 0;
        core->maxBlendShape = 100;
        core->minBounceShape = 1.2f;
        core->maxBounceShape = 1.5f;
        core->playerBasePushEnemyDuration = 0.5f;
        // These two names are repeated where the templates are registered below and where the
        // destructor unregisters them; change all three places together.
        core->foodEat = "TestFoodEat";
        core->confetti = "TestConfetti";
        MaterialsConfig materials;
        // The colour digit comes from the first letter of the name: 'B' is 66, 66 % 8 = 2, which
        // gives "#333333"; 'A' is 65 and gives "#222222". The Band and B_ materials therefore
        // share one colour, and a test can tell only the A_ set from them by it.
        for (const char* name : {"Band0", "Band1", "Band2", "A_Start", "A_Finish", "A_Floor", "A_Block", "B_Start",
                                 "B_Finish", "B_Floor", "B_Block"})
            materials.materials[name] =
                MaterialConfig{"#" + std::string(6, static_cast<char>('1' + (name[0] % 8))), "#000000"};
        config->CoreConfig.Set(core);
        config->ColorConfig.Set(color);
        config->MaterialsLibrary.Set(std::make_shared<MaterialLibrary>(materials));

        pool = platform::SpawnPool::Create("SpawnPool");
        for (const char* name : {"TestFoodEat", "TestConfetti"}) {
            // The lambda copies `name`, a pointer to a string literal, so it stays valid when the
            // pool builds an effect long after this loop has ended.
            platform::Templates::Register(platform::Template::Make(name, [name](platform::Transform* parent) {
                auto* effect = platform::GameObject::Create(name, parent);
                platform::ParticleSystemDef def;
                // Without looping and play on awake, an effect runs only once something starts it,
                // and then comes to an end.
                def.looping = false;
                def.playOnAwake = false;
                effect->AddComponent<platform::ParticleSystem>(def);
                return effect;
            }));
        }
        // The position is read while the signal fires, so an effect that moves later keeps its
        // spawn point in the list. An effect spawned at (1, 0.5, -2) is recorded as its name
        // followed by "1 0.5 -2".
        registrations.Add(pool->onSpawned().Subscribe([this](platform::GameObject* const& effect) {
            const glm::vec3 p = effect->transform()->position();
            spawned.push_back(effect->name() + " " + Num(p.x) + " " + Num(p.y) + " " + Num(p.z));
        }));
        // Subscribed last, so messages written while the members and the pool were being built are
        // not in `logs`.
        logSubscription = platform::Debug::LogMessageReceived().Subscribe(
            [this](const std::string& message, const std::string&, const platform::LogType&) {
                logs.push_back(message);
            });
    }

    // Call it once the test wants the systems to find their contracts. The registrations are kept
    // in the bag, which lets the destructor withdraw all four together.
    void PublishContracts() {
        auto& common = tarnwick::common::App::Common();
        for (std::shared_ptr<tarnwick::common::Contract<>> c :
             std::vector<std::shared_ptr<tarnwick::common::Contract<>>>{game, config, camera, data})
            registrations.Add(common.Register(c));
    }

    ~ViewsFixture() override {
        // Clearing comes first: it withdraws the contracts and stops the spawn recording before
        // the contracts are disposed. The templates were registered through a static function
        // rather than through this fixture, so they are removed by name.
        registrations.Clear();
        for (const char* name : {"TestFoodEat", "TestConfetti"}) platform::Templates::Unregister(name);
        game->Dispose();
        config->Dispose();
        camera->Dispose();
        data->Dispose();
    }

    // %g drops trailing zeros and keeps six significant digits: 2.0f becomes "2" and 0.1f becomes
    // "0.1", although the widened double is not exactly 0.1. Expected strings in tests must use
    // this form.
    static std::string Num(float v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
        return buffer;
    }

    void Run(float seconds) { engine.RunFor(seconds, kFrame); }
    void Frame() { engine.Tick(kFrame); }

    template <class T>
    T* MakeSystem() {
        return platform::GameObject::Create("Systems")->AddComponent<T>();
    }

    // Looks for a part of a message, in everything logged since the constructor ended.
    bool Logged(const std::string& part) const {
        for (auto& m : logs)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }

    struct Player {
        PlayerInfo* info;
        PlayerViewInfo* view;
        platform::SkinnedMeshRenderer* mesh;
        platform::Animator* animator;
        platform::Transform* body;
        // Reads blend shape 1 only; a change to another index does not show here.
        float Weight() const { return mesh->GetBlendShapeWeight(1); }
    };

    // A player with its view, body, mesh, animator and label, enabled in one go.
    Player MakePlayer(int health, glm::vec3 position = glm::vec3(0.0f)) {
        // The view's fields are assigned after AddComponent, so the scope has to cover the whole
        // function; otherwise the view would be enabled with no label, animator, mesh or body.
        platform::ConstructionScope scope;
        auto* object = platform::GameObject::Create("Player");
        object->transform()->SetPosition(position);
        auto* info = object->AddComponent<PlayerInfo>();
        info->health = health;
        auto* view = object->AddComponent<PlayerViewInfo>();
        auto* body = platform::GameObject::Create("Body", object->transform());
        auto* animator = body->AddComponent<platform::Animator>(PlayerController());
        auto* mesh =
            platform::GameObject::Create("Mesh", body->transform())->AddComponent<platform::SkinnedMeshRenderer>();
        // The label is a child of the player itself, while the mesh sits under Body, so scaling or
        // moving the body leaves the label where it is.
        view->_hpText = MakeLabel(object);
        view->_animator = animator;
        view->_skinnedMeshRenderer = mesh;
        view->body = body->transform();
        return {info, view, mesh, animator, body->transform()};
    }

    EnemyInfo* MakeEnemy(int health, const std::string& label = "") {
        platform::ConstructionScope scope;
        auto* object = platform::GameObject::Create("Enemy");
        auto* enemy = object->AddComponent<EnemyInfo>();
        enemy->health = health;
        auto* view = object->AddComponent<EnemyViewInfo>();
        // The material has a name of its own, which lets a test see whether the view has replaced
        // it.
        view->_renderer = object->AddComponent<platform::MeshRenderer>("box", platform::Material::Create("Authored"));
        view->_hpText = MakeLabel(object, label);
        return enemy;
    }

    FoodInfo* MakeFood(int health, const std::string& label = "") {
        platform::ConstructionScope scope;
        auto* object = platform::GameObject::Create("Food");
        auto* food = object->AddComponent<FoodInfo>();
        food->health = health;
        // The list gets a single variant, so a choice among foods can only end here.
        food->foods.push_back(platform::GameObject::Create("Variant", object->transform()));
        auto* view = object->AddComponent<FoodViewInfo>();
        view->_hpText = MakeLabel(object, label);
        return food;
    }

    // A level root with `tiles` multiplier tiles, each with its lights switched off.
    LevelInfo* MakeLevel(int tiles = 0) {
        platform::ConstructionScope scope;
        auto* root = platform::GameObject::Create("Level");
        auto* level = root->AddComponent<LevelInfo>();
        for (int i = 0; i < tiles; ++i) {
            // Names count from 1 while the list counts from 0: "Mult 1" is entry 0.
            auto* tileObject = platform::GameObject::Create("Mult " + std::to_string(i + 1), root->transform());
            auto* tile = tileObject->AddComponent<TileInfo>();
            auto* lights = platform::GameObject::Create("FX_lights", tileObject->transform());
            lights->SetActive(false);
            tile->FX_lights = lights;
            level->scoreMultTrans.push_back(tileObject->transform());
        }
        return level;
    }

    // Takes the multiplier as the tiles are named, from 1 up: 3 reads entry 2. A 0 turns into a
    // huge unsigned index, which at() rejects instead of reading outside the list.
    static platform::GameObject* LightsOf(LevelInfo* level, int multiplier) {
        auto* t = level->scoreMultTrans.at(static_cast<std::size_t>(multiplier - 1)).Get();
        return t->gameObject()->GetComponent<TileInfo>()->FX_lights.Get();
    }
};

}  // namespace viewstest
