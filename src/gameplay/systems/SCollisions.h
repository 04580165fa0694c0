#pragma once
// SCollisions: a system over enemies, levels, tiles and players with no behaviour of its own;
// contacts are found by the look-ahead (SRayCast). It waits for CGame when enabled.
#include <memory>

#include "core/BaseSystem.h"
#include "gameplay/infos/EnemyInfo.h"
#include "gameplay/infos/LevelInfo.h"
#include "gameplay/infos/PlayerInfo.h"
#include "gameplay/infos/TileInfo.h"

namespace kelvane::hypercasual {

class CGame;

class SCollisions : public tarnwick::common::BaseSystem<EnemyInfo, LevelInfo, TileInfo, PlayerInfo> {
protected:
    platform::Task<> OnSystemEnable() override;

private:
    std::shared_ptr<CGame> _game;
};

}  // namespace kelvane::hypercasual
