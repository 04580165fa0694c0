/*
 * Drives the main camera: once the configuration is resolved it publishes both cameras through
 * CCamera and answers the follow and reset requests made there. A follow is a late-tick
 * subscription held by the player; each tick passes the player's position to SetCamPos and the
 * resulting camera position on to SetCamRot. Without a configuration or a live main camera
 * transform, the pose is left alone.
 */
#include "managers/camera/MCamera.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "contracts/CConfig.h"
#include "core/Container.h"
#include "gameplay/infos/PlayerInfo.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace kelvane::hypercasual {

using tarnwick::common::App;

void MCamera::OnEnable() { StartRoutine(Enable()); }

platform::Task<> MCamera::Enable() {
    // Nothing below runs before CConfig resolves, so _config is set by the time a request can
    // arrive through the subscriptions.
    _config = co_await App::Common().ResolveAsync<CConfig>();
    _camera = CCamera::Get(this, "");
    _camera->MainCamera.Set(_mainCamera);
    _camera->InputCamera.Set(_inputCamera);
    _lifetimeDisposables.Add(
        _camera->StartFollow.Subscribe([this](PlayerInfo* const& player) { OnStartFollow(player); }));
    _lifetimeDisposables.Add(_camera->ResetCamPos.Subscribe([this] { ResetCamPos(); }));
    platform::Camera* main = _mainCamera.Get();
    _mainCamTransform = main ? main->transform() : nullptr;
    // Registered once: it outlives a disable, so enabling again must not register twice.
    if (_registration.Empty()) _registration = App::Common().Register(_camera);
}

// A running follow is not in this bag; it belongs to the player and is not ended here.
void MCamera::OnDisable() { _lifetimeDisposables.Clear(); }

void MCamera::OnDestroy() { _registration.Clear(); }

const CameraConfig* MCamera::Config() const { return _config ? _config->Camera().get() : nullptr; }

void MCamera::OnStartFollow(PlayerInfo* player) {
    if (!player) return;
    // The subscription lives in the player's bag and may outlast this component, so both ends are
    // held weakly and checked on every tick.
    platform::Weak<MCamera> self(this);
    platform::Weak<PlayerInfo> followed(player);
    player->LifetimeDisposables.Add(platform::Engine::Current().OnLateTick().Subscribe([self, followed] {
        MCamera* camera = self.Get();
        PlayerInfo* target = followed.Get();
        if (!camera || !target) return;
        platform::Transform* camTransform = camera->_mainCamTransform.Get();
        if (!camTransform) return;
        // The fixed step, not the frame time: the player moves in fixed steps.
        const float dt = platform::Engine::Current().time().fixedDeltaTime;
        const glm::vec3 playerPos = target->transform()->position();
        const glm::vec3 next = camera->SetCamPos(playerPos, camTransform->position(), dt);
        // Takes the position just set, so the camera turns from where it now stands.
        camera->SetCamRot(playerPos, next, dt);
    }));
}

glm::vec3 MCamera::SetCamPos(const glm::vec3& position, const glm::vec3& camPos, float fDt) {
    const CameraConfig* config = Config();
    platform::Transform* camTransform = _mainCamTransform.Get();
    if (!config || !camTransform) return camPos;
    const glm::vec3 target = position + config->playerFollowOffset;
    // With a damping of 5 and a step of 0.02 s, k is 0.1 and a tenth of the remaining gap closes
    // per call. The upper clamp keeps a large damping from overshooting the target.
    const float k = std::clamp(config->followPosDamping * fDt, 0.0f, 1.0f);
    const glm::vec3 next = camPos + (target - camPos) * k;
    camTransform->SetPosition(next);
    return next;
}

void MCamera::SetCamRot(const glm::vec3& position, const glm::vec3& camPos, float fDt) {
    const CameraConfig* config = Config();
    platform::Transform* camTransform = _mainCamTransform.Get();
    if (!config || !camTransform) return;
    const glm::vec3 forward = position - camPos;
    if (glm::dot(forward, forward) < 1e-12f) return;  // on top of the player: no direction to look in
    const glm::quat target = platform::LookRotation(forward, glm::vec3(0, 1, 0));
    glm::quat current = camTransform->rotation();
    // The shorter way round: q and -q are the same rotation.
    if (glm::dot(current, target) < 0.0f) current = -current;
    const float t = std::clamp(config->followRotDamping * fDt, 0.0f, 1.0f);
    // Blending two unit quaternions by component gives one shorter than unit length, so the result
    // must be normalized to remain a rotation.
    camTransform->SetRotation(glm::normalize(current * (1.0f - t) + target * t));
}

void MCamera::ResetCamPos() {
    const CameraConfig* config = Config();
    platform::Transform* camTransform = _mainCamTransform.Get();
    if (!config || !camTransform) return;
    // A follow that is still running eases away from this pose at its next late tick.
    camTransform->SetPosition(config->startPosition);
    camTransform->SetEulerAngles(config->startRotation);
}

}  // namespace kelvane::hypercasual
