/*
 * Keeps a component's own flags in step with the engine's phase lists and its object's counters.
 * Setters return early when nothing changes, so lists and counters are touched once per real
 * change.
 */
#include "platform/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace platform {

Component::~Component() { detail::BumpHierarchyVersion(); }

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    detail::BumpHierarchyVersion();
    // During construction only the flag is stored; OnEnable and OnDisable are left to a later
    // reconcile.
    if (_gameObject && !detail::InConstruction()) _gameObject->ReconcileComponent(this, _gameObject->activeInHierarchy());
}

void Component::StartRoutine(Task<> routine) { _routines.Add(platform::StartRoutine(std::move(routine))); }

void Component::UsePhases(unsigned phases) {
    if (_phases == phases) return;
    bool wasRegistered = _enabledState;
    // The engine files a component by its current phases, so it leaves the lists before the change
    // and re-enters after it.
    if (wasRegistered && Engine::HasCurrent()) Engine::Current().UnregisterEnabled(this);
    _phases = phases;
    if (wasRegistered && Engine::HasCurrent()) Engine::Current().RegisterEnabled(this);
}

void Component::ListenToTransform(bool listen) {
    if (_listensToTransform == listen) return;
    _listensToTransform = listen;
    if (_gameObject) {
        if (listen)
            ++_gameObject->_transformListeners;
        else
            --_gameObject->_transformListeners;
    }
}

std::string Component::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = (status == 0 && demangled) ? demangled : mangled;
    // __cxa_demangle allocates with malloc, so the result is released with free, which accepts
    // null too.
    std::free(demangled);
    auto pos = full.rfind("::");
    return pos == std::string::npos ? full : full.substr(pos + 2);
}

}  // namespace platform
