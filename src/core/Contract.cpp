/*
 * Ties subscriptions to a scene object by keeping them in a bag on a component, which the first
 * AddTo creates and later ones reuse.
 */
#include "core/Contract.h"

namespace tarnwick::common {

namespace {
// Holds disposables that end when its scene object is destroyed.
class LifetimeBinding final : public platform::Component {
public:
    platform::DisposableBag Bound;
};

LifetimeBinding* BindingOf(const Contract<>& contract) {
    platform::GameObject* owner = contract.TargetGameObject();
    // A target that is gone, no scene object or already marked for destruction gets no binding, so
    // AddTo ends the subscription immediately.
    if (!owner || owner->IsDestroyRequested()) return nullptr;
    auto* binding = owner->GetComponent<LifetimeBinding>();
    return binding ? binding : owner->AddComponent<LifetimeBinding>();
}
}  // namespace

void AddTo(platform::Subscription subscription, const Contract<>& contract) {
    if (auto* binding = BindingOf(contract))
        binding->Bound.Add(std::move(subscription));
    else
        subscription.Dispose();
}

void AddTo(platform::DisposableBag&& disposables, const Contract<>& contract) {
    if (auto* binding = BindingOf(contract))
        binding->Bound.Add(std::move(disposables));
    else
        disposables.Clear();
}

}  // namespace tarnwick::common
