#pragma once
// Contracts: the one object a manager shows the rest of the game (observable values, signals and a
// few plain methods).
//
//   Contract<>        (= Contract<void>) base of all contracts. Target is the owner (a component's
//                     scene object); Identifier tells several contracts of one class on one owner
//                     apart (managers use ""). Initialize() runs once, right after both are set.
//   Contract<T>       CRTP base: class CGame : public Contract<CGame>. Keeps one list per T of every
//                     live contract (Contracts()), so Get(owner, "") hands a manager the same object
//                     on every enable; Dispose() takes it off the list. T needs a public default
//                     constructor.
//   ContractExtension Get<T>/TryGet<T> for a component or a scene object.
//   AddTo             binds a subscription to the lifetime of a contract's scene object.
//
// Owners are compared by identity (instance id), so a new object never inherits the contract of a
// destroyed one. A null owner fails with ArgumentNullError naming the argument. Contracts are
// shared: the list, the container and the users hold std::shared_ptr. Main thread only.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reactive.h"

namespace tarnwick::common {

template <class T = void>
class Contract;

template <>
class Contract<void> {
public:
    Contract() = default;
    virtual ~Contract() = default;
    Contract(const Contract&) = delete;
    Contract& operator=(const Contract&) = delete;

    virtual void Dispose() {}
    virtual void Initialize() {}

    // The owner, or null once it is destroyed.
    platform::Object* Target() const { return _target.Get(); }
    // The owner as a scene object, or null.
    platform::GameObject* TargetGameObject() const { return dynamic_cast<platform::GameObject*>(Target()); }
    // Instance id of the owner (0: none); kept after the owner is gone.
    std::int64_t TargetId() const { return _targetId; }
    // Unset only for contracts made by Contract<T>::Create.
    const std::optional<std::string>& Identifier() const { return _identifier; }

    // Documentation markers for contract members; they change nothing at run time.
    struct DescriptionAttribute {
        std::string Description;
    };
    struct InputAttribute : DescriptionAttribute {};
    struct OutputAttribute : DescriptionAttribute {};
    struct InternalAttribute : DescriptionAttribute {};

protected:
    void SetTarget(const platform::Object* target) {
        _target = const_cast<platform::Object*>(target);
        _targetId = target ? target->InstanceId() : 0;
    }
    void SetIdentifier(std::optional<std::string> identifier) { _identifier = std::move(identifier); }

private:
    platform::Weak<platform::Object> _target;
    std::int64_t _targetId = 0;
    std::optional<std::string> _identifier;
};

template <class T>
class Contract : public Contract<void> {
public:
    // Every live contract of class T, in creation order.
    static const std::vector<std::shared_ptr<T>>& Contracts() { return List(); }

    // The contract of `component`'s scene object under `identifier`, created (and initialised) on
    // first use.
    static std::shared_ptr<T> Get(const platform::Component* component, std::string_view identifier = "") {
        if (!component) throw platform::ArgumentNullError("component");
        return Get(static_cast<const platform::Object*>(component->gameObject()), identifier);
    }
    static std::shared_ptr<T> Get(const platform::GameObject* gameObject, std::string_view identifier = "") {
        if (!gameObject) throw platform::ArgumentNullError("gameObject");
        return Get(static_cast<const platform::Object*>(gameObject), identifier);
    }
    static std::shared_ptr<T> Get(const platform::Object* obj, std::string_view identifier) {
        if (!obj) throw platform::ArgumentNullError("obj");
        if (auto found = TryGet(obj, identifier)) return found;
        auto created = std::make_shared<T>();
        created->SetTarget(obj);
        created->SetIdentifier(std::string(identifier));
        created->Initialize();
        List().push_back(created);
        return created;
    }

    // The existing contract, or null.
    static std::shared_ptr<T> TryGet(const platform::Component* component, std::string_view identifier = "") {
        if (!component) throw platform::ArgumentNullError("component");
        return TryGet(static_cast<const platform::Object*>(component->gameObject()), identifier);
    }
    static std::shared_ptr<T> TryGet(const platform::GameObject* gameObject, std::string_view identifier = "") {
        if (!gameObject) throw platform::ArgumentNullError("gameObject");
        return TryGet(static_cast<const platform::Object*>(gameObject), identifier);
    }
    static std::shared_ptr<T> TryGet(const platform::Object* obj, std::string_view identifier) {
        if (!obj) throw platform::ArgumentNullError("obj");
        const auto id = obj->InstanceId();
        for (auto& c : List())
            if (c->TargetId() == id && c->Identifier() && *c->Identifier() == identifier) return c;
        return nullptr;
    }

    // A new contract bound to `target` with the identifier left unset (so Get never returns it).
    static std::shared_ptr<T> Create(const platform::Object* target) {
        auto created = std::make_shared<T>();
        created->SetTarget(target);
        created->Initialize();
        List().push_back(created);
        return created;
    }

    // Another contract of the same class on the same owner.
    std::shared_ptr<T> GetSub(std::string_view identifier) const { return Get(Target(), identifier); }

    // Takes this contract off Contracts(); a derived Dispose must call this one.
    void Dispose() override {
        auto& list = List();
        auto it = std::find_if(list.begin(), list.end(), [this](const std::shared_ptr<T>& c) {
            return static_cast<const Contract<void>*>(c.get()) == static_cast<const Contract<void>*>(this);
        });
        if (it != list.end()) {
            auto keep = std::move(*it);  // the object may be owned by the list alone
            list.erase(it);
            Contract<void>::Dispose();
            return;
        }
        Contract<void>::Dispose();
    }

private:
    static std::vector<std::shared_ptr<T>>& List() {
        static std::vector<std::shared_ptr<T>> list;
        return list;
    }
};

struct ContractExtension {
    template <class T>
    static std::shared_ptr<T> Get(const platform::Component* component, std::string_view identifier = "") {
        return Contract<T>::Get(component, identifier);
    }
    template <class T>
    static std::shared_ptr<T> Get(const platform::GameObject* gameObject, std::string_view identifier = "") {
        return Contract<T>::Get(gameObject, identifier);
    }
    template <class T>
    static std::shared_ptr<T> TryGet(const platform::Component* component, std::string_view identifier = "") {
        return Contract<T>::TryGet(component, identifier);
    }
    template <class T>
    static std::shared_ptr<T> TryGet(const platform::GameObject* gameObject, std::string_view identifier = "") {
        return Contract<T>::TryGet(gameObject, identifier);
    }
};

// Binds `subscription` to the lifetime of the contract's scene object: it is disposed when that
// object is destroyed. Without a live scene object as target it is disposed at once.
void AddTo(platform::Subscription subscription, const Contract<>& contract);
void AddTo(platform::DisposableBag&& disposables, const Contract<>& contract);

}  // namespace tarnwick::common
