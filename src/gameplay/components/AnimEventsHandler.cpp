/*
 * Listens to the Animator on its own object only while enabled, and passes matching clip events to
 * the player looked up in Awake.
 */
#include "gameplay/components/AnimEventsHandler.h"

#include "gameplay/infos/PlayerInfo.h"
#include "platform/GameObject.h"
#include "platform/scene3d/Animator.h"

namespace kelvane::hypercasual {

void AnimEventsHandler::Awake() { _info = gameObject()->GetComponentInParent<PlayerInfo>(); }

void AnimEventsHandler::OnEnable() {
    auto* animator = GetComponent<platform::Animator>();
    if (!animator) return;
    _animationEvents =
        animator->animationEvent().Subscribe([this](platform::Animator* const&, const platform::AnimationEvent& event) {
            if (event.functionName == kStepEvent) DoStep();
        });
}

void AnimEventsHandler::OnDisable() { _animationEvents.Dispose(); }

void AnimEventsHandler::DoStep() {
    // The weak handle reads null once the player is destroyed, so a late footstep is dropped.
    if (PlayerInfo* info = _info.Get()) info->Step.Fire();
}

}  // namespace kelvane::hypercasual
