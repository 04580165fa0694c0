#pragma once
// RotateAround: spins a decorative object about its local up axis without end: each step turns it
// a further `_rotateAngle` degrees over `_rotateDuration` seconds with `_rotateEase`, the steps adding
// up (angles past 360 are not wrapped). With `_randomDelayStart` it first waits a random 0.1..0.5 s,
// so neighbours do not spin in step. Disabling kills the spin where it stands.
#include "platform/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace kelvane::hypercasual {

class RotateAround final : public platform::Component {
public:
    bool _randomDelayStart = false;  // authored
    bool _rotate = true;             // authored
    float _rotateDuration = 1.0f;    // authored: seconds per step (a step of 0 s or less: no spin)
    float _rotateAngle = 90.0f;      // authored: degrees per step
    platform::tween::Ease _rotateEase = platform::tween::Ease::Linear;  // authored

    const platform::tween::Tween& RotateTween() const { return _rotateTween; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Task<> Spin();

    platform::tween::Tween _rotateTween;
};

}  // namespace kelvane::hypercasual
