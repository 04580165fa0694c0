#pragma once
// SRayCast: the look-ahead. Before each movement step of a sliding player it casts one short ray
// (one step long, from the front face of the player's tile, 0.45 tiles below its centre) along the
// move direction against the layers "wall", "enemy", "neutral" and "finishLine", and turns the
// first hit into a signal on the player (StopByWall, StopByEnemy, StopByFood) or the level's
// TriggerFinishLine, each with vibration 1. On the finish, meeting the block gives it the player's
// hit points and fixes how long the finish push lasts (GetPushTime).
//
// Each enemy is engaged once a level: one already met starts nothing again, and the ray looks past
// every such enemy, so a wall behind a pushed enemy still stops the player and two enemies in a row
// are fought one after the other. Meeting an enemy first settles the encounter in progress (see
// Encounter.h); when that ends the player's part in the level (its hit points ran out), the new
// enemy is not engaged. A player that is out casts nothing.
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "core/BaseSystem.h"
#include "gameplay/infos/PlayerInfo.h"
#include "platform/physics/Physics.h"

namespace kelvane::modules {
class CVibrationsManager;
}

namespace kelvane::hypercasual {

class CConfig;
class CGame;
class EnemyInfo;

class SRayCast : public tarnwick::common::BaseSystem<PlayerInfo> {
public:
    static constexpr std::int32_t kVibrationId = 1;

    // One look-ahead from the player's position; `frameTime` is the length of the coming step.
    void CastRay(PlayerInfo* player, float frameTime);
    void GetPushTime(PlayerInfo* player, EnemyInfo* enemy);
    std::int32_t LayerMask() const { return _layerMask; }

protected:
    platform::Task<> OnSystemEnable() override;
    void OnInfoRegistered(PlayerInfo* player) override;
    void OnInfoRemoved(PlayerInfo* player) override;

private:
    void StopByWall(const platform::RaycastHit& hit, PlayerInfo* player);
    void StopByEnemy(EnemyInfo* enemy, PlayerInfo* player);
    void StopByFood(const platform::RaycastHit& hit, PlayerInfo* player);
    void TriggerFinishLine();
    void Vibrate();

    std::shared_ptr<CConfig> _config;
    std::shared_ptr<CGame> _game;
    std::shared_ptr<kelvane::modules::CVibrationsManager> _vibra;
    std::int32_t _layerMask = 0;
    int _wallLayer = -1, _enemyLayer = -1, _neutralLayer = -1, _finishLayer = -1;
};

}  // namespace kelvane::hypercasual
