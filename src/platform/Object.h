#pragma once
// Object: the base of scene objects and components. Each has an instance id and a liveness slot
// that weak handles check; the slot reads "gone" once the object is cleared (right before it is
// destroyed) or freed.
// Weak<T>: a small handle that reads null once its target is destroyed. Use it for every reference
// from one scene object to another. Handles are plain values (a pointer, a slot and the generation
// it was made in): copying one allocates nothing and touches no reference count.
// Main thread only, like everything that makes or destroys scene objects.
#include <cassert>
#include <cstdint>
#include <type_traits>

namespace platform {

class Object;

namespace detail {
// The generation of every liveness slot. An object takes a free slot and remembers the slot's
// generation; clearing or freeing the object moves the slot to the next generation, so handles made
// from it no longer match. A freed slot is reused by a later object. The table only grows and is never
// released, so a handle can be checked at any time, shutdown included.
inline std::uint32_t* slotGenerations = nullptr;  // into the table; moves when the table grows
std::uint32_t AcquireSlot();
void ReleaseSlot(std::uint32_t slot);
}  // namespace detail

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::int64_t InstanceId() const { return _instanceId; }

    // Engine use: called right before deletion, so weak handles read null from here on.
    void ClearAnchor() {
        if (detail::slotGenerations[_slot] == _generation) ++detail::slotGenerations[_slot];
    }

private:
    template <class T>
    friend class Weak;

    std::int64_t _instanceId;
    std::uint32_t _slot;
    std::uint32_t _generation;
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* target) {  // NOLINT: implicit on purpose, handles are made from plain pointers everywhere
        if (target) {
            const Object* object = static_cast<const Object*>(target);
            _ptr = target;
            _slot = object->_slot;
            _generation = object->_generation;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Weak(const Weak<U>& other) : Weak(static_cast<T*>(other.Get())) {}

    T* Get() const { return (_ptr && detail::slotGenerations[_slot] == _generation) ? _ptr : nullptr; }
    // The target, which must be alive: debug builds assert, where a release build would
    // dereference null. Use Get() where the target may be gone.
    T* operator->() const { return Alive(); }
    T& operator*() const { return *Alive(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool Expired() const { return Get() == nullptr; }
    void Reset() { *this = Weak(); }
    // Same target (or both empty/expired).
    friend bool operator==(const Weak& a, const Weak& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Weak& a, const T* b) { return a.Get() == b; }

private:
    T* Alive() const {
        T* target = Get();
        assert(target && "dereferenced an expired or empty Weak handle");
        return target;
    }

    T* _ptr = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

}  // namespace platform
