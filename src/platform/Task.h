#pragma once
// Coroutine tasks.
//   Task<T>       a move-only coroutine that owns its frame. It starts when it is awaited (or run as
//                 a routine) and runs synchronously until it first suspends, so a chain of tasks that
//                 never waits completes within the call. co_await it to get its result (or its
//                 exception). Destroying a suspended task cancels it: the frame and everything it
//                 awaits are destroyed, never resumed.
//   CompletedTask a Task<> with no frame that counts as finished: what a step returns when it did
//                 its work within the call (a plain function, no coroutine frame).
//   StartRoutine  runs a Task<> as a fire-and-forget routine and returns the Subscription that
//                 cancels it; an exception that escapes the routine is logged as unhandled and ends it.
// Awaitables that need the frame loop (next frame, delays, conditions, a stream's first value) are in
// platform/Async.h. Awaiting an empty Task<T> (moved from) throws BrokenPromiseError. Cancelling a routine from inside
// itself is safe: the frame goes once control leaves it.
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "platform/Coroutine.h"
#include "platform/Errors.h"
#include "platform/Reactive.h"

namespace platform {

template <class T = void>
class Task;

namespace detail {

// One running routine: the root frame, and whether code of it is on the stack right now.
struct RoutineState {
    coro::coroutine_handle<> root;
    int running = 0;
    bool cancelRequested = false;
};

// The routine whose code is running now (empty outside routines). Awaiters take it when they
// suspend, so that they resume their coroutine as part of the same routine.
std::shared_ptr<RoutineState>& CurrentRoutine();

// Resumes `handle` as part of `routine`; finishes a cancellation requested meanwhile.
void ResumeInRoutine(std::shared_ptr<RoutineState> routine, coro::coroutine_handle<> handle);
void CancelRoutine(const std::shared_ptr<RoutineState>& routine);
void ReportUnhandled(std::exception_ptr error);

struct PromiseBase {
    coro::coroutine_handle<> continuation;
    std::exception_ptr error;
    bool observed = false;

    coro::suspend_always initial_suspend() noexcept { return {}; }
#if HC_CORO_SYMMETRIC_TRANSFER
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            if (next) return next;
            return coro::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
#else
    // True while the continuation is suspended waiting for this task (it finished asynchronously);
    // false while the awaiter is still starting it, which then goes on by itself.
    bool continuationWaits = false;
    // Always true, but out of line so the compiler cannot know it (see FinalAwaiter).
    static bool StaySuspended() noexcept;
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        // Returns an opaque bool (true: stay suspended) rather than void: clang 14 takes a call of
        // the shape void(handle) right before a suspension for a resume and forces a tail call on
        // it, which WebAssembly without the tail-call feature cannot make.
        template <class P>
        bool await_suspend(coro::coroutine_handle<P> h) noexcept {
            auto& promise = h.promise();
            if (!promise.continuationWaits || !promise.continuation) return StaySuspended();
            promise.continuationWaits = false;
            // The continuation may destroy this frame; nothing of it is touched after this call.
            promise.continuation.resume();
            return StaySuspended();
        }
        void await_resume() noexcept {}
    };
#endif
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T>
struct TaskPromise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct TaskPromise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = coro::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : _handle(h) {}
    Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Release();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Release(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    // True once it ran to its end (a task that was never started is not done).
    bool IsDone() const { return !_handle || _handle.done(); }
    bool Failed() const { return _handle && _handle.done() && _handle.promise().error; }

    auto operator co_await() & noexcept { return Awaiter{_handle}; }
    auto operator co_await() && noexcept { return Awaiter{_handle}; }

    // The result of a finished task (rethrows its exception; BrokenPromiseError for an empty Task<T>).
    decltype(auto) Result() {
        if constexpr (std::is_void_v<T>) {
            if (!_handle) return;  // CompletedTask()
        } else if (!_handle) {
            throw BrokenPromiseError();
        }
        auto& p = _handle.promise();
        p.observed = true;
        if (p.error) std::rethrow_exception(p.error);
        if constexpr (!std::is_void_v<T>) return (*p.value);
    }

private:
    struct Awaiter {
        Handle handle;
        bool await_ready() const noexcept { return !handle || handle.done(); }
#if HC_CORO_SYMMETRIC_TRANSFER
        coro::coroutine_handle<> await_suspend(coro::coroutine_handle<> awaiting) noexcept {
            handle.promise().continuation = awaiting;
            return handle;  // start (or go on with) the awaited task
        }
#else
        bool await_suspend(coro::coroutine_handle<> awaiting) noexcept {
            auto& promise = handle.promise();
            promise.continuation = awaiting;
            promise.continuationWaits = false;
            handle.resume();
            if (handle.done()) return false;  // finished at once: go on without suspending
            promise.continuationWaits = true;
            return true;
        }
#endif
        decltype(auto) await_resume() {
            if constexpr (std::is_void_v<T>) {
                if (!handle) return;  // CompletedTask()
            } else if (!handle) {
                throw BrokenPromiseError();  // no frame, so no value will ever come
            }
            auto& p = handle.promise();
            p.observed = true;
            if (p.error) std::rethrow_exception(p.error);
            if constexpr (!std::is_void_v<T>) return std::move(*p.value);
        }
    };

    void Release() {
        if (!_handle) return;
        auto& p = _handle.promise();
        if (_handle.done() && p.error && !p.observed) detail::ReportUnhandled(p.error);
        p.continuation = {};
        _handle.destroy();
        _handle = {};
    }

    Handle _handle;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(coro::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(coro::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
}  // namespace detail

// A task that has already finished; it has no frame, so returning it allocates nothing.
inline Task<> CompletedTask() { return Task<>(); }

// Runs `routine` as a fire-and-forget routine. The returned Subscription cancels it when disposed.
Subscription StartRoutine(Task<> routine);
// The same, with the cancellation held in `lifetime`.
inline void StartRoutine(DisposableBag& lifetime, Task<> routine) { lifetime.Add(StartRoutine(std::move(routine))); }

}  // namespace platform
