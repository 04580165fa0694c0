#pragma once
// Engine: the frame loop, time, scenes, and the waiting lists of routines, timers and ticks.
// One engine is current at a time (Engine::Current()); tests make their own.
//
// The order of one frame (Tick) -- this is the one place that owns it:
//   1. time advances (real time by the frame time; game time by that times the time scale)
//   2. scene operations: asynchronous loads advance and activate, unloads run
//   3. Start of every component enabled since the last frame
//   4. fixed steps, as many as the game-time accumulator holds (fixedDeltaTime each):
//        FixedUpdate of components, the fixed tick phase by phase (see below), routines waiting
//        for a fixed step, the physics step hook, then Start of every component enabled during
//        the step (so a component made in one step takes part in the next)
//   5. Start of components enabled since, Update of components, then the frame tick
//      (Signal<float> with deltaTime)
//   6. routines waiting for the next frame, a delay or a condition; one-shot and repeating timers
//   7. the tween hook of the frame phase
//   8. LateUpdate of components, then the late tick; the tween hook of the late phase
//   9. end of frame: routines waiting for it, deferred destruction, then OnFrameEnd
// The headless driver calls Tick with a fixed frame time; a windowed backend calls it once per
// displayed frame and draws after it returns. Nothing here blocks or owns the thread.
//
// The order within one fixed step is owned by phases, not by who subscribed first: the fixed tick
// fires OnFixedTick(phase) for each phase in ascending order (OnFixedTick() is phase 0), each in
// subscription order. The game names its phases in one table, gameplay/systems/StepOrder.h (the
// look-ahead, then the movement), so the order of a step does not depend on the order in which
// systems are added or become ready.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Time.h"

namespace platform {

class Component;
class GameObject;
class SceneManager;

namespace detail {
// A suspended coroutine waiting for a frame-loop condition (lives in the coroutine's awaiter).
struct FrameWaiter {
    enum class Kind { NextFrame, GameDelay, RealDelay, Condition, FixedStep, EndOfFrame };
    Kind kind = Kind::NextFrame;
    double deadline = 0;
    long long frameRequested = 0;
    std::function<bool()> condition;
    std::function<void()> resume;
    bool registered = false;
};
}  // namespace detail

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // Runs one frame of `realDeltaSeconds` (see the order above).
    void Tick(float realDeltaSeconds);
    // Runs frames of `dt` until `seconds` of real time have passed.
    void RunFor(float seconds, float dt = 1.0f / 60.0f);
    // Runs frames until `done()` is true or `maxSeconds` of real time have passed; true when done.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds, float dt = 1.0f / 60.0f);

    Time& time() { return _time; }
    const Time& time() const { return _time; }
    SceneManager& scenes() { return *_scenes; }

    // Per-frame ticks (for subscribers that are not components).
    Signal<float>& OnUpdateTick() { return _updateTick; }
    Signal<>& OnFixedTick() { return OnFixedTick(0); }
    // The fixed tick of one phase (see the top of this file); lower phases run first in each step.
    Signal<>& OnFixedTick(int phase) { return _fixedTicks[phase]; }
    Signal<>& OnLateTick() { return _lateTick; }
    // Hooks for subsystems: physics after each fixed step, tweens in the frame and late phases.
    Signal<float>& OnPhysicsStep() { return _physicsStep; }
    Signal<>& OnTweenUpdate() { return _tweenUpdate; }
    Signal<>& OnTweenLateUpdate() { return _tweenLateUpdate; }
    // End of frame, after destruction; the last thing Tick does. Drawing is not hooked here: the
    // backend draws the scene once Tick has returned.
    Signal<>& OnFrameEnd() { return _frameEnd; }

    // Timers on the main thread. `realTime` measures unscaled time. The returned Subscription stops it.
    [[nodiscard]] Subscription After(float seconds, std::function<void()> action, bool realTime = false);
    [[nodiscard]] Subscription Every(float seconds, std::function<void()> action, bool realTime = false);

    // True once the application has begun quitting (see Quit).
    bool IsQuitting() const { return _quitting; }
    // Marks the application as quitting; OnQuit fires once.
    void Quit();
    Signal<>& OnQuit() { return _onQuit; }

    // Statics of higher layers reset themselves here when an engine goes away (tests make many).
    static void AddShutdownHook(std::function<void()> hook);

    // Game seconds as double (Time::time is its float view).
    double GameTime() const { return _gameTime; }

    // Internal: lifecycle bookkeeping used by GameObject and Component.
    void RegisterEnabled(Component* c);
    void UnregisterEnabled(Component* c);
    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);
    void AddWaiter(detail::FrameWaiter* waiter);
    void RemoveWaiter(detail::FrameWaiter* waiter);

private:
    struct TimerEntry;
    class TimerList;

    void RunStarts();
    void RunFixedSteps();
    // frameKinds: next frame, delays and conditions; otherwise only waiters of `kind`.
    void RunWaiters(detail::FrameWaiter::Kind kind, bool frameKinds);
    void RunTimers();
    void ProcessDestroyQueue();
    template <class F>
    void DispatchPhase(std::vector<Component*>& list, F&& call);
    static void Compact(std::vector<Component*>& list);

    Time _time;
    double _fixedAccumulator = 0;
    double _fixedTime = 0;
    double _gameTime = 0;
    std::unique_ptr<SceneManager> _scenes;
    std::vector<Component*> _updateList, _fixedList, _lateList, _startList;
    std::vector<detail::FrameWaiter*> _waiters;
    std::vector<Weak<GameObject>> _destroyObjects;
    std::vector<Weak<Component>> _destroyComponents;
    std::shared_ptr<TimerList> _timers;
    Signal<float> _updateTick;
    std::map<int, Signal<>> _fixedTicks;  // by phase; map nodes stay put while a phase fires
    Signal<> _lateTick, _tweenUpdate, _tweenLateUpdate, _frameEnd, _onQuit;
    Signal<float> _physicsStep;
    bool _quitting = false;
    Engine* _previous = nullptr;
};

}  // namespace platform
