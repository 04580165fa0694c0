#pragma once
// SMovement: moves the player and the enemies it pushes.
//   A non-zero Direction on a standing player starts a run: MoveDirection and StopDirection take the
//   direction, the body turns towards it, GoToWall fires (the look-ahead casts at once).
//   Every fixed step the player moves MoveDirection * currentSpeed * step.
//   At a wall it snaps to the centre of the tile before the wall and stands (camera shake when fat).
//   At an enemy it slows to the push speed for the fight (the finish push time on the finish), then
//   goes on at baseSpeed; on the finish it is then centred on the multiplier tile won.
//   Pushed enemies move along their TargetDir in the frame step at the same push speed.
//   Win stands the player; Die stops it for good (no further run, even after a wall stop).
//   The push timer belongs to its encounter (PlayerInfo.encounter): the next enemy met settles the
//   encounter, which cancels the timer and ends that enemy's push, so an old timer never changes
//   the speed of a later push. A wall met while pushing stops the player and the pushed enemy,
//   and the next run waits for the push to end.
#include <memory>

#include <glm/vec3.hpp>

#include "core/BaseSystem.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "platform/Transform.h"

namespace kelvane::hypercasual {

class CConfig;
class CGame;
class CCamera;

class SMovement : public tarnwick::common::BaseSystem<PlayerInfo, EnemyInfo> {
public:
    // True while no run is in progress; only then may a run start.
    bool isArrived = true;

    void StopByWall(platform::Transform* objTransform, PlayerInfo* info, bool setStopperPosition);
    void StopByEnemy(platform::Transform* eTr, PlayerInfo* info, bool setStopperPosition);
    void SetInfoStopPos(platform::Transform* objTransform, PlayerInfo* info, bool setStopperPosition);
    void ResetOnArrived(PlayerInfo* info);
    bool Stopped(PlayerInfo* info) const;
    void ChangeBlockPushSpeed(PlayerInfo* info);
    void TranslatePlayerPosToMiddleOfFinishMultCube(PlayerInfo* info);
    void SetMoveDirectionToWall(PlayerInfo* info, const glm::vec3& direction);
    void UpdateDirection(PlayerInfo* info, const glm::vec3& direction);
    void UpdateRotation(PlayerInfo* info);
    void CamShake(PlayerInfo* info);
    void CamStepShake(PlayerInfo* info);
    bool IsFatEnoughForShake(PlayerInfo* info) const;
    void ResetInfo(PlayerInfo* info);
    void OnEveryFixedUpdate(PlayerInfo* info, float step);
    void OnEnemyEveryUpdate(EnemyInfo* enemy, float deltaTime);

protected:
    platform::Task<> OnSystemEnable() override;
    void OnInfoRegistered(PlayerInfo* info) override;
    void OnInfoRemoved(PlayerInfo* info) override;
    void OnInfoRegistered(EnemyInfo* enemy) override;
    using tarnwick::common::detail::InfoHooks<EnemyInfo>::OnInfoRemoved;

private:
    void StartRun(PlayerInfo* info, const glm::vec3& direction);
    bool OnFinish() const;
    void Shake(PlayerInfo* info, const glm::vec3& strength);

    std::shared_ptr<CConfig> _config;
    std::shared_ptr<CGame> _game;
    std::shared_ptr<CCamera> _camera;
};

}  // namespace kelvane::hypercasual
