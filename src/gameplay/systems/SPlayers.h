#pragma once
// SPlayers: the hit-point arithmetic of every encounter the look-ahead reports.
//   Food: the player gains the food's hit points at once; the food drops to 0.
//   A fight off the finish: the difference d = player - enemy decides; over the push both counters
//   run linearly (late update) to their ends: d >= 0 -> player |d|, enemy 0 (a draw kills both);
//   d < 0 -> player 0, enemy |d|. The enemy's colour runs through the hit-point bands from its
//   current band down to the band of what it keeps.
//   Hit points add up whatever the order: food eaten while a fight runs counts in that fight (the
//   counters head for the new outcome over the rest of the push), and a fight belongs to the
//   player's encounter: when the next enemy or the block is met it is settled at once, so every
//   encounter starts from the outcome of the ones before. PlayerInfo.fightEndHP holds the player's
//   outcome while a fight runs.
//   On the finish: the player's hit points pick the multiplier (floor of Remap(0, maxHp, minMult,
//   maxMult, hp)), player and block drain together to 0 over the finish push, and the level is won
//   (CGame.OnLevelCompleted(true)) once the push and playerDeathTimeout have passed.
//   Upgrades: until CGame.StartGameplay, each CData.OnUpgrade (a purchase in the lobby) sets the
//   waiting player's hit points to its StartHP(), so a bought hit-point upgrade counts this level.
#include <cstdint>
#include <memory>

#include "core/BaseSystem.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/PlayerInfo.h"

namespace kelvane::hypercasual {

class CConfig;
class CGame;
class FoodInfo;

class SPlayers : public tarnwick::common::BaseSystem<PlayerInfo> {
public:
    // The engine's id of "_EmissionColor".
    static int EmissionColor();

    void SetScoreMult(std::int32_t delta);
    void LerpCurrentHp(PlayerInfo* player, EnemyInfo* enemy);
    void LerpEnemyColor(PlayerInfo* player, EnemyInfo* enemy);

protected:
    platform::Task<> OnSystemEnable() override;
    void OnInfoRegistered(PlayerInfo* player) override;
    void OnInfoRemoved(PlayerInfo* player) override;

private:
    struct Fight;
    bool OnFinish() const;
    void Eat(PlayerInfo* player, FoodInfo* food);
    // Starts (or restarts, after a meal) the counter tweens towards the fight's outcome.
    void RunFight(Fight& fight, float remaining);
    // Jumps both counters to the fight's outcome.
    void SettleFight(Fight& fight);
    // The colour gradient from the band of fromHp down to the band of toHp over duration.
    void TweenBands(EnemyInfo* enemy, std::int32_t fromHp, std::int32_t toHp, float duration, Fight* fight);

    std::shared_ptr<CConfig> _config;
    std::shared_ptr<CGame> _game;
    std::shared_ptr<Fight> _fight;  // the fight in progress (one player per level)
};

}  // namespace kelvane::hypercasual
