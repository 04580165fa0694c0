/*
 * Parks a coroutine in the engine's waiter list until its frame event comes. The waiter lives
 * inside the awaiter and the engine holds only its address, so the destructor must take it out.
 */
#include "platform/Async.h"

namespace platform::detail {

FrameAwaiter::~FrameAwaiter() {
    if (_waiter.registered && _engine) _engine->RemoveWaiter(&_waiter);
}

bool FrameAwaiter::await_ready() const {
    // A missing condition counts as met, so the coroutine goes on without suspending.
    if (_kind == FrameWaiter::Kind::Condition) return !_condition || _condition();
    return false;
}

void FrameAwaiter::await_suspend(coro::coroutine_handle<> handle) {
    _engine = &Engine::Current();
    const Time& t = _engine->time();
    _waiter.kind = _kind;
    _waiter.frameRequested = t.frameCount;
    if (_kind == FrameWaiter::Kind::GameDelay)
        _waiter.deadline = _engine->GameTime() + _seconds;
    else if (_kind == FrameWaiter::Kind::RealDelay)
        _waiter.deadline = t.realtimeSinceStartup + _seconds;
    _waiter.condition = _condition;
    auto routine = CurrentRoutine();
    _waiter.resume = [routine, handle] { ResumeInRoutine(routine, handle); };
    _engine->AddWaiter(&_waiter);
}

}  // namespace platform::detail
