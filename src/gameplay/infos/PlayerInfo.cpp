#include "gameplay/infos/PlayerInfo.h"

#include "core/Container.h"
#include "gameplay/infos/PlayerViewInfo.h"
#include "managers/configmgr/CConfig.h"
#include "managers/data/CData.h"

namespace kelvane::hypercasual {

platform::Task<> PlayerInfo::OnInfoEnable() {
    auto& common = tarnwick::common::App::Common();
    _data = co_await common.ResolveAsync<CData>();
    _config = co_await common.ResolveAsync<CConfig>();
    ViewInfo = GetComponent<PlayerViewInfo>();
    CurrentHP.Set(health);
    if (const auto& core = _config->Core()) currentSpeed = core->baseSpeed;
}

}  // namespace kelvane::hypercasual
