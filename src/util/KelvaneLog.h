#pragma once
// KelvaneLog: the game's static logger, and the buffer of recent engine errors.
//
// Writes: Log / LogWarning / LogError (optionally with a context object), LogFormat /
// LogWarningFormat / LogErrorFormat with {0}-style positional placeholders, and LogException.
// Every write is packaged as an action and handed to CheckLog, the one gate, with its severity.
// The gate is the debug gate: closed in the shipped configuration for plain messages (the action
// is dropped, nothing is formatted), open for them when the build defines HC_DEV_LOG (the dev
// preset does). Warnings, errors and exceptions always pass: a damaged save or a refused file must
// reach someone.
//
// Buffer: Init() -- call it once at boot, before the first scene loads -- creates the persistent
// object "KelvaneLog [Created in runtime]", starts listening to the engine's log messages and keeps
// the newest 100 of error severity (exceptions always; others up to LogFilter), newest first.
// In the shipped configuration Init also narrows the engine's own log output to warnings and
// errors; a dev build keeps all of it, where the open gate writes. Main thread only.
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "platform/Component.h"
#include "platform/Log.h"
#include "util/ExtendedStack.h"

namespace kelvane::utils {

// A non-owning reference to a callable, valid for the duration of one CheckLog call. Packaging a
// write costs no allocation.
class LogAction {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, LogAction>>>
    LogAction(F& f) : _callable(&f), _invoke([](void* c) { (*static_cast<F*>(c))(); }) {}  // NOLINT
    void operator()() const { _invoke(_callable); }

private:
    void* _callable;
    void (*_invoke)(void*);
};

class KelvaneLog final : public platform::Component {
public:
    static constexpr int c_BufferSize = 100;

    struct Message {
        platform::LogType Type = platform::LogType::Log;
        std::string Condition;
        std::string StackTrace;

        // "[Error] text : stack trace"
        std::string ToString() const;
        // The same inside a rich-text colour tag chosen by type (for an on-screen log view).
        std::string ToColoredString() const;
        bool operator==(const Message& other) const = default;
    };

    // --- writes (all go through CheckLog) ---
    static void Log(std::string_view message);
    static void Log(std::string_view message, const platform::Object* context);
    // Any value fmt can format, written in its text form.
    template <class T, class = std::enable_if_t<!std::is_convertible_v<const T&, std::string_view> &&
                                                fmt::is_formattable<T>::value>>
    static void Log(const T& value) {
        auto action = [&] { platform::Debug::Log(fmt::format("{}", value)); };
        CheckLog(action);
    }
    static void LogWarning(std::string_view message);
    static void LogWarning(std::string_view message, const platform::Object* context);
    static void LogError(std::string_view message);
    static void LogError(std::string_view message, const platform::Object* context);
    template <class... Args>
    static void LogFormat(std::string_view format, const Args&... args) {
        auto action = [&] { platform::Debug::Log(Format(format, args...)); };
        CheckLog(action);
    }
    template <class... Args>
    static void LogWarningFormat(std::string_view format, const Args&... args) {
        auto action = [&] { platform::Debug::LogWarning(Format(format, args...)); };
        CheckLog(platform::LogType::Warning, action);
    }
    template <class... Args>
    static void LogErrorFormat(std::string_view format, const Args&... args) {
        auto action = [&] { platform::Debug::LogError(Format(format, args...)); };
        CheckLog(platform::LogType::Error, action);
    }
    static void LogException(const std::exception& error);
    static void LogException(std::exception_ptr error);

    // The gate: runs the plain message's `action` only when the debug gate is open (see the top
    // of this file).
    static void CheckLog(LogAction action);
    // The same for a write of `type`: warnings, errors and exceptions always run.
    static void CheckLog(platform::LogType type, LogAction action);
    // Whether plain messages pass.
    static bool IsGateOpen();
#if defined(HC_DEV_LOG) || defined(__EMSCRIPTEN__)
    // Builds that run the unit tests keep the gate a value the tests set: open by default in dev
    // builds, closed in the browser build's libraries as in the game.
    static void SetGateForTests(bool open);
#endif

    // --- buffer ---
    // Idempotent while its object lives (a new engine needs a new call).
    static void Init();
    static void SetHandlingEnabled(bool enabled);
    static bool HandlingEnabled();
    static void SetLogFilter(platform::LogType type);
    static platform::LogType LogFilter();
    static bool GUIEnabled();
    // The engine's log-message callback.
    static void HandleLog(const std::string& condition, const std::string& stackTrace, platform::LogType type);
    static void Clear();
    static void RemoveAll(const std::function<bool(const Message&)>& predicate);
    // Newest first.
    static const ExtendedStack<Message>& CurrentMessages();

    // {0}-style formatting; a malformed format is written as-is with the error appended.
    template <class... Args>
    static std::string Format(std::string_view format, const Args&... args) {
        try {
            return fmt::vformat(fmt::string_view(format.data(), format.size()), fmt::make_format_args(args...));
        } catch (const fmt::format_error& e) {
            return std::string(format) + " (format error: " + e.what() + ")";
        }
    }

protected:
    void OnDestroy() override;
};

}  // namespace kelvane::utils
