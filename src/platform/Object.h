#pragma once
// Object: the base of scene objects and components. Each has an instance id and an anchor that
// weak handles watch; the anchor is cleared when the object is destroyed.
// Weak<T>: a small handle that reads null once its target is destroyed. Use it for every reference
// from one scene object to another.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Object;

namespace detail {
struct Anchor {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::int64_t InstanceId() const { return _instanceId; }
    const std::shared_ptr<detail::Anchor>& Anchor() const { return _anchor; }

    // Engine use: called right before deletion, so weak handles read null from here on.
    void ClearAnchor() { _anchor->object = nullptr; }

private:
    std::int64_t _instanceId;
    std::shared_ptr<detail::Anchor> _anchor;
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* target) {  // NOLINT: implicit on purpose, handles are made from plain pointers everywhere
        if (target) {
            _anchor = static_cast<const Object*>(target)->Anchor();
            _ptr = target;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Weak(const Weak<U>& other) : Weak(static_cast<T*>(other.Get())) {}

    T* Get() const { return (_anchor && _anchor->object) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Expired() const { return Get() == nullptr; }
    void Reset() {
        _anchor.reset();
        _ptr = nullptr;
    }
    // Same target (or both empty/expired).
    friend bool operator==(const Weak& a, const Weak& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Weak& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<detail::Anchor> _anchor;
    T* _ptr = nullptr;
};

}  // namespace platform
