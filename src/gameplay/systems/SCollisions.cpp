#include "gameplay/systems/SCollisions.h"

#include "core/Container.h"
#include "contracts/CGame.h"

namespace kelvane::hypercasual {

platform::Task<> SCollisions::OnSystemEnable() {
    _game = co_await tarnwick::common::App::Common().ResolveAsync<CGame>();
}

}  // namespace kelvane::hypercasual
