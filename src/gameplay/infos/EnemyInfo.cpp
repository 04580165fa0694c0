/*
 * Enabling an enemy links its view before setting CurrentHp, so viewInfo is already in place when
 * the value changes.
 */
#include "gameplay/infos/EnemyInfo.h"

#include "gameplay/infos/EnemyViewInfo.h"

namespace kelvane::hypercasual {

platform::Task<> EnemyInfo::OnInfoEnable() {
    viewInfo = GetComponent<EnemyViewInfo>();
    CurrentHp.Set(health);
    return platform::CompletedTask();
}

}  // namespace kelvane::hypercasual
