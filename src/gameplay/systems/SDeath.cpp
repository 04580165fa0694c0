/*
 * Ends players, enemies and food when their hit points run out. Each registration subscribes to
 * the entity's count, and a value of 0 or below leads to PlayerOut, EnemyOut or FoodOut. The
 * subscriptions sit in the entity's LifetimeDisposables and hold weak handles, so they keep
 * neither entity nor system alive. PlayerOut chooses between win and loss by the level's
 * finish-line trigger and reports the end through CGame. It uses _game and _config unchecked, so
 * OnSystemEnable has to be through before a count runs out.
 */
#include "gameplay/systems/SDeath.h"

#include <algorithm>
#include <cmath>

#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CGame.h"
#include "contracts/CSound.h"
#include "contracts/CVibrationsManager.h"
#include "core/Container.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/TileInfo.h"
#include "gameplay/infos/ViewInfos.h"
#include "gameplay/systems/GameplayMath.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/pool/SpawnPool.h"
#include "platform/scene3d/ParticleSystem.h"
#include "platform/tween/Shortcuts.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

using tarnwick::common::App;
using tarnwick::common::Modules;
using kelvane::utils::KelvaneLog;

namespace {
void DisableLabel(platform::ui::Text* label) {
    if (label) label->SetEnabled(false);
}
void SwitchOff(const platform::Weak<platform::Collider>& collider) {
    if (auto* c = collider.Get()) c->SetEnabled(false);
}
}  // namespace

platform::Task<> SDeath::OnSystemEnable() {
    _game = co_await App::Common().ResolveAsync<CGame>();
    co_await Modules::All().ResolveAsync<kelvane::modules::CVibrationsManager>();
    co_await App::Common().ResolveAsync<CSound>();
    _config = co_await App::Common().ResolveAsync<CConfig>();
    co_await App::Common().ResolveAsync<CData>();
    _spawnPool = platform::PoolManager::Get("SpawnPool");
}

// Looks the pool up again whenever the weak handle is empty, which covers a pool created after
// this system was enabled as well as one that was destroyed. The result can still be null, so
// FX_FoodSpawn tests it.
platform::SpawnPool* SDeath::Pool() {
    if (!_spawnPool) _spawnPool = platform::PoolManager::Get("SpawnPool");
    return _spawnPool.Get();
}

glm::vec3 SDeath::GetRotation(const glm::vec3& direction) { return {0.0f, YawFor(direction), 0.0f}; }

void SDeath::OnInfoRegistered(PlayerInfo* player) {
    platform::Weak<SDeath> self(this);
    platform::Weak<PlayerInfo> handle(player);
    player->LifetimeDisposables.Add(player->CurrentHP.Subscribe([self, handle](const std::int32_t& hp) {
        if (hp > 0) return;
        SDeath* system = self.Get();
        PlayerInfo* p = handle.Get();
        if (system && p) system->PlayerOut(p);
    }));
}

void SDeath::PlayerOut(PlayerInfo* player) {
    if (player->isOut) return;  // the level ends once
    // Set before any signal fires: a handler of Win or Die that changes the hit points again comes
    // back to PlayerOut and returns at the top. SMovement also reads it to refuse further runs.
    player->isOut = true;
    LevelInfo* level = _game->Level();
    if (level && level->TriggerFinishLine.Value()) {
        if (level->ScoreMultiplier() <= 0) {
            // Out of hit points past the line but before the block (beaten while pushing an enemy
            // across it): no finish push will end the level, so it ends here, won at the lowest
            // multiplier, after the usual death timeout.
            const auto& core = *_config->Core();
            // Floored, then raised to at least 1, because the multiplier tiles count from 1: a
            // minMult of 1.8 gives 1, and 0.5 floors to 0 and becomes 1.
            level->SetScoreMultiplier(std::max(1, static_cast<std::int32_t>(std::floor(core.minMult))));
            std::shared_ptr<CGame> game = _game;
            // Held by the player: a level copy replaced meanwhile (the designer's reload) never ends
            // the one after it.
            player->LifetimeDisposables.Add(platform::Engine::Current().After(
                core.playerDeathTimeout, [game] { game->OnLevelCompleted.Fire(true); }));
        }
        // When the multiplier was already above 0, the finish push in SPlayers has scheduled the
        // level end, so this path adds no timer of its own.
        KelvaneLog::Log("Win SDeath");
        player->Win.Fire();
        PlayerViewInfo* view = player->ViewInfo.Get();
        if (!view || !view->CanvasTrans())
            throw platform::MissingReferenceError("the player has no hit-point canvas to hide");
        view->CanvasTrans()->gameObject()->SetActive(false);
        return;
    }
    SwitchOff(player->collider);
    player->Die.Fire();
    std::shared_ptr<CGame> game = _game;
    player->LifetimeDisposables.Add(platform::Engine::Current().After(_config->Core()->playerDeathTimeout,
                                                                      [game] { game->OnLevelCompleted.Fire(false); }));
}

