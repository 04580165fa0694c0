/*
 * Carries the player from stop to stop and moves enemies while they are pushed. A non-zero
 * Direction goes through StartRun into MoveDirection, which the fixed step adds to the position
 * until a wall signal clears it; an enemy signal only changes the speed for the length of the
 * push. A run needs both a zero MoveDirection (the player stands) and isArrived (nothing holds it
 * back), and isArrived belongs to the system, not to the player. The contracts must be resolved
 * before the handlers run, as most of them read _config unchecked.
 */
#include "gameplay/systems/SMovement.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "contracts/CCamera.h"
#include "contracts/CConfig.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/TileInfo.h"
#include "gameplay/infos/ViewInfos.h"
#include "gameplay/systems/GameplayMath.h"
#include "gameplay/systems/StepOrder.h"
#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/tween/Shortcuts.h"

namespace kelvane::hypercasual {

using tarnwick::common::App;

platform::Task<> SMovement::OnSystemEnable() {
    _game = co_await App::Common().ResolveAsync<CGame>();
    _config = co_await App::Common().ResolveAsync<CConfig>();
    _camera = co_await App::Common().ResolveAsync<CCamera>();
}

// No game or no current level counts as not being on the finish.
bool SMovement::OnFinish() const {
    LevelInfo* level = _game ? _game->Level() : nullptr;
    return level && level->TriggerFinishLine.Value();
}

void SMovement::OnInfoRegistered(PlayerInfo* info) {
    // Opens the gate for a new player: the one before may have died, and Die leaves the flag
    // false.
    isArrived = true;
    platform::Weak<SMovement> self(this);
    platform::Weak<PlayerInfo> handle(info);
    auto& bag = info->LifetimeDisposables;
    auto& engine = platform::Engine::Current();
    // Each handler runs only while both the system and the player live.
    auto with = [self, handle](auto action) {
        // The argument pack lets one wrapper serve signals without a value, such as Win, and those
        // with one, such as Direction.
        return [self, handle, action](const auto&... args) {
            SMovement* system = self.Get();
            PlayerInfo* player = handle.Get();
            if (system && player) action(system, player, args...);
        };
    };
    bag.Add(FixedStep(StepPhase::Movement).Subscribe(with([&engine](SMovement* s, PlayerInfo* p) {
        s->OnEveryFixedUpdate(p, engine.time().fixedDeltaTime);
    })));
    bag.Add(info->Direction.Subscribe(with([](SMovement* s, PlayerInfo* p, const glm::vec3& direction) {
        // Stops and refused swipes set Direction to 0 from inside this class; without the test
        // those changes would try to start a run with no direction.
        if (!IsZero(direction)) s->StartRun(p, direction);
    })));
    bag.Add(info->StopByWall.Subscribe(with([](SMovement* s, PlayerInfo* p, TileInfo* const& tile) {
        if (!tile) throw platform::MissingReferenceError("a wall was hit that belongs to no tile");
        s->StopByWall(tile->transform(), p, false);
    })));
    bag.Add(info->StopByEnemy.Subscribe(with(
        [](SMovement* s, PlayerInfo* p, EnemyInfo* const& enemy) { s->StopByEnemy(enemy->transform(), p, false); })));
    // ResetOnArrived leaves isArrived true, yet no run follows a win: SDeath sets isOut before it
    // fires Win, and StartRun checks it.
    bag.Add(info->Win.Subscribe(with([](SMovement* s, PlayerInfo* p) { s->ResetOnArrived(p); })));
    bag.Add(info->Die.Subscribe(with([](SMovement* s, PlayerInfo* p) {
        p->MoveDirection.Set(glm::vec3(0.0f));
        p->Direction.Set(glm::vec3(0.0f));
        s->isArrived = false;  // even after a wall stop: a dead player never runs again
    })));
    bag.Add(info->Step.Subscribe(with([](SMovement* s, PlayerInfo* p) {
        if (s->IsFatEnoughForShake(p) && !s->OnFinish()) s->CamStepShake(p);
    })));
}

void SMovement::OnInfoRegistered(EnemyInfo* enemy) {
    platform::Weak<SMovement> self(this);
    platform::Weak<EnemyInfo> handle(enemy);
    enemy->LifetimeDisposables.Add(platform::Engine::Current().OnUpdateTick().Subscribe([self, handle](const float& dt) {
        SMovement* system = self.Get();
        EnemyInfo* e = handle.Get();
        if (system && e) system->OnEnemyEveryUpdate(e, dt);
    }));
}

void SMovement::OnInfoRemoved(PlayerInfo* info) { ResetInfo(info); }

void SMovement::ResetInfo(PlayerInfo* info) {
    info->encounter.Abandon();
    info->MoveDirection.Set(glm::vec3(0.0f));
    info->Direction.Set(glm::vec3(0.0f));
    isArrived = true;
    // Cleared last, so that subscribers held in this bag still hear both directions go to 0.
    info->LifetimeDisposables.Clear();
}

void SMovement::OnEveryFixedUpdate(PlayerInfo* info, float step) {
    const glm::vec3 d = info->MoveDirection.Value();
    if (IsZero(d)) return;
    auto* t = info->transform();
    // MoveDirection is used as it is, so it has to be of unit length: (0, 0, 1) at speed 10 and a
    // step of 0.02 moves the player 0.2 along z.
    t->SetPosition(t->position() + d * (static_cast<float>(info->currentSpeed) * step));
}

void SMovement::StartRun(PlayerInfo* info, const glm::vec3& direction) {
    if (!Stopped(info)) return;  // swipes during a run are dropped
    if (!isArrived || info->isOut) {
        // Standing, but in a fight that goes on or out of the level: dropped too. Direction is
        // cleared as at a stop, so the next swipe counts even in the same direction.
        info->Direction.Set(glm::vec3(0.0f));
        return;
    }
    info->StopDirection.Set(direction);
    SetMoveDirectionToWall(info, direction);
    // Fired last, when MoveDirection, the body's turn and isArrived already describe the new run
    // for whoever listens.
    info->GoToWall.Fire(direction);
}

bool SMovement::Stopped(PlayerInfo* info) const { return IsZero(info->MoveDirection.Value()); }

void SMovement::SetMoveDirectionToWall(PlayerInfo* info, const glm::vec3& direction) {
    if (!isArrived) return;
    // The direction goes first because UpdateRotation takes the yaw from MoveDirection.
    UpdateDirection(info, direction);
    UpdateRotation(info);
    isArrived = false;
}

void SMovement::UpdateDirection(PlayerInfo* info, const glm::vec3& direction) { info->MoveDirection.Set(direction); }

void SMovement::UpdateRotation(PlayerInfo* info) {
    PlayerViewInfo* view = info->ViewInfo.Get();
    platform::Transform* body = view ? view->body.Get() : nullptr;
    if (!body) return;
    body->SetLocalEulerAngles({0.0f, YawFor(info->MoveDirection.Value()), 0.0f});
}

void SMovement::StopByWall(platform::Transform* objTransform, PlayerInfo* info, bool setStopperPosition) {
    // The snap and the shake both read MoveDirection, so they must come before ResetOnArrived sets
    // it to 0.
    SetInfoStopPos(objTransform, info, setStopperPosition);
    if (IsFatEnoughForShake(info)) CamShake(info);
    ResetOnArrived(info);
    // Stopped by a wall behind the enemy it pushes: the enemy stops with it, the fight goes on, and
    // no run starts before its push has ended (the player may still lose it).
    if (info->encounter.InProgress()) {
        if (EnemyInfo* enemy = info->encounter.Enemy()) enemy->Pushing.Set(false);
        // Has to follow ResetOnArrived, which sets the flag to true. The push timer in StopByEnemy
        // opens it again when it finds the player standing.
        isArrived = false;
    }
}

void SMovement::SetInfoStopPos(platform::Transform* objTransform, PlayerInfo* info, bool setStopperPosition) {
    const float s = static_cast<float>(_config->Core()->tileSize);
    glm::vec3 q = objTransform->position();
    // Steps back one tile from the wall: a wall at z 10, direction (0, 0, 1) and a tileSize of 2
    // stop the player at z 8. With setStopperPosition the given position is taken itself. The
    // player's own height is kept either way.
    if (!setStopperPosition) q -= info->MoveDirection.Value() * s;
    auto* t = info->transform();
    t->SetPosition({q.x, t->position().y, q.z});
}

// Leaves currentSpeed alone: a push may still be running, and its timer restores the speed.
void SMovement::ResetOnArrived(PlayerInfo* info) {
    info->MoveDirection.Set(glm::vec3(0.0f));
    info->Direction.Set(glm::vec3(0.0f));
    info->StopDirection.Set(glm::vec3(0.0f));
    isArrived = true;
}

void SMovement::ChangeBlockPushSpeed(PlayerInfo* info) {
    const auto& core = *_config->Core();
    info->currentSpeed = OnFinish() ? core.blockFinishPushSpeed : core.blockPushSpeed;
}

void SMovement::StopByEnemy(platform::Transform* eTr, PlayerInfo* info, bool) {
    ChangeBlockPushSpeed(info);
    // Fixed at contact and handed to the timer, so a push begun before the line is finished as an
    // ordinary one even if the line is crossed meanwhile.
    const bool onFinish = OnFinish();
    const float length = onFinish ? info->FinishPushTime() : _config->Core()->playerBasePushEnemyDuration;
    platform::Weak<SMovement> self(this);
    platform::Weak<PlayerInfo> handle(info);
    platform::Weak<platform::Transform> enemy(eTr);
    auto endEnemyPush = [enemy] {
        if (platform::Transform* t = enemy.Get())
            if (auto* e = t->gameObject()->GetComponent<EnemyInfo>()) e->Pushing.Set(false);
    };
    // Settled early by the next encounter, the push just ends: that encounter sets the speed.
    info->encounter.OnSettle(endEnemyPush);
    // The timer belongs to this push: settling the encounter cancels it.
    info->encounter.Disposables().Add(platform::Engine::Current().After(length, [self, handle, onFinish] {
        SMovement* system = self.Get();
        PlayerInfo* p = handle.Get();
        if (!system || !p) return;
        // Settling also runs the callback from SPlayers, which writes the final hit points and can
        // put the player out. That is why isOut is tested after this call and not before.
        p->encounter.Settle();
        if (!p->isOut) {
            p->StopPushing.Fire();
            p->currentSpeed = system->_config->Core()->baseSpeed;
            // A player still moving keeps isArrived false and runs on to its wall at baseSpeed.
            if (system->Stopped(p)) system->isArrived = true;  // it stood at a wall while the fight went on
        }
        // Outside the isOut test on purpose: the finish push drains the player's hit points to 0,
        // so a winner is already marked out here.
        if (onFinish) system->TranslatePlayerPosToMiddleOfFinishMultCube(p);
    }));
}

void SMovement::OnEnemyEveryUpdate(EnemyInfo* enemy, float deltaTime) {
    // StopByWall and the end of the push both halt the enemy just by clearing Pushing.
    if (!enemy->Pushing.Value()) return;
    const auto& core = *_config->Core();
    const float speed = static_cast<float>(OnFinish() ? core.blockFinishPushSpeed : core.blockPushSpeed);
    auto* t = enemy->transform();
    t->SetPosition(t->position() + enemy->TargetDir.Value() * (deltaTime * speed));
}

void SMovement::TranslatePlayerPosToMiddleOfFinishMultCube(PlayerInfo* info) {
    LevelInfo* level = _game->Level();
    if (!level) throw platform::MissingReferenceError("no current level to centre the player on");
    const std::int32_t multiplier = level->ScoreMultiplier();
    // The multiplier counts from 1 and the list from 0: with 10 tiles, 1 to 10 are valid and 3
    // picks index 2.
    if (multiplier < 1 || multiplier > static_cast<std::int32_t>(level->scoreMultTrans.size()))
        throw platform::OutOfRangeError("ScoreMultiplier " + std::to_string(multiplier) + " outside 1.." +
                                        std::to_string(level->scoreMultTrans.size()));
    platform::Transform* tile = level->scoreMultTrans[static_cast<std::size_t>(multiplier - 1)].Get();
    if (!tile) throw platform::MissingReferenceError("the multiplier tile won is gone");
    const float zt = tile->position().z;
    auto* t = info->transform();
    // Only z is corrected, and an offset of up to 0.1 is left: for a tile at z 42, a player at
    // 41.95 stays and one at 41.5 glides over in 0.5 s.
    if (std::abs(t->position().z - zt) > 0.1f) platform::tween::MoveZ(t, zt, 0.5f);
}

bool SMovement::IsFatEnoughForShake(PlayerInfo* info) const {
    return info->FatScale.Value().y >= _config->Core()->camShakeScaleLimit;
}

void SMovement::Shake(PlayerInfo* info, const glm::vec3& strength) {
    if (!_camera) return;
    platform::Camera* camera = _camera->MainCamera.Value().Get();
    if (!camera) return;
    platform::tween::ShakePosition(camera->transform(), 0.1f, strength, 0, 0.0f, false, true);
}

void SMovement::CamShake(PlayerInfo* info) {
    const glm::vec3 scale = info->transform()->localScale();
    const float m2 = glm::dot(scale, scale);
    const glm::vec3 d = info->MoveDirection.Value();
    // Strength grows with the squared length of the scale: (1, 1, 1) gives 3 and a strength of
    // 0.3, (2, 2, 2) gives 12 and 1.2. Movement along world z becomes a shake along y.
    Shake(info, {0.1f * m2 * d.x, 0.1f * m2 * d.z, 0.0f});
}

void SMovement::CamStepShake(PlayerInfo* info) {
    const glm::vec3 scale = info->transform()->localScale();
    // Same growth as in CamShake but always downwards, whatever the run's direction: a scale of
    // (1, 1, 1) gives -0.3 on y.
    Shake(info, {0.0f, -0.1f * glm::dot(scale, scale), 0.0f});
}

}  // namespace kelvane::hypercasual
