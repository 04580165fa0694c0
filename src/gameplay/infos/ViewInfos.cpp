/*
 * Links each view info back to the entity info on its object, the reverse of the link the entity
 * infos hold, so code can go from either to the other. The links are weak, so neither side keeps
 * the other alive.
 */
#include "gameplay/infos/ViewInfos.h"

#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/FoodInfo.h"
#include "gameplay/infos/PlayerInfo.h"

namespace kelvane::hypercasual {

// The qualified type name is needed: inside this class, PlayerInfo alone finds the getter.
void PlayerViewInfo::SetPlayerInfo(kelvane::hypercasual::PlayerInfo* info) { _playerInfo = info; }
platform::Task<> PlayerViewInfo::OnInfoEnable() {
    // Replaces whatever SetPlayerInfo stored before this step.
    _playerInfo = GetComponent<kelvane::hypercasual::PlayerInfo>();
    return platform::CompletedTask();
}

void EnemyViewInfo::SetEnemyInfo(kelvane::hypercasual::EnemyInfo* info) { _enemyInfo = info; }
platform::Task<> EnemyViewInfo::OnInfoEnable() {
    _enemyInfo = GetComponent<kelvane::hypercasual::EnemyInfo>();
    return platform::CompletedTask();
}

void FoodViewInfo::SetFoodInfo(kelvane::hypercasual::FoodInfo* info) { _foodInfo = info; }
platform::Task<> FoodViewInfo::OnInfoEnable() {
    _foodInfo = GetComponent<kelvane::hypercasual::FoodInfo>();
    return platform::CompletedTask();
}

}  // namespace kelvane::hypercasual
