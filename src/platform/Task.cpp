/*
 * Runs a Task as a cancellable routine. StartRoutine wraps it in a root coroutine and resumes that
 * at once, up to its first suspension; the returned Subscription cancels through the shared
 * RoutineState, whose root handle is empty once the frame is gone.
 */
#include "platform/Task.h"

#include "platform/Log.h"

namespace platform {
namespace detail {

std::shared_ptr<RoutineState>& CurrentRoutine() {
    static std::shared_ptr<RoutineState> current;
    return current;
}

// `routine` by value: the caller's awaiter, which holds it, goes with the resumed frame.
void ResumeInRoutine(std::shared_ptr<RoutineState> routine,  // NOLINT(performance-unnecessary-value-param)
                     coro::coroutine_handle<> handle) {
    // Saved and put back because one routine may resume another from inside its own code.
    auto previous = CurrentRoutine();
    CurrentRoutine() = routine;
    if (routine) ++routine->running;
    handle.resume();
    if (routine) --routine->running;
    CurrentRoutine() = std::move(previous);
    // Only the outermost resume may destroy the frame. If a routine is cancelled at running 2, the
    // inner return leaves 1 and skips this; the outer one reaches 0 and destroys it.
    if (routine && routine->running == 0 && routine->cancelRequested && routine->root) {
        auto root = std::exchange(routine->root, {});
        root.destroy();
    }
}

void CancelRoutine(const std::shared_ptr<RoutineState>& routine) {
    if (!routine || !routine->root) return;
    if (routine->running > 0) {
        routine->cancelRequested = true;  // finished by ResumeInRoutine once its code is off the stack
        return;
    }
    // Root is emptied before destroy, so a cancel from a destructor in the frame returns early.
    auto root = std::exchange(routine->root, {});
    root.destroy();
}

#if !HC_CORO_SYMMETRIC_TRANSFER
// Deliberately out of line (see PromiseBase::FinalAwaiter).
bool PromiseBase::StaySuspended() noexcept { return true; }
#endif

void ReportUnhandled(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        Debug::Write(LogType::Exception, std::string("Unhandled exception in routine: ") + e.what());
    } catch (...) {
        Debug::Write(LogType::Exception, "Unhandled exception in routine: unknown error");
    }
}

namespace {
struct RootRoutine {
    struct promise_type {
        std::shared_ptr<RoutineState> state;
        RootRoutine get_return_object() noexcept {
            return RootRoutine{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        // Starting suspended lets StartRoutine store the state in the promise before the body
        // runs.
        coro::suspend_always initial_suspend() noexcept { return {}; }
        // The frame frees itself at the end, and the promise destructor then clears root so that a
        // later cancel does nothing.
        coro::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { ReportUnhandled(std::current_exception()); }
        ~promise_type() {
            if (state) state->root = {};
        }
    };
    coro::coroutine_handle<promise_type> handle;
};

RootRoutine RunRoot(Task<> task) { co_await std::move(task); }
}  // namespace

}  // namespace detail

Subscription StartRoutine(Task<> routine) {
    if (!routine.Valid() || routine.IsDone()) return Subscription();
    auto root = detail::RunRoot(std::move(routine));
    auto state = std::make_shared<detail::RoutineState>();
    state->root = root.handle;
    root.handle.promise().state = state;
    detail::ResumeInRoutine(state, root.handle);
    // The routine already finished during the first resume, so nothing is left to cancel.
    if (!state->root) return Subscription();
    // The state lives as long as the routine's frame (held by its promise) or this handle.
    return Subscription::FromAction([state] { detail::CancelRoutine(state); });
}

}  // namespace platform
