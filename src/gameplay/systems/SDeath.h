#pragma once
// SDeath: what happens when hit points reach 0 or below.
//   Food: its label and collider go off and its object is deactivated at once.
//   Enemy: label and collider off, the "enemyDie" effect from the "SpawnPool" at its position +
//   (0, 1, 1) turned by GetRotation(TargetDir), a shrink to 0.01 in 0.1 s, and its object is
//   deactivated once the effect's duration has passed.
//   Player on the finish: logs "Win SDeath", fires Win and hides its hit-point label.
//   Player before the finish: collider off, Die, and playerDeathTimeout seconds later
//   CGame.OnLevelCompleted(false).
//   Out of hit points past the line before the block is met (beaten while pushing an enemy across
//   it): Win at the lowest multiplier, and the level is won playerDeathTimeout seconds later.
//   Either way the player is marked out first (PlayerInfo.isOut), and only the first time counts:
//   the level ends once.
// Without a "SpawnPool" (or its effect template) the enemy still dies, without the effect; a
// warning says so.
#include <memory>

#include <glm/vec3.hpp>

#include "core/BaseSystem.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/infos/PlayerInfo.h"

namespace platform {
class SpawnPool;
class ParticleSystem;
}  // namespace platform

namespace kelvane::hypercasual {

class CConfig;
class CGame;

class SDeath : public tarnwick::common::BaseSystem<PlayerInfo, EnemyInfo, FoodInfo> {
public:
    // Euler angles (0, yaw, 0) for a direction (the body-rotation rule).
    static glm::vec3 GetRotation(const glm::vec3& direction);
    // Spawns and plays the death effect of `enemy`; its particle system, or null without one.
    platform::ParticleSystem* FX_FoodSpawn(EnemyInfo* enemy);

protected:
    platform::Task<> OnSystemEnable() override;
    void OnInfoRegistered(PlayerInfo* player) override;
    void OnInfoRegistered(EnemyInfo* enemy) override;
    void OnInfoRegistered(FoodInfo* food) override;

private:
    void PlayerOut(PlayerInfo* player);
    void EnemyOut(EnemyInfo* enemy);
    static void FoodOut(FoodInfo* food);
    platform::SpawnPool* Pool();

    std::shared_ptr<CGame> _game;
    std::shared_ptr<CConfig> _config;
    platform::Weak<platform::SpawnPool> _spawnPool;
    // Timers that outlive the entity's registration (the level end after a loss, the hiding of a
    // dead enemy); they end with the system.
    platform::DisposableBag _timers;
};

}  // namespace kelvane::hypercasual
