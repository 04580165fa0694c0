#pragma once
// SFinishCamera: a system over the player that keeps the camera and game contracts at hand. The
// camera simply keeps following the player across the finish line, so it has no behaviour of its own.
#include <memory>

#include "core/BaseSystem.h"
#include "gameplay/infos/PlayerInfo.h"

namespace kelvane::hypercasual {

class CCamera;
class CGame;

class SFinishCamera final : public tarnwick::common::BaseSystem<PlayerInfo> {
public:
    const std::shared_ptr<CCamera>& Camera() const { return _camera; }
    const std::shared_ptr<CGame>& Game() const { return _game; }

protected:
    platform::Task<> OnSystemEnable() override;

private:
    std::shared_ptr<CCamera> _camera;
    std::shared_ptr<CGame> _game;
};

}  // namespace kelvane::hypercasual
