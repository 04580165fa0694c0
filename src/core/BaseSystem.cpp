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
}

void BaseSystemCore::OnDisable() {
    OnSystemDisable();
    ++_period;
    LifetimeDisposables.Clear();
}

void BaseSystemCore::OnDestroy() { UpdatableBehaviour::OnDestroy(); }

void BaseSystemCore::WhenInitialized(platform::DisposableBag& lifetime, std::function<void()> action) {
    const auto period = _period;
    lifetime.Add(_initialized.AsStream()
                     .Where([](const bool& ready) { return ready; })
                     .First()
                     .Subscribe([this, period, action = std::move(action)](const bool&) {
                         if (period == _period) action();
                     }));
}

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
