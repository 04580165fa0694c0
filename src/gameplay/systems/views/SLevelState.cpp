#include "gameplay/systems/views/SLevelState.h"

#include "contracts/CGame.h"
#include "core/Container.h"

namespace kelvane::hypercasual {

platform::Task<> SLevelState::OnSystemEnable() { _game = co_await tarnwick::common::App::Common().ResolveAsync<CGame>(); }

void SLevelState::OnInfoRegistered(LevelInfo* level) {
    _game->BlockInput.Set(false);
    // The handler holds the contract, not the system: the level's bag may outlive this system.
    level->BaseInfoCore::LifetimeDisposables.Add(
        level->TriggerFinishLine.AsStream()
            .Where([](const bool& crossed) { return crossed; })
            .Subscribe([game = _game](const bool&) { game->BlockInput.Set(true); }));
}

}  // namespace kelvane::hypercasual
