/*
 * Matches the camera's rotation instead of aiming at its position, and looks the camera up again
 * once the old one is destroyed.
 */
#include "gameplay/components/LookAtCamera.h"

#include "platform/Transform.h"

namespace kelvane::hypercasual {

void LookAtCamera::Update() {
    if (!_camera) _camera = platform::Camera::main();
    platform::Camera* camera = _camera.Get();
    if (!camera) return;
    const platform::Transform* view = camera->transform();
    transform()->SetRotation(platform::LookRotation(view->forward(), view->up()));
}

}  // namespace kelvane::hypercasual
