#pragma once
// Component: the base of everything attached to a GameObject (see GameObject.h for the lifecycle).
#include <string>

#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"

namespace platform {

class GameObject;
class Transform;
class Engine;

// Per-frame phases a component can opt into.
enum Phase : unsigned {
    kPhaseNone = 0,
    kPhaseUpdate = 1u << 0,
    kPhaseFixedUpdate = 1u << 1,
    kPhaseLateUpdate = 1u << 2,
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and its OnEnable has run.
    bool isActiveAndEnabled() const { return _enabledState; }
    bool IsDestroyRequested() const { return _destroyRequested; }

    template <class T>
    T* GetComponent() const;

    // Routines bound to this component: cancelled (never resumed) when it is disabled or destroyed.
    void StartRoutine(Task<> routine);
    void StopAllRoutines() { _routines.Clear(); }

    // Engine entry points; the engine calls these, components override the hooks below.
    void EngineUpdate() { Update(); }
    void EngineFixedUpdate() { FixedUpdate(); }
    void EngineLateUpdate() { LateUpdate(); }

    // The run-time class name without namespaces (for logs).
    std::string ClassName() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Called when this object's world pose changed (only with ListenToTransform(true)).
    virtual void OnTransformChanged() {}

    // Opt into per-frame calls; call from the constructor or Awake.
    void UsePhases(unsigned phases);
    // For a class whose Start does nothing and cannot be overridden (final or in a final class): the
    // engine then never schedules it, which spares a big build a list entry per component.
    void SkipStart() { _started = true; }
    void ListenToTransform(bool listen);

private:
    friend class GameObject;
    friend class Engine;
    friend class Transform;

    GameObject* _gameObject = nullptr;
    unsigned _phases = kPhaseNone;
    bool _enabled = true;
    bool _enabledState = false;  // OnEnable ran and OnDisable not yet
    bool _awoken = false;
    bool _started = false;
    bool _destroyRequested = false;
    bool _destroyed = false;
    bool _listensToTransform = false;
    int _listIndex[4] = {-1, -1, -1, -1};  // positions in the engine's update/fixed/late/start lists
    DisposableBag _routines;
};

}  // namespace platform
