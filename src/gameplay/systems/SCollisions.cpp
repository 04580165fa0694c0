/*
 * Holds on to CGame from the moment the system is enabled and does nothing more.
 */
#include "gameplay/systems/SCollisions.h"

#include "contracts/CGame.h"
#include "core/Container.h"

namespace kelvane::hypercasual {

platform::Task<> SCollisions::OnSystemEnable() { _game = co_await tarnwick::common::App::Common().ResolveAsync<CGame>(); }

}  // namespace kelvane::hypercasual
