/*
 * Passes the engine's update, fixed update and late update calls from one component on to lists of
 * handlers. Behaviours join through Instance(), which finds or creates the provider, and leave
 * only while IsAlive() holds. Quitting, or destroying the current provider, runs Die(), which
 * stops dispatch and empties the lists.
 */
#include "core/UpdateProvider.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "util/KelvaneLog.h"

namespace tarnwick::common {

namespace {
platform::Weak<UpdateProvider>& CurrentManager() {
    static platform::Weak<UpdateProvider> current;
    return current;
}
}  // namespace

UpdateProvider::UpdateProvider() {
    UsePhases(platform::kPhaseUpdate | platform::kPhaseFixedUpdate | platform::kPhaseLateUpdate);
}

UpdateProvider& UpdateProvider::Instance() {
    auto& current = CurrentManager();
    if (UpdateProvider* live = current.Get()) return *live;
    auto& scenes = platform::Engine::Current().scenes();
    UpdateProvider* provider = scenes.FindObjectOfType<UpdateProvider>();
    // A provider found here was not made by this function. It is reported as an error but still
    // used, and made to survive scene changes.
    if (provider) {
        kelvane::utils::KelvaneLog::LogError("Dont create UpdateProvider manually");
        platform::GameObject::DontDestroyOnLoad(provider->gameObject());
    } else {
        auto* object = platform::GameObject::CreateInScene("UpdateProvider", scenes.PersistentScene());
        provider = object->AddComponent<UpdateProvider>();
    }
    current = provider;
    provider->Adopt();
    return *provider;
}

// Looks at the current provider without creating one, which Instance() would do. Unsubscribing
// asks here first, so tearing down a behaviour never brings a new provider to life.
bool UpdateProvider::IsAlive() {
    UpdateProvider* live = CurrentManager().Get();
    return live && live->_alive;
}

void UpdateProvider::Adopt() {
    auto& engine = platform::Engine::Current();
    // Adopted while the engine is quitting, a provider starts dead: it still takes subscriptions
    // but dispatches nothing.
    _alive = !engine.IsQuitting();
    // The handler captures a raw this, so OnDestroy has to dispose the subscription.
    _quitSubscription = engine.OnQuit().Subscribe([this] { Die(); });
}

void UpdateProvider::Die() {
    _alive = false;
    // A dead provider calls nobody: its subscribers may be freed without unsubscribing.
    _onUpdate.Clear();
    _onFixedUpdate.Clear();
    _onLateUpdate.Clear();
}

void UpdateProvider::SubscribeUpdate(UpdateHandler<float> handler) {
    // Subscribing a handler that is already listed changes nothing, so it is not called twice per
    // update.
    if (!_onUpdate.Contains(handler)) _onUpdate.Add(handler);
}
void UpdateProvider::SubscribeFixedUpdate(UpdateHandler<> handler) {
    if (!_onFixedUpdate.Contains(handler)) _onFixedUpdate.Add(handler);
}
void UpdateProvider::SubscribeLateUpdate(UpdateHandler<> handler) {
    if (!_onLateUpdate.Contains(handler)) _onLateUpdate.Add(handler);
}

void UpdateProvider::Update() {
    if (_alive) _onUpdate.Dispatch(platform::Engine::Current().time().deltaTime);
}
void UpdateProvider::FixedUpdate() {
    if (_alive) _onFixedUpdate.Dispatch();
}
void UpdateProvider::LateUpdate() {
    if (_alive) _onLateUpdate.Dispatch();
}

void UpdateProvider::OnDestroy() {
    // Another provider that never became current has not been adopted, so there is nothing to shut
    // down.
    if (CurrentManager().Get() == this) Die();
    _quitSubscription.Dispose();
}

// Covers a behaviour freed without OnDestroy; otherwise its handlers would stay listed after it is
// gone.
UpdatableBehaviour::~UpdatableBehaviour() {
    UnsubscribeUpdate();
    UnsubscribeFixedUpdate();
    UnsubscribeLateUpdate();
}

void UpdatableBehaviour::SubscribeUpdate() { UpdateProvider::Instance().SubscribeUpdate(UpdateSubscriber()); }
void UpdatableBehaviour::SubscribeFixedUpdate() { UpdateProvider::Instance().SubscribeFixedUpdate(FixedSubscriber()); }
void UpdatableBehaviour::SubscribeLateUpdate() { UpdateProvider::Instance().SubscribeLateUpdate(LateSubscriber()); }

void UpdatableBehaviour::UnsubscribeUpdate() {
    if (UpdateProvider::IsAlive()) UpdateProvider::Instance().UnSubscribeUpdate(UpdateSubscriber());
}
void UpdatableBehaviour::UnsubscribeFixedUpdate() {
    if (UpdateProvider::IsAlive()) UpdateProvider::Instance().UnSubscribeFixedUpdate(FixedSubscriber());
}
void UpdatableBehaviour::UnsubscribeLateUpdate() {
    if (UpdateProvider::IsAlive()) UpdateProvider::Instance().UnSubscribeLateUpdate(LateSubscriber());
}

void UpdatableBehaviour::OnDestroy() {
    UnsubscribeUpdate();
    UnsubscribeFixedUpdate();
    UnsubscribeLateUpdate();
}

}  // namespace tarnwick::common
