#pragma once
// MCamera: owns the main camera (renders the level) and the input camera (converts touch
// positions), and publishes them through CCamera in App::Common() once CConfig is there.
//   StartFollow(player)  each late update from then on, the main camera eases towards the player's
//                        position + playerFollowOffset and turns to look at the player, both with
//                        the fixed step as time step; the follow is bound to the player's
//                        LifetimeDisposables, so it ends when the player is removed.
//   ResetCamPos          the main camera takes the start pose of CameraConfig exactly.
// Disabling ends the contract subscriptions; the contract stays registered (until the manager is
// destroyed). Main thread only.
#include <memory>
#include <glm/vec3.hpp>

#include "contracts/CCamera.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"
#include "platform/Transform.h"
#include "platform/scene3d/Camera.h"

namespace kelvane::hypercasual {

class CConfig;
struct CameraConfig;

class MCamera : public platform::Component {
public:
    // --- authored ---
    platform::Weak<platform::Camera> _mainCamera;
    platform::Weak<platform::Camera> _inputCamera;

    // Starts following `player` (null is ignored).
    void OnStartFollow(PlayerInfo* player);
    // One position step towards position + playerFollowOffset; sets and returns the new position.
    glm::vec3 SetCamPos(const glm::vec3& position, const glm::vec3& camPos, float fDt);
    // One rotation step towards looking from camPos at position.
    void SetCamRot(const glm::vec3& position, const glm::vec3& camPos, float fDt);
    // The start pose of CameraConfig.
    void ResetCamPos();

    // Null until the manager has been enabled with its configuration.
    const std::shared_ptr<CCamera>& Contract() const { return _camera; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Task<> Enable();
    const CameraConfig* Config() const;

    std::shared_ptr<CCamera> _camera;
    std::shared_ptr<CConfig> _config;
    platform::Weak<platform::Transform> _mainCamTransform;
    platform::DisposableBag _lifetimeDisposables;
    platform::DisposableBag _registration;  // kept while disabled
};

}  // namespace kelvane::hypercasual
