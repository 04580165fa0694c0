#include "core/BaseSystem.h"

namespace tarnwick::common {

void BaseSystemCore::Awake() {
    _withUpdate = dynamic_cast<const ISystemWithUpdate*>(this) != nullptr;
    _withFixedUpdate = dynamic_cast<const ISystemWithFixedUpdate*>(this) != nullptr;
    _withLateUpdate = dynamic_cast<const ISystemWithLateUpdate*>(this) != nullptr;
    if (_withUpdate) SubscribeUpdate();
    if (_withFixedUpdate) SubscribeFixedUpdate();
    if (_withLateUpdate) SubscribeLateUpdate();
    OnCreate();
    AttachRegistry();
}

void BaseSystemCore::OnEnable() {
    const auto period = ++_period;
    _initialized.Set(false);
    // Held by the component: a disable cancels a pending enable step, which is never resumed.
    StartRoutine(OnSystemEnableWithErrorHandling());
    if (_period == period) EnableInfos();  // unless the step disabled the system already
}

platform::Task<> BaseSystemCore::OnSystemEnableWithErrorHandling() {
    co_await OnSystemEnable();
    _initialized.Set(true);
    ReleaseWaits();
}

void BaseSystemCore::ReleaseWaits() {
    // Released once, in order. A hook may disable the system (or destroy it) meanwhile: the rest
    // then belong to an ended period and are dropped; waits placed by a later enable go to the
    // fresh list. The locals live on the stack, not in the routine's frame, which a destroyed
    // system takes with it.
    platform::Signal<BaseSystemCore*> released = std::move(_readyWaits);  // leaves _readyWaits empty
    const platform::Weak<BaseSystemCore> self(this);
    const std::uint64_t period = _period;
    released.FireUntil(
        [&self, period] {
            const BaseSystemCore* system = self.Get();
            return !system || system->_period != period;
        },
        this);
}

void BaseSystemCore::OnDisable() {
    OnSystemDisable();
    ++_period;
    _readyWaits.Clear();
    LifetimeDisposables.Clear();
}

void BaseSystemCore::OnDestroy() { UpdatableBehaviour::OnDestroy(); }

void BaseSystemCore::OnProviderUpdate(float dt) {
    if (IsInitialized()) DispatchUpdate(dt);
}
void BaseSystemCore::OnProviderFixedUpdate() {
    if (IsInitialized()) DispatchFixedUpdate();
}
void BaseSystemCore::OnProviderLateUpdate() {
    if (IsInitialized()) OnLateUpdate();
}

}  // namespace tarnwick::common
