#pragma once
// SLevelState: opens the swipe input (CGame.BlockInput = false) whenever a level registers, and
// closes it for good once that level's finish line is crossed, so the finish plays out on its own.
// Nothing else closes it: a dead player cannot start a run anyway.
#include <memory>

#include "core/BaseSystem.h"
#include "gameplay/infos/LevelInfo.h"

namespace kelvane::hypercasual {

class CGame;

class SLevelState final : public tarnwick::common::BaseSystem<LevelInfo> {
protected:
    platform::Task<> OnSystemEnable() override;
    void OnInfoRegistered(LevelInfo* level) override;

private:
    std::shared_ptr<CGame> _game;
};

}  // namespace kelvane::hypercasual
