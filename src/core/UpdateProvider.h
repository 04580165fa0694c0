#pragma once
// The update provider: the one component that gets the engine's Update, FixedUpdate and LateUpdate
// calls on behalf of the framework and fans each out to plain subscriber lists, in subscription order.
//
//   UpdateProvider::Instance()  the provider in use; adopts one found in the loaded scenes (logging
//                               "Dont create UpdateProvider manually") or creates the persistent
//                               object "UpdateProvider".
//   UpdateHandler<Args...>      a subscriber: (object, operation); two are the same when both are.
//                               UpdateHandler<float>::Of<&C::Method>(obj) makes one.
//   UpdatableBehaviour          a component base that subscribes its three OnProvider* handlers; its
//                               subscriptions end only through the Unsubscribe* calls (at destruction
//                               at the latest), not by disabling it.
// A dispatch walks the list as it stood when it began: a subscriber added meanwhile is first called
// by the next dispatch, one removed meanwhile is not called any more. An exception from a subscriber
// ends that dispatch (the engine reports it); the next one starts again from the top. Once the
// provider is dead (destroyed, or the application quits) it drops its subscribers and calls nobody;
// IsAlive() is false and unsubscription requests do nothing. No allocation per dispatch.
#include <cstddef>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"

namespace tarnwick::common {

template <class... Args>
class UpdateHandler {
public:
    using Invoke = void (*)(void*, Args...);
    UpdateHandler(void* object, Invoke invoke) : _object(object), _invoke(invoke) {}

    template <auto Method, class C>
    static UpdateHandler Of(C* object) {
        return UpdateHandler(static_cast<void*>(object), &CallMember<Method, C>);
    }

    void operator()(Args... args) const { _invoke(_object, args...); }
    bool operator==(const UpdateHandler& other) const { return _object == other._object && _invoke == other._invoke; }

private:
    template <auto Method, class C>
    static void CallMember(void* object, Args... args) {
        (static_cast<C*>(object)->*Method)(args...);
    }
    void* _object;
    Invoke _invoke;
};

// An ordered subscriber list that stays consistent while it is dispatched.
template <class... Args>
class UpdateList {
public:
    using Handler = UpdateHandler<Args...>;

    // Appends, even when the handler is already listed.
    void Add(Handler handler) {
        if (_depth > 0)
            _pending.push_back(handler);
        else
            _slots.push_back({handler, true});
    }
    // Removes the last occurrence; absent handlers are ignored.
    void Remove(const Handler& handler) {
        for (std::size_t i = _pending.size(); i-- > 0;)
            if (_pending[i] == handler) {
                _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        for (std::size_t i = _slots.size(); i-- > 0;)
            if (_slots[i].alive && _slots[i].handler == handler) {
                if (_depth > 0) {
                    _slots[i].alive = false;
                    _dirty = true;
                } else {
                    _slots.erase(_slots.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
    }
    bool Contains(const Handler& handler) const {
        for (auto& s : _slots)
            if (s.alive && s.handler == handler) return true;
        for (auto& p : _pending)
            if (p == handler) return true;
        return false;
    }
    std::size_t Count() const {
        std::size_t n = _pending.size();
        for (auto& s : _slots) n += s.alive ? 1 : 0;
        return n;
    }
    void Clear() {
        _pending.clear();
        if (_depth > 0) {
            for (auto& s : _slots) s.alive = false;
            _dirty = true;
        } else {
            _slots.clear();
        }
    }
    void Dispatch(Args... args) {
        Guard guard(*this);
        const std::size_t n = _slots.size();
        for (std::size_t i = 0; i < n; ++i)
            if (_slots[i].alive) _slots[i].handler(args...);
    }

private:
    struct Slot {
        Handler handler;
        bool alive;
    };
    struct Guard {
        explicit Guard(UpdateList& l) : list(l) { ++list._depth; }
        ~Guard() {
            if (--list._depth == 0) list.Settle();
        }
        UpdateList& list;
    };
    void Settle() {
        if (_dirty) {
            std::size_t w = 0;
            for (std::size_t r = 0; r < _slots.size(); ++r)
                if (_slots[r].alive) _slots[w++] = _slots[r];
            _slots.erase(_slots.begin() + static_cast<std::ptrdiff_t>(w), _slots.end());
            _dirty = false;
        }
        for (auto& p : _pending) _slots.push_back({p, true});
        _pending.clear();
    }
    std::vector<Slot> _slots;
    std::vector<Handler> _pending;
    int _depth = 0;
    bool _dirty = false;
};

class UpdateProvider final : public platform::Component {
public:
    UpdateProvider();

    static UpdateProvider& Instance();
    static bool IsAlive();

    // Append unless the same subscriber is already listed.
    void SubscribeUpdate(UpdateHandler<float> handler);
    void SubscribeFixedUpdate(UpdateHandler<> handler);
    void SubscribeLateUpdate(UpdateHandler<> handler);
    void UnSubscribeUpdate(const UpdateHandler<float>& handler) { _onUpdate.Remove(handler); }
    void UnSubscribeFixedUpdate(const UpdateHandler<>& handler) { _onFixedUpdate.Remove(handler); }
    void UnSubscribeLateUpdate(const UpdateHandler<>& handler) { _onLateUpdate.Remove(handler); }

    // The lists themselves (Add here skips the duplicate check).
    UpdateList<float>& OnUpdate() { return _onUpdate; }
    UpdateList<>& OnFixedUpdate() { return _onFixedUpdate; }
    UpdateList<>& OnLateUpdate() { return _onLateUpdate; }

protected:
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Adopt();
    void Die();

    UpdateList<float> _onUpdate;
    UpdateList<> _onFixedUpdate;
    UpdateList<> _onLateUpdate;
    bool _alive = false;
    platform::Subscription _quitSubscription;
};

class UpdatableBehaviour : public platform::Component {
public:
    ~UpdatableBehaviour() override;

    void SubscribeUpdate();
    void SubscribeFixedUpdate();
    void SubscribeLateUpdate();
    // Only while UpdateProvider::IsAlive(); never creates a provider.
    void UnsubscribeUpdate();
    void UnsubscribeFixedUpdate();
    void UnsubscribeLateUpdate();

protected:
    virtual void OnProviderUpdate(float dt) = 0;
    virtual void OnProviderFixedUpdate() = 0;
    virtual void OnProviderLateUpdate() = 0;
    // Ends the three subscriptions.
    void OnDestroy() override;

private:
    static void CallUpdate(void* self, float dt) { static_cast<UpdatableBehaviour*>(self)->OnProviderUpdate(dt); }
    static void CallFixed(void* self) { static_cast<UpdatableBehaviour*>(self)->OnProviderFixedUpdate(); }
    static void CallLate(void* self) { static_cast<UpdatableBehaviour*>(self)->OnProviderLateUpdate(); }
    UpdateHandler<float> UpdateSubscriber() { return {this, &CallUpdate}; }
    UpdateHandler<> FixedSubscriber() { return {this, &CallFixed}; }
    UpdateHandler<> LateSubscriber() { return {this, &CallLate}; }
};

}  // namespace tarnwick::common
