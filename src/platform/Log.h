#pragma once
// The engine log: messages of five severities, an event for every message, and an output switch.
// Output goes to standard error while enabled; the event fires either way.
#include <exception>
#include <string>
#include <string_view>

#include "platform/Reactive.h"

namespace platform {

class Object;

// Numeric order matters to log filters: Error < Assert < Warning < Log < Exception.
enum class LogType : int { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
const char* LogTypeName(LogType type);

namespace Debug {
void Log(std::string_view message, const Object* context = nullptr);
void LogWarning(std::string_view message, const Object* context = nullptr);
void LogError(std::string_view message, const Object* context = nullptr);
void LogAssert(std::string_view message, const Object* context = nullptr);
void LogException(const std::exception& error, const Object* context = nullptr);
void LogException(std::exception_ptr error, const Object* context = nullptr);
void Write(LogType type, std::string_view message, const Object* context = nullptr);

// Fired with (message, stack trace, type) for every message.
Signal<std::string, std::string, LogType>& LogMessageReceived();

void SetOutputEnabled(bool enabled);
bool OutputEnabled();
}  // namespace Debug

}  // namespace platform