void SDeath::OnInfoRegistered(EnemyInfo* enemy) {
    platform::Weak<SDeath> self(this);
    platform::Weak<EnemyInfo> handle(enemy);
    enemy->LifetimeDisposables.Add(enemy->CurrentHp.Subscribe([self, handle](const std::int32_t& hp) {
        if (hp > 0) return;
        SDeath* system = self.Get();
        EnemyInfo* e = handle.Get();
        if (system && e) system->EnemyOut(e);
    }));
}

platform::ParticleSystem* SDeath::FX_FoodSpawn(EnemyInfo* enemy) {
    platform::SpawnPool* pool = Pool();
    const std::string& name = _config->Core()->enemyDie;
    platform::GameObject* effect = nullptr;
    if (pool) {
        const glm::vec3 at = enemy->transform()->position() + glm::vec3(0.0f, 1.0f, 1.0f);
        effect = pool->Spawn(name, at, platform::EulerToQuat(GetRotation(enemy->TargetDir.Value())));
    }
    if (!effect) {
        KelvaneLog::LogWarningFormat("No \"SpawnPool\" effect \"{0}\": the enemy dies without it", name);
        return nullptr;
    }
    auto* particles = effect->GetComponentInChildren<platform::ParticleSystem>();
    if (particles) particles->Play();
    return particles;
}

void SDeath::EnemyOut(EnemyInfo* enemy) {
    EnemyViewInfo* view = enemy->viewInfo.Get();
    if (!view) throw platform::MissingReferenceError("'" + enemy->gameObject()->name() + "' has no EnemyViewInfo");
    DisableLabel(view->HPText());
    SwitchOff(enemy->collider);
    platform::ParticleSystem* effect = FX_FoodSpawn(enemy);
    // An effect lasting 1.5 s keeps the object active for 1.5 s. Without a particle system, even
    // if the effect object itself was spawned, the delay is 0.
    const float duration = effect ? effect->main().duration : 0.0f;
    platform::tween::Scale(enemy->transform(), 0.01f, 0.1f);
    platform::Weak<platform::GameObject> object(enemy->gameObject());
    // Kept in the system's _timers and not in the enemy's bag, so clearing the enemy's
    // registration does not cancel the hiding. The weak handle covers an object destroyed in the
    // meantime.
    _timers.Add(platform::Engine::Current().After(duration, [object] {
        if (auto* o = object.Get()) o->SetActive(false);
    }));
}

void SDeath::OnInfoRegistered(FoodInfo* food) {
    platform::Weak<FoodInfo> handle(food);
    food->LifetimeDisposables.Add(food->CurrentHP.Subscribe([handle](const std::int32_t& hp) {
        if (hp > 0) return;
        if (FoodInfo* f = handle.Get()) FoodOut(f);
    }));
}

// Needs nothing from the system, so its subscription holds only the food. SPlayers::Eat reads the
// food's count before setting it to 0, since that change leads here and switches the object off.
void SDeath::FoodOut(FoodInfo* food) {
    FoodViewInfo* view = food->viewInfo.Get();
    if (!view) throw platform::MissingReferenceError("'" + food->gameObject()->name() + "' has no FoodViewInfo");
    DisableLabel(view->HPText());
    SwitchOff(food->collider);
    food->gameObject()->SetActive(false);
}

}  // namespace kelvane::hypercasual
