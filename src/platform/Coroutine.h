#pragma once
// The one place that includes the coroutine header, so a toolchain with only
// <experimental/coroutine> (older libc++) can be served by changing this file alone.
#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace platform::coro
#else
#include <experimental/coroutine>
namespace platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace platform::coro
#endif

// Symmetric transfer (await_suspend returning the next handle) needs guaranteed tail calls, which
// WebAssembly has only with the tail-call feature that many browsers lack, and which unoptimised
// native builds do not make (a long run of tasks that finish at once overflows the stack there).
// So tasks resume one another by plain calls (see Task.h); 1 restores symmetric transfer.
#ifndef HC_CORO_SYMMETRIC_TRANSFER
#define HC_CORO_SYMMETRIC_TRANSFER 0
#endif
