#pragma once
// Awaitables for routines (Task<> coroutines), resumed by the frame loop on the main thread:
//   co_await NextFrame();                 the next frame, after Update
//   co_await Delay(seconds);              game time (stands still while the time scale is 0)
//   co_await DelayRealtime(seconds);      real time
//   co_await WaitUntil([]{ return ...; }); checked once per frame, starting at once
//   co_await WaitForFixedUpdate();        the next fixed step
//   co_await WaitForEndOfFrame();
//   auto v = co_await FirstValue(stream); the stream's first value (at once if it has one now)
// An awaiter that is destroyed with its cancelled coroutine deregisters itself.
#include <functional>
#include <optional>

#include "platform/Engine.h"
#include "platform/Reactive.h"
#include "platform/Task.h"

namespace platform {

namespace detail {
class FrameAwaiter {
public:
    FrameAwaiter(FrameWaiter::Kind kind, double seconds, std::function<bool()> condition)
        : _kind(kind), _seconds(seconds), _condition(std::move(condition)) {}
    FrameAwaiter(const FrameAwaiter&) = delete;
    FrameAwaiter& operator=(const FrameAwaiter&) = delete;
    FrameAwaiter(FrameAwaiter&& o) noexcept : _kind(o._kind), _seconds(o._seconds), _condition(std::move(o._condition)) {}
    ~FrameAwaiter();

    bool await_ready() const;
    void await_suspend(coro::coroutine_handle<> handle);
    void await_resume() const noexcept {}

private:
    FrameWaiter::Kind _kind;
    double _seconds;
    std::function<bool()> _condition;
    FrameWaiter _waiter;
    Engine* _engine = nullptr;
};
}  // namespace detail

inline detail::FrameAwaiter NextFrame() { return {detail::FrameWaiter::Kind::NextFrame, 0, nullptr}; }
inline detail::FrameAwaiter Delay(double seconds) { return {detail::FrameWaiter::Kind::GameDelay, seconds, nullptr}; }
inline detail::FrameAwaiter DelayRealtime(double seconds) {
    return {detail::FrameWaiter::Kind::RealDelay, seconds, nullptr};
}
inline detail::FrameAwaiter WaitUntil(std::function<bool()> condition) {
    return {detail::FrameWaiter::Kind::Condition, 0, std::move(condition)};
}
inline detail::FrameAwaiter WaitWhile(std::function<bool()> condition) {
    return {detail::FrameWaiter::Kind::Condition, 0, [c = std::move(condition)] { return !c(); }};
}
inline detail::FrameAwaiter WaitForFixedUpdate() { return {detail::FrameWaiter::Kind::FixedStep, 0, nullptr}; }
inline detail::FrameAwaiter WaitForEndOfFrame() { return {detail::FrameWaiter::Kind::EndOfFrame, 0, nullptr}; }

// Awaits the first value of a stream. Resumes inside the stream's delivery.
template <class T>
class FirstValueAwaiter {
public:
    explicit FirstValueAwaiter(Stream<T> stream) : _stream(std::move(stream)) {}
    FirstValueAwaiter(const FirstValueAwaiter&) = delete;
    FirstValueAwaiter(FirstValueAwaiter&&) noexcept = default;

    bool await_ready() const noexcept { return false; }
    bool await_suspend(coro::coroutine_handle<> handle) {
        _routine = detail::CurrentRoutine();
        _handle = handle;
        _subscribing = true;
        auto sub = _stream.First().Subscribe([this](const T& v) {
            _value.emplace(v);
            if (!_subscribing) detail::ResumeInRoutine(_routine, _handle);
        });
        _subscribing = false;
        if (_value) return false;  // delivered at once: go on without suspending
        _subscription = std::move(sub);
        return true;
    }
    T await_resume() { return std::move(*_value); }

private:
    Stream<T> _stream;
    std::optional<T> _value;
    Subscription _subscription;
    std::shared_ptr<detail::RoutineState> _routine;
    coro::coroutine_handle<> _handle;
    bool _subscribing = false;
};

template <class T>
FirstValueAwaiter<T> FirstValue(Stream<T> stream) {
    return FirstValueAwaiter<T>(std::move(stream));
}

}  // namespace platform
