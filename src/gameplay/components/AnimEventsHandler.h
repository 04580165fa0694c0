#pragma once
// AnimEventsHandler: turns the run animation's footstep events into the player's Step signal.
// It sits on the object of the character's Animator, below the PlayerInfo (found among its parents
// when created), and answers the clip events named "DoStep" of that animator.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"

namespace kelvane::hypercasual {

class PlayerInfo;

class AnimEventsHandler final : public platform::Component {
public:
    static constexpr const char* kStepEvent = "DoStep";

    // Fires Step on the player (nothing when there is none).
    void DoStep();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Weak<PlayerInfo> _info;
    platform::Subscription _animationEvents;
};

}  // namespace kelvane::hypercasual
