/*
 * Resolves the camera contract and then the game contract when the system is enabled; until then
 * both accessors return null pointers.
 */
#include "gameplay/systems/views/SFinishCamera.h"

#include "contracts/CCamera.h"
#include "contracts/CGame.h"
#include "core/Container.h"

namespace kelvane::hypercasual {

platform::Task<> SFinishCamera::OnSystemEnable() {
    auto& common = tarnwick::common::App::Common();
    _camera = co_await common.ResolveAsync<CCamera>();
    _game = co_await common.ResolveAsync<CGame>();
}

}  // namespace kelvane::hypercasual
