/*
 * Runs the game one frame per Tick: clocks, scenes, Starts, fixed steps, updates, waiters, timers,
 * late updates, and last the queued destruction. Components, waiters and timers may come and go
 * while their lists are being walked, so a removal leaves a null or dead entry instead of shifting
 * the others, and the gaps are closed after the pass. Each component stores its own position in
 * every list, which makes leaving cheap but obliges any code that moves entries to rewrite those
 * positions.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace platform {

namespace {
// The engine made last; each engine remembers the one before it and puts it back when destroyed.
// Current() dereferences this unchecked, so code that may run without an engine asks HasCurrent()
// first.
Engine* g_current = nullptr;
std::vector<std::function<void()>>& ShutdownHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
// These values index Component::_listIndex and the array of lists in UnregisterEnabled, so the
// orders must agree.
enum ListId { kUpdateList = 0, kFixedList = 1, kLateList = 2, kStartList = 3 };

// Levels free tens of thousands of objects and make as many again at the next level. glibc hands
// freed memory back to the system once a little lies free at the top of the heap, and serves big
// blocks from fresh mappings, so every level faulted its pages in anew; keep the memory instead.
void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // mallopt acts on the whole process, so the static makes further engines skip it.
    static const bool tuned = [] {
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's largest
        // Small blocks freed together (a level's) then merge into large free runs, so the next level's
        // objects are carved from them in order and sit side by side, as they did the first time.
        mallopt(M_MXFAST, 0);
        return true;
    }();
    (void)tuned;
#endif
}

// Catches std::exception and its descendants; anything else thrown still leaves the frame.
template <class F>
void Reported(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    }
}
}  // namespace

struct Engine::TimerEntry {
    std::uint64_t id;
    // Measured on the real or the game clock, as realTime says; the two must not be mixed.
    double deadline;
    double interval;  // 0: one-shot
    bool realTime;
    long long frameRegistered;
    std::function<void()> action;
    bool alive;
};

// Owned through a shared_ptr so that subscriptions can hold it weakly and may outlive the engine.
// While running is set, new timers go to pending, because growing entries would invalidate the
// reference RunTimers holds, and cancelled ones are only marked dead.
class Engine::TimerList final : public Unsubscriber {
public:
    std::vector<TimerEntry> entries;
    std::vector<TimerEntry> pending;
    bool running = false;
    bool dirty = false;
    std::uint64_t nextId = 1;

    void Unsubscribe(std::uint64_t id) override {
        for (auto& e : entries)
            if (e.id == id && e.alive) {
                e.alive = false;
                dirty = true;
                if (!running) Compact();
                return;
            }
        for (std::size_t i = 0; i < pending.size(); ++i)
            if (pending[i].id == id) {
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    // A new timer (held back while the list is being run); returns its id.
    std::uint64_t Add(double deadline, double interval, bool realTime, long long frame, std::function<void()> action) {
        const std::uint64_t id = nextId++;
        (running ? pending : entries)
            .push_back(TimerEntry{id, deadline, interval, realTime, frame, std::move(action), true});
        return id;
    }
    void Compact() {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const TimerEntry& e) { return !e.alive; }),
                      entries.end());
        dirty = false;
    }
};

Engine::Engine() : _scenes(std::make_unique<SceneManager>()), _timers(std::make_shared<TimerList>()) {
    KeepFreedMemoryForReuse();
    _previous = g_current;
    g_current = this;
}

// The order matters: quit handlers run while the scenes still exist, then the objects go.
// Remaining waiters are marked unregistered so that awaiters destroyed later do not call back into
// this engine. The hooks run before the previous engine becomes current again.
Engine::~Engine() {
    Quit();
    _scenes->UnloadAll();
    ProcessDestroyQueue();
    for (auto* w : _waiters)
        if (w) w->registered = false;
    _waiters.clear();
    // By index and by copy: a hook may make a static that adds a hook of its own.
    for (std::size_t i = 0; i < ShutdownHooks().size(); ++i) {
        const std::function<void()> hook = ShutdownHooks()[i];
        hook();
    }
    g_current = _previous;
}

Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }

// Hooks are not removed after running, so the destruction of each engine runs the whole list
// again.
void Engine::AddShutdownHook(std::function<void()> hook) { ShutdownHooks().push_back(std::move(hook)); }

void Engine::Quit() {
    if (_quitting) return;
    // Set before firing, so a handler that calls Quit again returns at once.
    _quitting = true;
    Reported([&] { _onQuit.Fire(); });
}

Subscription Engine::After(float seconds, std::function<void()> action, bool realTime) {
    double now = realTime ? _time.realtimeSinceStartup : _gameTime;
    // The frame number keeps the timer from running in the frame that made it: After(0) called in
    // frame 5 runs in frame 6 at the earliest.
    auto id = _timers->Add(now + seconds, 0.0, realTime, _time.frameCount, std::move(action));
    return Subscription(std::weak_ptr<Unsubscriber>(_timers), id);
}

Subscription Engine::Every(float seconds, std::function<void()> action, bool realTime) {
    double now = realTime ? _time.realtimeSinceStartup : _gameTime;
    // An interval of 0 would mean one-shot, so it is raised to at least 1e-6; Every(0) thus runs
    // once per frame.
    auto id = _timers->Add(now + seconds, std::max(1e-6, double(seconds)), realTime, _time.frameCount, std::move(action));
    return Subscription(std::weak_ptr<Unsubscriber>(_timers), id);
}

void Engine::RegisterEnabled(Component* c) {
    auto add = [c](std::vector<Component*>& list, int id) {
        // Already listed, so registering twice does no harm.
        if (c->_listIndex[id] >= 0) return;
        c->_listIndex[id] = static_cast<int>(list.size());
        list.push_back(c);
    };
    if (c->_phases & kPhaseUpdate) add(_updateList, kUpdateList);
    if (c->_phases & kPhaseFixedUpdate) add(_fixedList, kFixedList);
    if (c->_phases & kPhaseLateUpdate) add(_lateList, kLateList);
    if (!c->_started) add(_startList, kStartList);
}

void Engine::UnregisterEnabled(Component* c) {
    // Goes by the stored positions and not by the phases, and so also clears a pending Start.
    std::vector<Component*>* lists[4] = {&_updateList, &_fixedList, &_lateList, &_startList};
    for (int id = 0; id < 4; ++id) {
        int index = c->_listIndex[id];
        if (index >= 0) {
            (*lists[id])[static_cast<std::size_t>(index)] = nullptr;
            c->_listIndex[id] = -1;
        }
    }
}

void Engine::QueueDestroy(GameObject* object) { _destroyObjects.push_back(object); }
void Engine::QueueDestroy(Component* component) { _destroyComponents.push_back(component); }

void Engine::AddWaiter(detail::FrameWaiter* waiter) {
    waiter->registered = true;
    // The engine does not own the waiter; it must be removed before its memory goes.
    _waiters.push_back(waiter);
}

void Engine::RemoveWaiter(detail::FrameWaiter* waiter) {
    if (!waiter->registered) return;
    waiter->registered = false;
    for (auto& w : _waiters)
        if (w == waiter) {
            w = nullptr;
            return;
        }
}

// Closes the gaps and keeps the order. The stored positions are stale afterwards, so the caller
// must renumber them.
void Engine::Compact(std::vector<Component*>& list) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
        if (!list[r]) continue;
        list[w] = list[r];
        ++w;
    }
    list.resize(w);
}

template <class F>
void Engine::DispatchPhase(std::vector<Component*>& list, F&& call) {
    // The count is fixed up front: components added during the pass are first called in the next
    // one.
    const std::size_t n = list.size();
    bool holes = false;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c) {
            holes = true;
            continue;
        }
        try {
            call(c);
        } catch (const std::exception& e) {
            Debug::LogException(e, c);
        }
    }
    if (!holes) {
        // A call may have emptied a slot the loop had already passed, so look once more.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!list[i]) {
                holes = true;
                break;
            }
    }
    if (holes) {
        Compact(list);
        int id = &list == &_updateList ? kUpdateList : &list == &_fixedList ? kFixedList : kLateList;
        // For example [A, null, C] has become [A, C], and C's position goes from 2 to 1.
        for (std::size_t i = 0; i < list.size(); ++i) list[i]->_listIndex[id] = static_cast<int>(i);
    }
}

void Engine::RunStarts() {
    if (_startList.empty()) return;
    // Taken out whole, so components enabled by a Start collect in a fresh list for the next call.
    auto starting = std::move(_startList);
    _startList.clear();
    // Their positions refer to the list just taken. Left in place, they would make a disable clear
    // a wrong slot in the new list and keep a re-enabled component from being added.
    for (Component* c : starting)
        if (c) c->_listIndex[kStartList] = -1;
    for (Component* c : starting) {
        if (!c || c->_started) continue;
        // It may have been disabled meanwhile; it starts when it is enabled again.
        if (!c->_enabledState) continue;
        // Set before the call, so a Start that throws is not tried again.
        c->_started = true;
        try {
            c->Start();
        } catch (const std::exception& e) {
            Debug::LogException(e, c);
        }
    }
}

// Spends the frame's game time in equal steps and carries the rest over: with a step of 0.02, a
// delta of 0.05 gives two steps and leaves 0.01. The small tolerance keeps rounding from delaying
// a step that is due. At most 64 steps run per frame; time beyond that stays in the accumulator.
void Engine::RunFixedSteps() {
    _fixedAccumulator += _time.deltaTime;
    const float frameDelta = _time.deltaTime;
    const float frameTime = _time.time;
    int steps = 0;
    while (_fixedAccumulator + 1e-6 >= _time.fixedDeltaTime && _time.fixedDeltaTime > 0 && steps < 64) {
        ++steps;
        _fixedAccumulator -= _time.fixedDeltaTime;
        _fixedTime += _time.fixedDeltaTime;
        _time.inFixedTimeStep = true;
        // Code run inside the step reads the fixed delta and clock; the frame's own values are put
        // back before the Starts.
        _time.deltaTime = _time.fixedDeltaTime;
        _time.time = static_cast<float>(_fixedTime);
        DispatchPhase(_fixedList, [](Component* c) { c->EngineFixedUpdate(); });
        // Each phase on its own: a fault in one is reported and the later phases still run.
        for (auto& phase : _fixedTicks) Reported([&phase] { phase.second.Fire(); });
        RunWaiters(detail::FrameWaiter::Kind::FixedStep, false);
        Reported([&] { _physicsStep.Fire(_time.fixedDeltaTime); });
        _time.inFixedTimeStep = false;
        _time.deltaTime = frameDelta;
        _time.time = frameTime;
        RunStarts();
    }
    // The tolerance can leave a tiny negative rest.
    if (_fixedAccumulator < 0) _fixedAccumulator = 0;
}

// With frameKinds set, serves next-frame, delay and condition waiters and ignores kind; otherwise
// serves just the given kind. Waiters added by a resumed routine lie beyond the count taken here,
// so a routine that awaits the fixed step in a loop advances once per step.
void Engine::RunWaiters(detail::FrameWaiter::Kind kind, bool frameKinds) {
    using Kind = detail::FrameWaiter::Kind;
    const std::size_t n = _waiters.size();
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        detail::FrameWaiter* w = _waiters[i];
        if (!w) {
            any = true;
            continue;
        }
        bool ready = false;
        if (frameKinds) {
            if (w->kind == Kind::FixedStep || w->kind == Kind::EndOfFrame) continue;
            if (w->frameRequested >= _time.frameCount) continue;  // never in the frame it started waiting
            switch (w->kind) {
                case Kind::NextFrame: ready = true; break;
                case Kind::GameDelay: ready = _gameTime + 1e-9 >= w->deadline; break;
                case Kind::RealDelay: ready = _time.realtimeSinceStartup + 1e-9 >= w->deadline; break;
                // A condition that throws counts as not met and is asked again next frame.
                case Kind::Condition: try { ready = w->condition();
                    } catch (const std::exception& e) {
                        Debug::LogException(e);
                    }
                    break;
                default: break;
            }
        } else {
            ready = w->kind == kind;
        }
        if (!ready) continue;
        // The slot is cleared and the callback moved out first, because resuming may finish the
        // coroutine and destroy the awaiter that contains w.
        _waiters[i] = nullptr;
        w->registered = false;
        any = true;
        auto resume = std::move(w->resume);
        if (resume) resume();
    }
    if (any) _waiters.erase(std::remove(_waiters.begin(), _waiters.end(), nullptr), _waiters.end());
}

void Engine::RunTimers() {
    auto& list = *_timers;
    list.running = true;
    const std::size_t n = list.entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        TimerEntry& e = list.entries[i];
        if (!e.alive || e.frameRegistered >= _time.frameCount) continue;
        double now = e.realTime ? _time.realtimeSinceStartup : _gameTime;
        if (now + 1e-9 < e.deadline) continue;
        if (e.interval > 0) {
            // Counted from now and not from the old deadline, so a long frame gives one call, not
            // a burst: a 1 s timer due at 1.0 but run at 1.3 is next due at 2.3.
            e.deadline = now + e.interval;
        } else {
            e.alive = false;
            list.dirty = true;
        }
        // Held locally while it runs; a repeating timer keeps its own copy for the next time.
        auto action = e.interval > 0 ? list.entries[i].action : std::move(list.entries[i].action);
        try {
            if (action) action();
        } catch (const std::exception& ex) {
            Debug::LogException(ex);
        }
    }
    list.running = false;
    if (list.dirty) list.Compact();
    if (!list.pending.empty()) {
        for (auto& p : list.pending) list.entries.push_back(std::move(p));
        list.pending.clear();
    }
}

void Engine::ProcessDestroyQueue() {
    // Destroying may queue more, so repeat until both queues are empty. Each batch is moved out
    // before it is walked, and an entry whose target is already gone yields null and is skipped.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& weak : components)
            if (Component* c = weak.Get()) GameObject::DestroyComponentNow(c);
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& weak : objects)
            if (GameObject* g = weak.Get()) GameObject::DestroyNow(g);
    }
}

void Engine::Tick(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    ++_time.frameCount;
    _time.unscaledDeltaTime = realDelta;
    _time.realtimeSinceStartup += realDelta;
    _time.unscaledTime = static_cast<float>(_time.realtimeSinceStartup);
    // The cap and the scale touch game time only: 1 s real with a maximum of 0.1 and scale 0.5
    // adds 0.05 to the game clock and 1 to the real one.
    float dt = std::min(realDelta, _time.maximumDeltaTime) * _time.timeScale;
    _time.deltaTime = dt;
    _gameTime += dt;
    _time.time = static_cast<float>(_gameTime);
    // After the first frame a new delta weighs one fifth: 0.02 followed by 0.03 gives 0.022.
    _time.smoothDeltaTime = _time.frameCount == 1 ? dt : _time.smoothDeltaTime * 0.8f + dt * 0.2f;

    _scenes->Update();
    RunStarts();
    RunFixedSteps();
    // Catches components enabled by the first round of Starts even when no fixed step ran, so that
    // their Start comes before the update phase.
    RunStarts();

    DispatchPhase(_updateList, [](Component* c) { c->EngineUpdate(); });
    Reported([&] { _updateTick.Fire(dt); });
    RunWaiters(detail::FrameWaiter::Kind::NextFrame, true);
    RunTimers();
    Reported([&] { _tweenUpdate.Fire(); });

    DispatchPhase(_lateList, [](Component* c) { c->EngineLateUpdate(); });
    Reported([&] { _lateTick.Fire(); });
    Reported([&] { _tweenLateUpdate.Fire(); });

    RunWaiters(detail::FrameWaiter::Kind::EndOfFrame, false);
    // After the phases and waiters, so objects queued for destruction during them stay valid until
    // here.
    ProcessDestroyQueue();
    Reported([&] { _frameEnd.Fire(); });
}

void Engine::RunFor(float seconds, float dt) {
    // Rounded, not cut off, so that 1 s at 0.02 gives 50 frames despite float error; dt must not
    // be 0.
    int frames = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < frames; ++i) Tick(dt);
}

bool Engine::RunUntil(const std::function<bool()>& done, float maxSeconds, float dt) {
    // The limit is on the engine's real-time clock, which moves by dt per Tick, so dt must be
    // positive for it to be reached. The condition is tested before the first frame and once more
    // after the last.
    double end = _time.realtimeSinceStartup + maxSeconds;
    while (!done()) {
        if (_time.realtimeSinceStartup >= end - 1e-9) return false;
        Tick(dt);
    }
    return true;
}

}  // namespace platform
