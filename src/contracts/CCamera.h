#pragma once
// CCamera: the cameras of the game scene, published by MCamera in App::Common().
//   MainCamera   renders the level; shaken by movement
//   InputCamera  converts screen positions for swipes
//   StartFollow  start following the given player
//   ResetCamPos  put the main camera back to its start pose
#include "core/Contract.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/scene3d/Camera.h"

namespace kelvane::hypercasual {

class PlayerInfo;

class CCamera : public tarnwick::common::Contract<CCamera> {
public:
    platform::ObservableValue<platform::Weak<platform::Camera>> MainCamera;
    platform::ObservableValue<platform::Weak<platform::Camera>> InputCamera;
    platform::Signal<PlayerInfo*> StartFollow;
    platform::Signal<> ResetCamPos;
};

}  // namespace kelvane::hypercasual
