/*
 * Two triggers, the fixed step's LookAhead phase and the player's GoToWall signal, lead to
 * CastRay, which sorts the hit by layer and hands it to a StopBy method or to TriggerFinishLine.
 * The config and game from OnSystemEnable and the layer ids from OnInfoRegistered must be in place
 * before a ray is cast. The level's TriggerFinishLine flag links separate casts: a finish hit sets
 * it, and GetPushTime reads it at later enemy hits to treat that enemy as the finish block.
 */
#include "gameplay/systems/SRayCast.h"

#include <cmath>

#include "contracts/CConfig.h"
#include "contracts/CGame.h"
#include "contracts/CVibrationsManager.h"
#include "core/Container.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/TileInfo.h"
#include "gameplay/systems/GameplayMath.h"
#include "gameplay/systems/StepOrder.h"
#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/physics/LayerMask.h"

namespace kelvane::hypercasual {

using tarnwick::common::App;
using tarnwick::common::Modules;
using platform::GameObject;

platform::Task<> SRayCast::OnSystemEnable() {
    _config = co_await App::Common().ResolveAsync<CConfig>();
    _game = co_await App::Common().ResolveAsync<CGame>();
    _vibra = co_await Modules::All().ResolveAsync<kelvane::modules::CVibrationsManager>();
}

void SRayCast::OnInfoRegistered(PlayerInfo* player) {
    // The mask filters the ray, while the plain layer numbers are compared with
    // GameObject::layer() to sort the hit, so both forms are kept.
    _layerMask = platform::LayerMask::GetMask("wall", "enemy", "neutral", "finishLine");
    _wallLayer = platform::LayerMask::NameToLayer("wall");
    _enemyLayer = platform::LayerMask::NameToLayer("enemy");
    _neutralLayer = platform::LayerMask::NameToLayer("neutral");
    _finishLayer = platform::LayerMask::NameToLayer("finishLine");

    platform::Weak<SRayCast> self(this);
    platform::Weak<PlayerInfo> handle(player);
    auto& engine = platform::Engine::Current();
    player->LifetimeDisposables.Add(FixedStep(StepPhase::LookAhead).Subscribe([self, handle, &engine] {
        SRayCast* system = self.Get();
        PlayerInfo* p = handle.Get();
        if (!system || !p || IsZero(p->MoveDirection.Value())) return;
        // SMovement moves by the same fixedDeltaTime in the next phase, so the ray covers exactly
        // the coming move.
        tarnwick::common::detail::RunHook([&] { system->CastRay(p, engine.time().fixedDeltaTime); }, system);
    }));
    player->LifetimeDisposables.Add(player->GoToWall.Subscribe([self, handle, &engine](const glm::vec3& direction) {
        SRayCast* system = self.Get();
        PlayerInfo* p = handle.Get();
        if (!system || !p || IsZero(direction)) return;
        // The signal's direction only gates this cast: CastRay reads MoveDirection itself, and the
        // frame's deltaTime sets the length.
        system->CastRay(p, engine.time().deltaTime);
    }));
}

// The bag is shared: SInputHandling keeps its drag subscriptions there too, so clearing it ends
// those as well.
void SRayCast::OnInfoRemoved(PlayerInfo* player) { player->LifetimeDisposables.Clear(); }

void SRayCast::CastRay(PlayerInfo* player, float frameTime) {
    if (player->isOut) return;
    const float s = static_cast<float>(_config->Core()->tileSize);
    const glm::vec3 d = player->MoveDirection.Value();
    const glm::vec3 p = player->transform()->position();
    const glm::vec3 step = d * (static_cast<float>(player->currentSpeed) * frameTime);
    // For a direction along one ground axis the nonzero component is the whole step: speed 10 over
    // 0.02 s along z gives x = 0, z = 0.2 and a length of 0.2.
    const float length = step.x != 0.0f ? std::abs(step.x) : std::abs(step.z);
    const glm::vec3 origin = glm::vec3(p.x, p.y - 0.45f * s, p.z) + d * (s * 0.5f);

    auto hit = platform::Physics::Raycast(origin, d, length, _layerMask);
    if (!hit || !hit->gameObject()) return;

    // Enemies already met start nothing, but must not hide what lies behind them.
    auto met = [&](const platform::RaycastHit& h) {
        GameObject* o = h.gameObject();
        return o && o->layer() == _enemyLayer && player->HasMet(o->GetComponent<EnemyInfo>());
    };
    // The wider query runs only when the first hit is an enemy already met. If everything in reach
    // has been met, hit stays empty and nothing is signalled.
    if (met(*hit)) {
        hit.reset();
        for (auto& h : platform::Physics::RaycastAll(origin, d, length, _layerMask))
            if (h.gameObject() && !met(h)) {
                hit = h;
                break;
            }
        if (!hit) return;
    }

    const int layer = hit->gameObject()->layer();
    if (layer == _wallLayer) {
        StopByWall(*hit, player);
    } else if (layer == _enemyLayer) {
        auto* enemy = hit->gameObject()->GetComponent<EnemyInfo>();
        if (!enemy)
            throw platform::MissingReferenceError("'" + hit->gameObject()->name() + "' on \"enemy\" has no EnemyInfo");
        StopByEnemy(enemy, player);
    } else if (layer == _neutralLayer) {
        StopByFood(*hit, player);
    } else if (layer == _finishLayer) {
        TriggerFinishLine();
    }
}

void SRayCast::StopByWall(const platform::RaycastHit& hit, PlayerInfo* player) {
    GameObject* parent = hit.gameObject()->parent();
    // The tile is looked up on the wall's parent, so listeners receive null for a wall without
    // one.
    player->StopByWall.Fire(parent ? parent->GetComponent<TileInfo>() : nullptr);
    Vibrate();
}

void SRayCast::StopByEnemy(EnemyInfo* enemy, PlayerInfo* player) {
    if (player->HasMet(enemy)) return;
    // The fight before this one ends first, so this one starts from its outcome.
    player->encounter.Settle();
    if (player->isOut) return;
    // Runs after Settle, because it copies CurrentHP, and before the signals below, so their
    // listeners find the block's hit points and the push time already set.
    GetPushTime(player, enemy);
    // Recorded before any signal goes out, so a cast started by a listener already looks past this
    // enemy.
    player->AddMet(enemy);
    player->CurEnemy.Set(enemy);
    player->encounter.Begin(enemy);
    enemy->Pushing.Set(true);
    enemy->TargetDir.Set(player->StopDirection.Value());
    player->StopByEnemy.Fire(enemy);
    Vibrate();
}

void SRayCast::StopByFood(const platform::RaycastHit& hit, PlayerInfo* player) {
    auto* food = hit.gameObject()->GetComponent<FoodInfo>();
    if (!food) throw platform::MissingReferenceError("'" + hit.gameObject()->name() + "' on \"neutral\" has no FoodInfo");
    player->StopByFood.Fire(food);
    Vibrate();
}

void SRayCast::TriggerFinishLine() {
    if (LevelInfo* level = _game->Level()) level->TriggerFinishLine.Set(true);
    Vibrate();
}

void SRayCast::GetPushTime(PlayerInfo* player, EnemyInfo* enemy) {
    LevelInfo* level = _game->Level();
    if (!level || !level->TriggerFinishLine.Value()) return;
    const std::int32_t h = player->CurrentHP.Value();
    // Equal hit points let player and block drain to 0 together.
    enemy->CurrentHp.Set(h);
    if (level->scoreMultTrans.empty()) throw platform::OutOfRangeError("the level lists no multiplier tiles");
    // The last entry is taken as the farthest tile, so the list must be ordered by distance.
    platform::Transform* farthest = level->scoreMultTrans.back().Get();
    if (!farthest) throw platform::MissingReferenceError("the farthest multiplier tile is gone");
    const auto& core = *_config->Core();
    if (core.blockFinishPushSpeed <= 0)
        throw platform::InvalidOperationError("blockFinishPushSpeed must be positive to time the finish push");
    const float zEnd = farthest->position().z;
    const float zPlayer = player->transform()->position().z;
    // The share of maxHp the player has left becomes the share of the way to the farthest tile.
    // With maxHp 100, 25 hit points and a tile 40 units ahead, the distance is 10, and at push
    // speed 5 the push lasts 2 seconds.
    const float distance = Remap(0.0f, core.maxHp, 0.0f, zEnd - zPlayer, static_cast<float>(h));
    player->SetFinishPushTime(distance / static_cast<float>(core.blockFinishPushSpeed));
}

void SRayCast::Vibrate() {
    if (_vibra) _vibra->PlayVibration.Fire(kVibrationId);
}

}  // namespace kelvane::hypercasual
