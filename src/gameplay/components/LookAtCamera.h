#pragma once
// LookAtCamera: every frame turns the object the way the main camera looks (found when created, or
// on the first frame a main camera exists), so labels and sprites face the viewer.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/scene3d/Camera.h"

namespace kelvane::hypercasual {

class LookAtCamera final : public platform::Component {
public:
    LookAtCamera() { UsePhases(platform::kPhaseUpdate); }

protected:
    void Awake() override { _camera = platform::Camera::main(); }
    void Update() override;

private:
    platform::Weak<platform::Camera> _camera;
};

}  // namespace kelvane::hypercasual
