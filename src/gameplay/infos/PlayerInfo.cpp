/*
 * Works out the player's starting hit points and speed from authored health, upgrades and
 * configuration, and remembers the enemies it has met.
 */
#include "gameplay/infos/PlayerInfo.h"

#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "core/Container.h"
#include "gamedata/config/Limits.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/PlayerViewInfo.h"

namespace kelvane::hypercasual {

std::int32_t PlayerInfo::StartHP() const {
    // The bought hit-point upgrades come on top of the level's authored start.
    const auto& upgrades = _config ? _config->Upgrades() : nullptr;
    // Without upgrades or data the bonus is 0, so this can be called before the enable step has
    // finished.
    return limits::AddUpTo(health, upgrades && _data ? upgrades->StartHitPointsBonus(_data->UpgradeLevels) : 0,
                           limits::kMaxHitPoints);
}

platform::Task<> PlayerInfo::OnInfoEnable() {
    auto& common = tarnwick::common::App::Common();
    _data = co_await common.ResolveAsync<CData>();
    _config = co_await common.ResolveAsync<CConfig>();
    ViewInfo = GetComponent<PlayerViewInfo>();
    // StartHP reads _data and _config; set before both are resolved, CurrentHP would miss the
    // upgrade bonus.
    CurrentHP.Set(StartHP());
    // Without a core configuration currentSpeed keeps the value it had.
    if (const auto& core = _config->Core()) currentSpeed = core->baseSpeed;
}

bool PlayerInfo::HasMet(const EnemyInfo* enemy) const {
    if (!enemy) return false;
    // An entry whose enemy is gone reads null and matches nothing, as enemy is non-null here.
    for (const auto& met : _metEnemies)
        if (met.Get() == enemy) return true;
    return false;
}

void PlayerInfo::AddMet(EnemyInfo* enemy) { _metEnemies.emplace_back(enemy); }

}  // namespace kelvane::hypercasual
