#pragma once
// PlayerInfo: the character the player steers. Holds its hit points, motion state and the signals
// the look-ahead fires (stops by wall, enemy, food) and the end signals (Die, Win).
//
// The enable step waits for CData and then CConfig in App::Common (without limit), takes the
// PlayerViewInfo of the same object, sets CurrentHP to `health` plus the hit points of the bought
// upgrades (UpgradesConfig::StartHitPointsBonus) and currentSpeed to baseSpeed.
//
// `LifetimeDisposables` here is the player's own bag, separate from (and hiding) the base info's
// bag: player systems put their subscriptions in it and clear it when the player info is removed.
// The base bag stays reachable as BaseInfoCore::LifetimeDisposables.
//
// Besides the authored fields: the encounter in progress (Encounter.h), the enemies already met
// (each is engaged once a level), the hit points once every encounter in progress has played out,
// and whether the player is out (dead or won: it takes no further part in the level).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Infos.h"
#include "gameplay/infos/Encounter.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/physics/Collider.h"

namespace kelvane::hypercasual {

class CData;
class CConfig;
class EnemyInfo;
class FoodInfo;
class TileInfo;
class PlayerViewInfo;

class PlayerInfo : public tarnwick::common::BaseInfo<PlayerInfo> {
public:
    platform::DisposableBag LifetimeDisposables;

    platform::ObservableValue<glm::vec3> MoveDirection{glm::vec3(0.0f)};
    platform::ObservableValue<glm::vec3> FatScale{glm::vec3(0.0f)};
    platform::ObservableValue<glm::vec3> Direction{glm::vec3(0.0f)};
    platform::ObservableValue<glm::vec3> StopDirection{glm::vec3(0.0f)};
    platform::Signal<> StopPushing;
    platform::Signal<> Die;
    platform::Signal<> Win;
    platform::Signal<> Step;
    std::int32_t health = 0;                      // authored: hit points at the start, before upgrades
    std::int32_t currentSpeed = 0;                // world units per second
    platform::Weak<platform::Collider> collider;  // authored
    platform::ObservableValue<std::int32_t> CurrentHP{0};
    platform::Signal<EnemyInfo*> StopByEnemy;
    platform::Signal<FoodInfo*> StopByFood;
    platform::Signal<TileInfo*> StopByWall;  // the wall's tile (null when the wall has none)
    platform::Signal<glm::vec3> GoToWall;
    // Swipe handling recognised a swipe in this ground direction; fired just before it sets
    // Direction, so a listener hears the swipe before anything it leads to (traces, tutorials).
    platform::Signal<glm::vec3> Swiped;
    platform::ObservableValue<platform::Weak<EnemyInfo>> CurEnemy;
    platform::Weak<PlayerViewInfo> ViewInfo;

    // The fight or finish push in progress.
    Encounter encounter;
    // Set by SDeath as Die or Win fires: from then on the player never moves or engages again.
    bool isOut = false;
    // The player's hit points when the fight in progress ends; empty while none runs (SPlayers).
    std::optional<std::int32_t> fightEndHP;
    // CurrentHP once every encounter in progress has played out: CurrentHP runs towards it.
    std::int32_t SettledHP() const { return fightEndHP ? *fightEndHP : CurrentHP.Value(); }

    // Enemies met this level: each is engaged once (the look-ahead also looks past them).
    bool HasMet(const EnemyInfo* enemy) const;
    void AddMet(EnemyInfo* enemy);

    // Seconds the push on the finish lasts; computed when the finish block is met.
    float FinishPushTime() const { return _finishPushTime; }
    void SetFinishPushTime(float seconds) { _finishPushTime = seconds; }

    // `health` plus the hit points of the bought upgrades (once the enable step has the contracts).
    std::int32_t StartHP() const;

    const std::shared_ptr<CData>& Data() const { return _data; }
    const std::shared_ptr<CConfig>& Config() const { return _config; }

protected:
    void OnCreate() override {}
    platform::Task<> OnInfoEnable() override;

private:
    std::shared_ptr<CData> _data;
    std::shared_ptr<CConfig> _config;
    float _finishPushTime = 0.0f;
    std::vector<platform::Weak<EnemyInfo>> _metEnemies;
};

}  // namespace kelvane::hypercasual
